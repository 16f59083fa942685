/*
 * Keeps running totals for the memos of a report and answers the aggregate functions from them.
 * Collect must first register the totals found in a memo's expressions; BandPrinted then adds to
 * them, and the resets bring them back to zero. Evaluate rebuilds the same key from the current
 * object and the call's arguments, so SetCurrentObject has to come before it. A call with no
 * registered total goes to OverDataSet, which walks the main dataset and puts its position back.
 */
#include "platform/report/bandtotals.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/reportexpression.h"

namespace zor::report {
namespace {

// Compares exactly, in upper case. A new function needs its name here and in names_, and its own
// branch in Evaluate and OverDataSet, which take any name left over for MAX.
bool IsTotal(const std::string& name) {
    return name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX" || name == "COUNT";
}

// Goes on into the arguments of a total it has found, so a total nested in another is registered
// too.
void CollectCalls(const ExprNode& node, std::vector<const ExprNode*>& calls) {
    if (node.kind == ExprNode::Kind::Call && IsTotal(node.name)) calls.push_back(&node);
    for (const auto& child : node.children) CollectCalls(*child, calls);
}

// Empty, NULL and text values weigh 0 but are still counted: the average of 10 and NULL is 5.
double NumberOf(const Variant& value) {
    if (value.IsEmpty() || value.IsNull()) return 0;
    if (value.IsText()) return 0;
    return value.AsDouble();
}

// A count prints as an integer, a sum of whole numbers too.
Variant Result(double value, bool integral) {
    if (integral) return Variant(static_cast<int64_t>(value));
    return Variant(value);
}

}  // namespace

BandTotals::BandTotals() : names_{"SUM", "AVG", "MIN", "MAX", "COUNT"} {}

std::string BandTotals::Key(const std::string& object, const std::string& function,
                            const std::vector<std::string>& arguments) {
    // The separator keeps arguments "A", "BC" apart from "AB", "C". Only the object's name is
    // folded to upper case; the argument texts must match to the letter.
    std::string key = Utf8UpperCase(object) + '\x1f' + function;
    for (const std::string& argument : arguments) key += '\x1f' + argument;
    return key;
}

void BandTotals::Collect(const std::string& objectName, const std::string& ownerBand, const std::string& memo) {
    for (const MemoPart& part : SplitMemoText(memo)) {
        if (!part.expression) continue;
        const Expression expression = Expression::Parse(part.text);
        std::vector<const ExprNode*> calls;
        CollectCalls(expression.Root(), calls);
        for (const ExprNode* call : calls) {
            Total total;
            total.function = call->name;
            total.ownerBand = ownerBand;
            if (call->name == "COUNT") {
                // Without a band nothing is registered, and Evaluate counts the dataset's rows
                // instead.
                if (call->argumentTexts.empty()) continue;
                total.band = call->argumentTexts[0];
            } else {
                if (call->argumentTexts.size() < 2) continue;  // over the dataset, computed when asked
                total.expression = call->argumentTexts[0];
                total.band = call->argumentTexts[1];
            }
            // A total written twice in one memo has the same key; emplace keeps the first entry,
            // so a print of the band is added once.
            totals_.emplace(Key(objectName, call->name, call->argumentTexts), total);
        }
    }
}

void BandTotals::BandPrinted(const std::string& bandName, Evaluator& evaluator) {
    for (auto& [key, total] : totals_) {
        if (!Utf8SameText(total.band, bandName)) continue;
        if (total.function != "COUNT") {
            const double value = NumberOf(evaluator.Evaluate(total.expression));
            // The first value replaces the initial 0; otherwise the minimum of 5 and 7 would come
            // out as 0.
            total.min = total.count == 0 ? value : std::min(total.min, value);
            total.max = total.count == 0 ? value : std::max(total.max, value);
            total.sum += value;
        }
        ++total.count;
    }
}

void BandTotals::ResetOwnedBy(const std::string& bandName) {
    // Setting count to 0 also makes the next value seed min and max again.
    for (auto& [key, total] : totals_)
        if (Utf8SameText(total.ownerBand, bandName)) total.sum = total.min = total.max = total.count = 0;
}

void BandTotals::ResetAll() {
    for (auto& [key, total] : totals_) total.sum = total.min = total.max = total.count = 0;
}

Variant BandTotals::Evaluate(const std::string& name, const FunctionArguments& arguments) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < arguments.Count(); ++i) texts.push_back(arguments.Text(i));
    const auto found = totals_.find(Key(currentObject_, name, texts));
    if (found == totals_.end()) {
        CheckArgumentCount(name, arguments, name == "COUNT" ? 0 : 1, name == "COUNT" ? 1 : 2);
        return OverDataSet(name, arguments);
    }
    const Total& total = found->second;
    if (name == "COUNT") return Variant(total.count);
    if (name == "SUM") return Variant(total.sum);
    // A band that has not printed since the last reset has an average of 0, not a division by
    // zero.
    if (name == "AVG") return Variant(total.count ? total.sum / total.count : 0.0);
    if (name == "MIN") return Variant(total.min);
    return Variant(total.max);
}

Variant BandTotals::OverDataSet(const std::string& name, const FunctionArguments& arguments) {
    if (!mainDataSet_ || !mainDataSet_->Active()) return Variant(0);
    DataSet& data = *mainDataSet_;
    // The walk below moves the cursor of a dataset the report may be reading, so both its row and
    // its end state are noted first.
    const bool wasEof = data.Eof();
    const Bookmark bookmark = data.IsEmpty() ? Bookmark() : data.GetBookmark();
    double sum = 0, min = 0, max = 0;
    int count = 0;
    bool integral = true;
    for (data.First(); !data.Eof(); data.Next()) {
        // The evaluator is told of the move before the expression is read for the row.
        arguments.GetEvaluator().RecordMoved();
        const Variant value = arguments.Count() > 0 && name != "COUNT" ? arguments.Value(0) : Variant(0);
        // One text, double or currency value makes the result a double; NULLs leave it whole.
        if (value.IsText() || value.Type() == varDouble || value.Type() == varCurrency) integral = false;
        const double number = NumberOf(value);
        min = count == 0 ? number : std::min(min, number);
        max = count == 0 ? number : std::max(max, number);
        sum += number;
        ++count;
    }
    if (bookmark) data.GotoBookmark(bookmark);
    // Going to the bookmark leaves the cursor on a row; one more step brings back the end state it
    // was found in.
    if (wasEof) data.Next();
    arguments.GetEvaluator().RecordMoved();
    if (name == "COUNT") return Variant(count);
    if (name == "SUM") return Result(sum, integral);
    if (name == "AVG") return Variant(count ? sum / count : 0.0);
    if (name == "MIN") return Result(min, integral);
    return Result(max, integral);
}

FunctionDescription BandTotals::Describe(const std::string& name) const {
    if (name == "COUNT") return {FunctionCategory::Aggregate, "COUNT(<Band>)/Counts the prints of the band."};
    return {FunctionCategory::Aggregate, name + "(<Expression>[, <Band>])/Total of the expression over the band."};
}

}  // namespace zor::report
