/*
 * Walks parsed expression trees and turns them into Variants, reading names from a ReportContext.
 * Evaluating a text first goes through the cache of parsed trees, then recurses node by node; a
 * name goes to ValueOf, and a design variable found there may evaluate its own expression and so
 * come back into Evaluate. depth_ counts these nested ValueOf calls: it stops variables that refer
 * to each other, and its return to zero drops the values kept in variableValues_. ExpandMemo sits
 * on top, evaluating a memo's bracketed parts in turn and joining their formatted values with the
 * plain text.
 */
#include "platform/report/reportevaluator.h"

#include <cmath>
#include <optional>

#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/report/builtinfunctions.h"
#include "platform/report/designlimits.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportformat.h"

namespace zor::report {
namespace {

// With A defined as B and B as A, ValueOf calls itself until depth_ reaches 32 and then throws; a
// straight chain that long gets the same message.
constexpr int kMaxDepth = 32;
constexpr const char* kCircular = "Referencia circular en la variable ";
constexpr const char* kDivisionByZero = "División por cero";
constexpr const char* kNotANumber = "No es un número: ";
constexpr const char* kUnsupportedVariable = "Tipo de variable no soportado: ";

// Picks the values that may be worked out exactly in 64-bit integers. Dates are not among them, so
// they take the floating-point path in Arithmetic, which restores the date type.
bool IsIntegral(const Variant& value) {
    switch (value.Type()) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64: return true;
        default: return false;
    }
}

std::optional<double> NumberOf(const Variant& value) {
    if (value.IsText()) return TryStrToFloat(value.AsString());
    return value.AsDouble();
}

double Number(const Variant& value) {
    const std::optional<double> number = NumberOf(value);
    if (!number) throw EReportError(kNotANumber + PlainText(value));
    return *number;
}

// Keeps results in 32 bits while they fit, as the parser does with literals: 2147483647 + 1 comes
// back as a 64-bit 2147483648.
Variant Integer(int64_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<int32_t>(value));
    return Variant(value);
}

// The whole part of a number when it fits 64 bits.
std::optional<int64_t> WholeNumber(const Variant& value) {
    // Integers skip the double, which holds whole numbers exactly only up to 2^53;
    // 9007199254740993 would come back as 9007199254740992.
    if (IsIntegral(value)) return value.AsInt64();
    // Rounds toward zero, so 7.9 gives 7 and -7.9 gives -7. A NaN fails both range tests below and
    // yields no value.
    const double whole = std::trunc(Number(value));
    // -2^63 is exact in a double; 2^63 is the first value past the range.
    if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0) return static_cast<int64_t>(whole);
    return std::nullopt;
}

Variant Arithmetic(const std::string& op, const Variant& left, const Variant& right) {
    if (VarIsNullOrEmpty(left) || VarIsNullOrEmpty(right)) return Variant::Null();
    if (op == "+" && (left.IsText() || right.IsText())) {
        // Texts join; a text and a number add when the text reads as a
        // number, and otherwise join as texts.
        // Joined texts are bounded: variables that each join the next twice
        // would otherwise double a text until memory runs out.
        if (left.IsText() && right.IsText()) {
            CheckTextLength(left.AsString().size() + right.AsString().size());
            return Variant(left.AsString() + right.AsString());
        }
        // "12" + 3 passes as numbers and adds further down in floating point to 15, while "A" + 3
        // does not and joins.
        if (!NumberOf(left) || !NumberOf(right)) {
            std::string joined = PlainText(left) + PlainText(right);
            CheckTextLength(joined.size());
            return Variant(std::move(joined));
        }
    }
    // Results past 64 bits are worked out in floating point, as they would
    // be with a fractional operand.
    if (op == "mod" || op == "div") {
        const std::optional<int64_t> a = WholeNumber(left);
        const std::optional<int64_t> b = WholeNumber(right);
        if (b == 0) throw EReportError(kDivisionByZero);
        // INT64_MIN div -1 would be 2^63, one past the range and undefined in integer arithmetic,
        // hence the exclusion. The remainder takes the sign of the left side: -7 mod 3 is -1.
        if (a && b && !(*a == INT64_MIN && *b == -1)) return Integer(op == "mod" ? *a % *b : *a / *b);
        const double x = std::trunc(Number(left));
        const double y = std::trunc(Number(right));
        if (y == 0) throw EReportError(kDivisionByZero);
        return Variant(op == "mod" ? std::fmod(x, y) : std::trunc(x / y));
    }
    // "/" stays out because it must keep the fraction: 7 / 2 is 3.5, not 3.
    if (IsIntegral(left) && IsIntegral(right) && op != "/") {
        const int64_t a = left.AsInt64();
        const int64_t b = right.AsInt64();
        int64_t result = 0;
        const bool overflow = op == "+"   ? __builtin_add_overflow(a, b, &result)
                              : op == "-" ? __builtin_sub_overflow(a, b, &result)
                                          : __builtin_mul_overflow(a, b, &result);
        if (!overflow) return Integer(result);
    }
    const double a = Number(left);
    const double b = Number(right);
    if (op == "/") {
        if (b == 0) throw EReportError(kDivisionByZero);
        return Variant(a / b);
    }
    const double result = op == "+" ? a + b : op == "-" ? a - b : a * b;
    // A date moved by a number stays a date; the difference of two dates is
    // a number of days.
    const bool leftDate = left.Type() == varDate;
    const bool rightDate = right.Type() == varDate;
    if ((op == "+" || op == "-") && (leftDate || rightDate) && !(op == "-" && leftDate && rightDate))
        return Variant::FromDateTime(result);
    return Variant(result);
}

// Null and empty count as the same value for = and <>, but every ordering with one of them is
// false, so Null <= Null is false although Null = Null is true.
Variant Comparison(const std::string& op, const Variant& left, const Variant& right) {
    if (VarIsNullOrEmpty(left) || VarIsNullOrEmpty(right)) {
        const bool same = VarIsNullOrEmpty(left) && VarIsNullOrEmpty(right);
        if (op == "=") return Variant(same);
        if (op == "<>") return Variant(!same);
        return Variant(false);
    }
    std::partial_ordering order = std::partial_ordering::unordered;
    if (left.IsText() && right.IsText())
        order = left.AsString() <=> right.AsString();
    else
        order = VarCompareValue(left, right);
    // Values with no natural order fall back to their text form, so from here on the order is
    // settled and = and <> are exact opposites.
    if (order == std::partial_ordering::unordered) order = PlainText(left) <=> PlainText(right);
    if (op == "=") return Variant(order == 0);
    if (op == "<>") return Variant(order != 0);
    if (op == "<") return Variant(order < 0);
    if (op == ">") return Variant(order > 0);
    if (op == "<=") return Variant(order <= 0);
    return Variant(order >= 0);
}

bool Truth(const Variant& value) { return IsTrue(value); }

std::optional<Variant> BuiltInVariable(const std::string& name, const BuiltInValues& values) {
    const std::string upper = AsciiUpperCase(name);
    if (upper == "DATE") return Variant::FromDateTime(DateOf(values.date));
    if (upper == "TIME") return Variant::FromDateTime(TimeOf(values.time));
    if (upper == "PAGE#") return Variant(values.page);
    if (upper == "TOTALPAGES") return Variant(values.totalPages);
    if (upper == "LINE#") return Variant(values.line);
    if (upper == "LINETHROUGH#") return Variant(values.lineThrough);
    if (upper == "COLUMN#") return Variant(values.column);
    if (upper == "CURRENT#") return Variant(values.current);
    if (upper == "REPORTTITLE") return Variant(values.reportTitle);
    if (upper == "VALUE" && values.value) return *values.value;
    return std::nullopt;
}

// The point between dataset and field, outside quotes.
bool IsFieldReference(const std::string& name) {
    return !SplitFieldReference(name).dataset.empty();
}

}  // namespace

bool IsTrue(const Variant& value) { return !VarIsNullOrEmpty(value) && value.AsBoolean(); }

// Both sides are already worked out here; skipping the right side of "and" and "or" happens in
// Evaluate. Operators must come in the parser's lower-case spelling, since anything unmatched
// falls through to Arithmetic.
Variant ApplyOperator(const std::string& op, const Variant& left, const Variant& right) {
    if (op == "and") return Variant(Truth(left) && Truth(right));
    if (op == "or") return Variant(Truth(left) || Truth(right));
    if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=")
        return Comparison(op, left, right);
    return Arithmetic(op, left, right);
}

// ReportContext

void ReportContext::SetDesign(const ReportDesign* design) {
    // The variables are copied, so later changes to the design show only after another call. A
    // null design clears them but leaves the title. Do not call this during an evaluation: ValueOf
    // holds a reference to the list and keeps values by its index.
    designVariables_ = design ? design->Variables() : std::vector<DesignVariable>();
    if (design) values.reportTitle = design->Title();
}

void ReportContext::SetVariable(const std::string& name, const Variant& value) {
    variables_[Utf8UpperCase(name)] = value;
}

const Variant* ReportContext::FindVariable(const std::string& name) const {
    const auto found = variables_.find(Utf8UpperCase(name));
    return found == variables_.end() ? nullptr : &found->second;
}

// Evaluator

const Expression& Evaluator::Parsed(std::string_view text) {
    const std::string key(text);
    auto found = parsed_.find(key);
    // A text that fails to parse throws before it is stored and fails again next time. The
    // reference returned stays valid while nested evaluations add more texts, because an
    // unordered_map does not move its elements when it grows.
    if (found == parsed_.end()) found = parsed_.emplace(key, Expression::Parse(text)).first;
    return found->second;
}

Variant Evaluator::Evaluate(std::string_view expression) { return Evaluate(Parsed(expression).Root()); }

Variant Evaluator::Evaluate(const ExprNode& node) {
    switch (node.kind) {
        case ExprNode::Kind::Constant: return node.constant;
        case ExprNode::Kind::Variable: return ValueOf(node.name);
        case ExprNode::Kind::Call: return CallFunction(node);
        case ExprNode::Kind::Unary: {
            const Variant operand = Evaluate(*node.children[0]);
            if (node.op == "not") return Variant(!Truth(operand));
            if (VarIsNullOrEmpty(operand)) return Variant::Null();
            if (node.op == "+") return operand;
            if (IsIntegral(operand) && operand.AsInt64() != INT64_MIN) return Integer(-operand.AsInt64());
            return Variant(-Number(operand));
        }
        case ExprNode::Kind::Binary: {
            const Variant left = Evaluate(*node.children[0]);
            // "and" and "or" look at their right side only when it decides.
            if (node.op == "and" && !Truth(left)) return Variant(false);
            if (node.op == "or" && Truth(left)) return Variant(true);
            return ApplyOperator(node.op, left, Evaluate(*node.children[1]));
        }
    }
    return Variant();
}

Variant Evaluator::CallFunction(const ExprNode& call) {
    FunctionArguments arguments(call, *this);
    std::shared_ptr<FunctionLibrary> builtins = BuiltInFunctions();
    if (builtins->Has(call.name)) return builtins->Evaluate(call.name, arguments);
    for (const auto& library : context_.libraries)
        if (library->Has(call.name)) return library->Evaluate(call.name, arguments);
    if (FunctionLibrary* library = GlobalFunctionLibraries().Find(call.name))
        return library->Evaluate(call.name, arguments);
    throw EReportError(kUnknownFunction + call.name);
}

// A field variable goes back through ValueOf as Dataset.Field, which takes a second level of
// depth_; for an expression variable the field member holds the expression's text.
Variant Evaluator::DesignVariableValue(const DesignVariable& variable) {
    switch (variable.kind) {
        case DesignVariable::Kind::NotAssigned: return Variant(std::string());
        case DesignVariable::Kind::Field: return ValueOf(variable.dataset + "." + variable.field);
        case DesignVariable::Kind::Expression: return Evaluate(variable.field);
        case DesignVariable::Kind::Other: break;
    }
    throw EReportError(kUnsupportedVariable + variable.name);
}

void Evaluator::RecordMoved() { variableValues_.clear(); }

Variant Evaluator::ValueOf(const std::string& name) {
    // Tested before the guard exists, so a refusal leaves depth_ as it was.
    if (depth_ >= kMaxDepth) throw EReportError(kCircular + name);
    // The values kept for one evaluation go when it ends.
    struct DepthGuard {
        Evaluator& evaluator;
        explicit DepthGuard(Evaluator& e) : evaluator(e) { ++evaluator.depth_; }
        // Runs on exceptions too, so a failed evaluation still brings depth_ back to zero and
        // leaves no stale values for the next record.
        ~DepthGuard() {
            if (--evaluator.depth_ == 0) evaluator.variableValues_.clear();
        }
    } guard(*this);

    const std::vector<DesignVariable>& variables = context_.DesignVariables();
    for (std::size_t index = 0; index < variables.size(); ++index) {
        if (!Utf8SameText(variables[index].name, name)) continue;
        // A variable that others use several times is worked out once: a
        // chain of variables each using the next twice would otherwise cost
        // two to the power of its length.
        if (const auto kept = variableValues_.find(index); kept != variableValues_.end()) return kept->second;
        Variant value = DesignVariableValue(variables[index]);
        variableValues_.emplace(index, value);
        return value;
    }

    const bool fieldReference = IsFieldReference(name);
    if (fieldReference) {
        const FieldReference parts = SplitFieldReference(name);
        // A registered dataset settles the name here. A reference to an unregistered one still
        // goes on to the variables and the event, so these can answer dotted names.
        if (context_.dataSets && context_.dataSets->Find(parts.dataset))
            return ReportFieldValue(context_.dataSets->FieldByReference(name));
    } else if (context_.currentDataSet) {
        if (Field* field = context_.currentDataSet->FindField(name)) return ReportFieldValue(*field);
    }

    // Fields were tried first, so a column called DATE in the current dataset hides the built-in
    // DATE, which in turn hides a program variable of that name.
    if (std::optional<Variant> builtIn = BuiltInVariable(name, context_.values)) return *builtIn;
    if (const Variant* variable = context_.FindVariable(name)) return *variable;

    Variant value;
    if (context_.OnGetValue) context_.OnGetValue(name, value);
    if (!value.IsEmpty()) return value;
    throw EReportError((fieldReference ? kFieldNotFound : kUnknownVariable) + name);
}

std::string Evaluator::ExpandMemo(std::string_view text, uint32_t format, std::string_view formatStr,
                                  uint32_t flags) {
    std::string out;
    // Cleared first, so a memo without brackets does not report the value of the memo before it.
    lastMemoValue_ = Variant();
    for (const MemoPart& part : SplitMemoText(text)) {
        if (!part.expression) {
            out += part.text;
        } else {
            // Each part overwrites the last: "[2] de [5]" ends with 5 here. The value is kept
            // unformatted.
            lastMemoValue_ = Evaluate(part.text);
            out += FormatValue(lastMemoValue_, format, formatStr, (flags & kMemoHideZeros) != 0);
        }
        CheckTextLength(out.size());
    }
    return out;
}

}  // namespace zor::report
