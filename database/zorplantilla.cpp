/*
 * Turns a text template into finished text in two steps. ConditionalPass first resolves the IFDEF
 * blocks against the dataset and parameters; VariablePass then replaces the variables in what is
 * left, so variables in a dropped branch are never looked up. A value that does not fit its column
 * leaves its remainder in pendingValues and a matching variable in pendingTemplate;
 * WriteContinuation feeds both to further passes, one per extra line, until nothing is left over.
 * All these passes charge one shared budget, and errors leave as exceptions.
 */
#include "database/zorplantilla.h"

#include <map>
#include <optional>

#include "database/zorplantillavalor.h"
#include "database/zorstringtofieldvalue.h"
#include "foundation/zortext.h"
#include "foundation/zorvariants.h"
#include "platform/core/buildbudget.h"
#include "platform/core/cp1252.h"
#include "platform/core/exception.h"
#include "platform/core/stringlist.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"

namespace zor {

namespace {

// The markers are in upper case because StartsWithNoCase folds only the template's letters. The
// trailing space is part of the marker: "{IFDEF}" or "{IFDEFX}" opens no block and reaches the
// variable pass as an ordinary variable.
constexpr std::string_view kIfdef = "{IFDEF ";
constexpr std::string_view kElse = "{ELSE}";
constexpr std::string_view kEndif = "{ENDIF}";
constexpr std::string_view kMissingIfdefBrace = "Falta '}' en un IFDEF de la plantilla";
constexpr std::string_view kTooDeep = "Demasiados IFDEF anidados en la plantilla";
constexpr std::string_view kMissingVariableBrace =
    "Falta '}' en la definición de una variable de la plantilla.";
constexpr std::string_view kBadHex = "La cadena HEX ";
constexpr std::string_view kBadHexEnd = " está mal formada.";
constexpr std::string_view kWidthNotNumeric = "La longitud no es numérica en la variable ";
constexpr std::string_view kNoContinuationValue = "No existe ningún valor para el parámetro ";
constexpr std::string_view kNoContinuationValueLine = " de la línea de continuación ";

// What an expansion may build, its output and the overflowing values it
// carries from line to line: widths are bounded one by one, but a few
// hundred kilobytes of them, or a narrow column whose long value wraps one
// character a line, each line indented to its column and carrying the rest
// of the value, would ask for gigabytes or hours.
constexpr uint64_t kMaxExpandedBytes = uint64_t(16) << 20;
// The text names the limit in words, so it has to change together with kMaxExpandedBytes.
constexpr std::string_view kTooLarge = "La plantilla se expande a más de 16 MB de texto.";

// Blocks nest no deeper than this: a deeper template is refused with an
// error rather than exhausting the stack.
constexpr int kMaxIfdefDepth = 64;

// A message quotes the start of what it refuses: a variable or a line of a
// template may be hundreds of kilobytes long.
std::string QuotedStart(std::string_view text) {
    constexpr std::size_t kQuotedChars = 80;
    // Equal sizes mean that nothing was cut, so "..." is added only to shortened text.
    const std::string_view start = Utf8Truncate(text, kQuotedChars);
    return start.size() == text.size() ? std::string(text) : std::string(start) + "...";
}

// Folds ASCII letters of the text only; the marker must already be in upper case. at must not
// exceed text.size(), or the unsigned subtraction wraps round and the length check no longer
// protects the loop.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view marker) {
    if (text.size() - at < marker.size()) return false;
    for (std::size_t i = 0; i < marker.size(); ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != marker[i]) return false;
    }
    return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view marker, std::size_t from = 0) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (StartsWithNoCase(text, at, marker)) return at;
    return std::string_view::npos;
}

// The first entry whose name matches wins. An absent name gives nullopt, which callers can tell
// from a parameter that is present but empty.
std::optional<std::string> ParameterText(const StringList* parameters, std::string_view name) {
    if (parameters == nullptr) return std::nullopt;
    for (int i = 0; i < parameters->Count(); ++i)
        if (Utf8SameText(parameters->Names(i), name)) return parameters->ValueFromIndex(i);
    return std::nullopt;
}

// Takes off one pair of equal quotes, single or double. The length check keeps a lone quote
// character from counting as both ends of a pair.
std::string RemoveQuotes(std::string_view text) {
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
        text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// ---- the conditional pass ---------------------------------------------------

// The value a condition tests: a field of the dataset, else a parameter as text.
TemplateValue ConditionValue(const DataSet* dataSet, const StringList* parameters,
                             const std::string& name) {
    TemplateValue value;
    if (const Field* field = dataSet != nullptr ? dataSet->FindField(name) : nullptr) {
        value = {field->GetAsVariant(), field->DataType()};
    } else {
        const std::optional<std::string> text = ParameterText(parameters, name);
        value = {Variant(text ? RemoveQuotes(Trim(*text)) : std::string()), FieldType::String};
    }
    // An empty value, an empty text and an absent parameter all become Null here, so
    // ConditionHolds needs a single test for "no value".
    if (value.value.IsEmpty() || (value.value.IsText() && value.value.AsString().empty()))
        value.value = Variant::Null();
    return value;
}

// Ordering operators read as written: "N >= 5" holds when N is at least 5.
bool ConditionHolds(const DataSet* dataSet, const StringList* parameters,
                    std::string_view condition) {
    // Two-character operators come before the single characters they contain. With ">" or "="
    // first, "N >= 5" would be split inside its operator and leave "= 5" as the constant or "N >"
    // as the name.
    static constexpr std::string_view operators[] = {"<>", ">=", "<=", ">", "<", "="};
    std::string_view op;
    std::size_t at = std::string_view::npos;
    for (std::string_view candidate : operators) {
        at = condition.find(candidate);
        if (at != std::string_view::npos) {
            op = candidate;
            break;
        }
    }
    // Without an operator, at is npos, so the whole condition is the name and the constant stays
    // empty.
    const std::string name = Utf8UpperCase(Trim(condition.substr(0, at)));
    const std::string constant = at == std::string_view::npos
                                     ? std::string()
                                     : std::string(Trim(condition.substr(at + op.size())));
    const TemplateValue value = ConditionValue(dataSet, parameters, name);
    // A missing value fails every condition, "<>" included: "N <> 5" is false when N is null.
    if (value.value.IsNull()) return false;
    // With nothing to compare, having a value is enough. This serves the bare "{IFDEF N}", and "N
    // =" gives the same answer.
    if (constant.empty()) return true;
    // The constant is converted under the type of the tested value. Parameters come as String, so
    // their constants are read as String too, even when both sides look like numbers.
    const Variant other = StringToFieldValue(constant, value.type);
    if (op == "=") return VariantsEqual(value.value, other);
    if (op == "<>") return !VariantsEqual(value.value, other);
    // The order is partial: values that cannot be ordered give unordered, which fails all four
    // ordering tests below.
    const std::partial_ordering order = VarCompareValue(value.value, other);
    if (op == ">=")
        return order == std::partial_ordering::greater ||
               order == std::partial_ordering::equivalent;
    if (op == "<=")
        return order == std::partial_ordering::less || order == std::partial_ordering::equivalent;
    if (op == ">") return order == std::partial_ordering::greater;
    return order == std::partial_ordering::less;
}

// Each turn of the loop copies the text before the next block, splits the block into its two parts
// and appends the chosen part, itself passed through this function. Recursion therefore grows with
// nesting only; blocks that follow one another are handled by the loop.
std::string ConditionalPass(std::string_view text, const DataSet* dataSet,
                            const StringList* parameters, int depth) {
    // The template itself is depth 0 and the chosen part of the outermost block depth 1, so 64
    // nested blocks pass and the 65th throws. Only chosen parts are entered, so nesting inside a
    // dropped branch is not counted.
    if (depth > kMaxIfdefDepth) throw Exception(std::string(kTooDeep));
    std::string result;
    while (true) {
        const std::size_t start = FindNoCase(text, kIfdef);
        if (start == std::string_view::npos) {
            result += text;
            return result;
        }
        result += text.substr(0, start);
        // The condition ends at the first closing brace, so it cannot contain one itself.
        const std::size_t conditionEnd = text.find('}', start + kIfdef.size());
        if (conditionEnd == std::string_view::npos)
            throw Exception(std::string(kMissingIfdefBrace));
        const std::string_view condition =
            Trim(text.substr(start + kIfdef.size(), conditionEnd - start - kIfdef.size()));

        std::string thenPart, elsePart;
        std::string* part = &thenPart;
        int nesting = 0;
        std::size_t i = conditionEnd + 1;
        // A block without its {ENDIF} runs to the end of the text, without an error.
        while (i < text.size()) {
            if (StartsWithNoCase(text, i, kIfdef)) {
                // The inner marker is only counted here. Its characters are then copied one by one
                // below, so the inner block reaches the recursive call intact.
                ++nesting;
            } else if (nesting == 0 && StartsWithNoCase(text, i, kElse)) {
                // Only an {ELSE} at nesting 0 switches parts; one belonging to an inner block is
                // copied as text for the recursive call to see.
                part = &elsePart;
                i += kElse.size();
                continue;
            } else if (StartsWithNoCase(text, i, kEndif)) {
                if (nesting == 0) {
                    i += kEndif.size();
                    break;
                }
                --nesting;
                // An inner {ENDIF} is copied along with its block, otherwise the recursive call
                // would find that block unclosed.
                part->append(text.substr(i, kEndif.size()));
                i += kEndif.size();
                continue;
            }
            *part += text[i++];
        }
        const bool holds = ConditionHolds(dataSet, parameters, condition);
        result += ConditionalPass(holds ? thenPart : elsePart, dataSet, parameters, depth + 1);
        // i stands just past the block's {ENDIF}, so the expanded part is never scanned again for
        // markers.
        text = text.substr(i);
    }
}

// ---- the variable pass ----------------------------------------------------------

bool IsHashNameChar(char c) {
    // The bar belongs to the set so that "#N|S10" is taken whole, layout included. A dot or an
    // accented letter ends the variable.
    return c == '$' || c == '_' || c == '|' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

// Empty digits give width 0, as for a layout holding only an alignment letter.
int ParseWidth(std::string_view digits, const std::string& variable) {
    int width = 0;
    for (char c : digits) {
        // The limit is tested before multiplying, so width cannot overflow: at most 100000 goes on
        // to 100000 * 10 + 9 = 1000009, and a further digit is refused. Widths that are too large
        // thus get the same message as non-digits.
        if (c < '0' || c > '9' || width > 100000)
            throw Exception(std::string(kWidthNotNumeric) + QuotedStart(variable) + ".");
        width = width * 10 + (c - '0');
    }
    return width;
}

// The message shows the digits as checked: upper case, without the "$".
std::string HexBytes(std::string_view digits) {
    const std::string upper = Utf8UpperCase(digits);
    // Valid only for the digits 0-9 and A-F, which is why it is used after the check below has
    // passed.
    const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    const bool wellFormed =
        upper.size() % 2 == 0 && upper.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    if (!wellFormed)
        throw Exception(std::string(kBadHex) + "\"" + QuotedStart(upper) + "\"" + std::string(kBadHexEnd));
    std::string bytes;
    for (std::size_t i = 0; i < upper.size(); i += 2)
        bytes += static_cast<char>(nibble(upper[i]) * 16 + nibble(upper[i + 1]));
    // The digit pairs are Windows-1252 bytes, not UTF-8: "{$41E9}" gives the bytes 41 and E9,
    // written as "Aé".
    return Cp1252ToUtf8(bytes);
}

// Single quotes mark a text: '007' keeps its zeros, while 007 is read as an integer. 12 becomes
// Largeint, 12.5 or 12,5 Float, and an empty parameter an empty text. Nullopt means that the
// parameter is absent.
std::optional<TemplateValue> ParameterValue(const StringList* parameters, const std::string& name) {
    const std::optional<std::string> text = ParameterText(parameters, name);
    if (!text) return std::nullopt;
    if (text->size() >= 2 && text->front() == '\'' && text->back() == '\'')
        return TemplateValue{Variant(text->substr(1, text->size() - 2)), FieldType::String};
    if (text->find_first_of(",.") == std::string::npos) {
        if (text->empty()) return TemplateValue{Variant(std::string()), FieldType::String};
        const Variant number = StrToIntVariant(*text, false, varInt64);
        return TemplateValue{number, FieldType::Largeint};
    }
    return TemplateValue{StrToFloatVariant(*text, false), FieldType::Float};
}

// One pass over a template; the continuation line it leaves behind, if any,
// is written by the caller, so that long texts need no recursion.
class VariablePass {
public:
    // The finder, the continuation values, the source text and the budget are kept by reference or
    // view, so they must outlive the pass.
    VariablePass(const DataSet* dataSet, const StringList* parameters,
                 const OwnedDataSetFinder& findDataSet, const std::vector<std::string>* continuation,
                 std::string_view source, BuildBudget& budget)
        : dataSet_(dataSet),
          parameters_(parameters),
          findDataSet_(findDataSet),
          continuation_(continuation),
          source_(source),
          budget_(budget) {}

    // Adds the expansion to result and moves counter on by one for each value written. With
    // topLevel false, overflow is left in the pending members for the caller instead of being
    // written.
    void Run(int& counter, std::string& result, bool topLevel);

    // What is still to be written on a continuation line.
    std::string pendingTemplate;
    // In the order the values overflowed. A continuation line takes them by that position, not by
    // variable name.
    std::vector<std::string> pendingValues;

private:
    struct Variable {
        std::string text;  // as written, between the braces or after the hash
        std::string name;
        TemplateColumn column;
        // False for the hash form, which is neither split at a dot nor matched against display
        // labels.
        bool braces = true;
    };

    void Expand(const Variable& variable, int& counter, std::string& result);
    std::optional<TemplateValue> ValueOf(const Variable& variable, const DataSet* dataSet,
                                         int counter) const;
    const DataSet* DataSetNamed(const std::string& name);
    void WriteContinuation(std::string& result);
    // Characters after the last line feed of result. Kept as the result
    // grows, so that a line of many values is not counted again for each.
    std::size_t ColumnAtEnd(const std::string& result);

    const DataSet* dataSet_;
    const StringList* parameters_;
    const OwnedDataSetFinder& findDataSet_;
    const std::vector<std::string>* continuation_;
    std::string_view source_;
    BuildBudget& budget_;  // shared with the continuation lines' passes
    std::map<std::string, const DataSet*> otherDataSets_;
    // Set when the template supplies its own continuation line; Expand then collects remainders
    // without adding to pendingTemplate.
    bool explicitTemplate_ = false;
    std::size_t templateColumn_ = 0;  // where the continuation template's output ends
    std::size_t counted_ = 0;         // bytes of the result whose column is known
    std::size_t column_ = 0;
};

// Only the bytes added since the last call are examined, so result may only grow between calls.
// Example: after "ab\ncd" the column is 2, and adding "efg" makes it 5 without reading the earlier
// text again.
std::size_t VariablePass::ColumnAtEnd(const std::string& result) {
    const std::string_view fresh = std::string_view(result).substr(counted_);
    const std::size_t lineFeed = fresh.rfind('\n');
    if (lineFeed == std::string_view::npos)
        column_ += Utf8Length(fresh);
    else
        column_ = Utf8Length(fresh.substr(lineFeed + 1));
    counted_ = result.size();
    return column_;
}

const DataSet* VariablePass::DataSetNamed(const std::string& name) {
    const auto known = otherDataSets_.find(name);
    if (known != otherDataSets_.end()) return known->second;
    const DataSet* found = dataSet_ != nullptr && findDataSet_ ? findDataSet_(name) : nullptr;
    // A failed search is stored too, as null, so the finder is asked once per name in a pass.
    otherDataSets_.emplace(name, found);
    return found;
}

std::optional<TemplateValue> VariablePass::ValueOf(const Variable& variable, const DataSet* dataSet,
                                                   int counter) const {
    // On a continuation line the counter alone picks the value. A line with more variables than
    // overflowed values ends in the exception.
    if (continuation_ != nullptr) {
        if (counter < 0 || static_cast<std::size_t>(counter) >= continuation_->size())
            throw Exception(std::string(kNoContinuationValue) + QuotedStart(variable.name) +
                            std::string(kNoContinuationValueLine) + "\"" + QuotedStart(source_) +
                            "\".");
        return TemplateValue{Variant((*continuation_)[static_cast<std::size_t>(counter)]),
                             FieldType::String};
    }
    if (dataSet != nullptr) {
        // Lookup order: field name, then the display label exactly as written (braces only), then
        // parameter. A field therefore hides a parameter of the same name.
        const Field* field = dataSet->FindField(Utf8UpperCase(variable.name));
        for (const Field* candidate : dataSet->FieldList()) {
            if (field != nullptr || !variable.braces) break;
            if (candidate->DisplayLabel() == variable.name) field = candidate;
        }
        if (field != nullptr) return TemplateValue{field->GetAsVariant(), field->DataType()};
    }
    return ParameterValue(parameters_, Utf8UpperCase(variable.name));
}

void VariablePass::Expand(const Variable& variable, int& counter, std::string& result) {
    const DataSet* dataSet = dataSet_;
    Variable resolved = variable;
    const std::size_t dot = variable.braces ? variable.name.find('.') : std::string::npos;
    if (dot != std::string::npos) {
        // Another dataset by name; when there is none, only the parameters.
        const std::string dataSetName = Utf8UpperCase(variable.name.substr(0, dot));
        // A prefix that names the current dataset uses it directly, without asking the finder.
        if (dataSet_ == nullptr || dataSetName != Utf8UpperCase(dataSet_->Name))
            dataSet = DataSetNamed(dataSetName);
        resolved.name = variable.name.substr(dot + 1);
    }
    const std::optional<TemplateValue> value = ValueOf(resolved, dataSet, counter);
    if (!value) {
        // An unknown variable still fills its column with blanks, so what follows stays aligned.
        // It does not advance the counter.
        budget_.Spend(static_cast<uint64_t>(variable.column.width));
        result.append(static_cast<std::size_t>(variable.column.width), ' ');
        return;
    }
    // Has to be read before the value is appended: the continuation needs the column where the
    // value starts.
    const std::size_t column = ColumnAtEnd(result);
    FormattedTemplateValue formatted = FormatTemplateValue(*value, variable.column);
    budget_.Spend(formatted.text.size() + formatted.remainder.size());
    result += formatted.text;
    ++counter;
    if (formatted.remainder.empty()) return;
    pendingValues.push_back(std::move(formatted.remainder));
    // The remainder is stored even with an explicit template, because that template's variables
    // will take it by position.
    if (explicitTemplate_) return;
    // Pads the continuation so that the value resumes under its own column. Example: an overflow
    // at column 4, width 10, gives four spaces and the variable, ending at 14; a second one at
    // column 16 adds two more spaces.
    if (column > templateColumn_) {
        budget_.Spend(column - templateColumn_);
        pendingTemplate.append(column - templateColumn_, ' ');
    }
    budget_.Spend(variable.text.size() + 2);
    // The variable is put back as written, layout included, so the next line formats the remainder
    // with the same width and alignment.
    pendingTemplate += variable.braces ? "{" + variable.text + "}" : "#" + variable.text;
    templateColumn_ =
        std::max(column, templateColumn_) + static_cast<std::size_t>(variable.column.width);
}

// The continuation line and those its own overflow needs, one after another.
void VariablePass::WriteContinuation(std::string& result) {
    bool first = true;
    // Each turn writes one line and takes over what that line left behind, ending when no value
    // overflows any more. An explicit template's plain text appears on the first of these lines
    // only; later ones hold just padding and the variables that still overflow.
    while (!pendingTemplate.empty() && !pendingValues.empty()) {
        // The caller has already ended the line before, so a break is needed only between
        // continuation lines.
        if (!first) result += "\r\n";
        first = false;
        // The new pass refers to this object's pendingValues and pendingTemplate, which is why
        // they are replaced only after its Run has finished.
        VariablePass line(dataSet_, parameters_, findDataSet_, &pendingValues, pendingTemplate, budget_);
        int counter = 0;
        std::string text;
        line.Run(counter, text, false);
        budget_.Spend(text.size() + 2);
        result += text;
        pendingTemplate = std::move(line.pendingTemplate);
        pendingValues = std::move(line.pendingValues);
    }
    // The next template line starts afresh; a leftover column or explicit flag would misplace or
    // suppress its own continuation.
    pendingTemplate.clear();
    pendingValues.clear();
    explicitTemplate_ = false;
    templateColumn_ = 0;
}

// Reads the source one character at a time. Each branch leaves i on the last character it used, as
// the loop then steps past it.
void VariablePass::Run(int& counter, std::string& result, bool topLevel) {
    const std::string_view text = source_;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char previous = i > 0 ? text[i - 1] : '\0';
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // After a backslash the brace is plain text. The backslash itself was dropped one step
        // earlier, by the branch that looks at the next character.
        if (c == '{' && previous != '\\') {
            const std::size_t end = text.find('}', i + 1);
            if (end == std::string_view::npos) throw Exception(std::string(kMissingVariableBrace));
            Variable variable;
            variable.text = std::string(text.substr(i + 1, end - i - 1));
            i = end;
            if (!variable.text.empty() && variable.text.front() == '$') {
                // Two hex digits make one byte, and the division drops the "$": "$0D0A" has 5
                // characters and counts as 2.
                budget_.Spend(variable.text.size() / 2);
                result += HexBytes(std::string_view(variable.text).substr(1));
                continue;
            }
            // The parts are name, layout and format: "{PRECIO|R10|0.00}" gives the name PRECIO,
            // alignment R, width 10 and format 0.00. The layout letter is optional, so
            // "{PRECIO|10}" sets just the width.
            const std::size_t bar = variable.text.find('|');
            variable.name = variable.text.substr(0, bar);
            if (bar != std::string::npos) {
                const std::string rest = variable.text.substr(bar + 1);
                const std::size_t formatBar = rest.find('|');
                std::string layout = Utf8UpperCase(rest.substr(0, formatBar));
                if (formatBar != std::string::npos)
                    variable.column.format = Utf8UpperCase(rest.substr(formatBar + 1));
                if (!layout.empty() && (layout[0] == 'L' || layout[0] == 'R' || layout[0] == '<' ||
                                        layout[0] == '>')) {
                    variable.column.alignment = layout[0];
                    layout.erase(0, 1);
                }
                variable.column.width = ParseWidth(layout, variable.text);
            }
            Expand(variable, counter, result);
        } else if (c == '#' && previous != '\\') {
            std::size_t end = i + 1;
            while (end < text.size() && IsHashNameChar(text[end])) ++end;
            Variable variable;
            variable.braces = false;
            variable.text = std::string(text.substr(i + 1, end - i - 1));
            i = end - 1;
            const std::size_t bar = variable.text.find('|');
            variable.name = variable.text.substr(0, bar);
            // The hash form has a type letter in place of alignment and format. Without one, as in
            // "#N|8", the value is treated as S: left-aligned, with no format.
            char type = 'S';
            if (bar != std::string::npos) {
                std::string layout = Utf8UpperCase(variable.text.substr(bar + 1));
                if (!layout.empty() && layout[0] >= 'A' && layout[0] <= 'Z') {
                    type = layout[0];
                    layout.erase(0, 1);
                }
                variable.column.width = ParseWidth(layout, variable.text);
            }
            // One "#" per column position, so "#N|I4" gets the format "####0", right-aligned.
            const std::string digits(static_cast<std::size_t>(variable.column.width), '#');
            variable.column.alignment = 'L';
            switch (type) {
                case 'I':
                    variable.column = {variable.column.width, 'R', digits + "0"};
                    break;
                case 'D':
                    variable.column = {variable.column.width, 'R', digits + "0.00#"};
                    break;
                case 'E':
                    variable.column = {variable.column.width, 'R', digits + "0.000"};
                    break;
                case 'T':
                    // The width chooses the mask of the same length, such as 5 for hh:mm or 16 for
                    // date and time. Any other width, 0 included, shows the date alone.
                    switch (variable.column.width) {
                        case 5:
                            variable.column.format = "hh:mm";
                            break;
                        case 8:
                            variable.column.format = "hh:mm:ss";
                            break;
                        case 16:
                            variable.column.format = "dd/mm/yyyy hh:mm";
                            break;
                        case 19:
                            variable.column.format = "dd/mm/yyyy hh:mm:ss";
                            break;
                        default:
                            variable.column.format = "dd/mm/yyyy";
                            break;
                    }
                    break;
                default:
                    break;
            }
            Expand(variable, counter, result);
        } else if (c == '\\' && (next == '{' || next == '#')) {
            // dropped: the next character is plain text
        } else if (c == '\\' && next == '\r' && i + 2 < text.size() && text[i + 2] == '\n') {
            // A backslash before CR LF makes the following line the continuation template of the
            // current one. In "{A|L10}\" followed by "  {A|L20}", what A leaves over goes two
            // spaces in, at width 20. The template replaces any built so far, but the remainders
            // already collected stay.
            const std::size_t start = i + 3;
            const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
            pendingTemplate = std::string(text.substr(start, end - start));
            explicitTemplate_ = true;
            // The template line itself is not output. Scanning resumes at the break after it,
            // which then ends the current line.
            i = end - 1;
        } else {
            budget_.Spend(1);
            result += c;
            // Continuation lines go in between the line that overflowed and the next one. Only a
            // line feed of the template itself triggers this, not one inside a value.
            if (c == '\n' && topLevel && !pendingTemplate.empty() && !pendingValues.empty()) {
                WriteContinuation(result);
                result += "\r\n";
            }
        }
    }
    // The last line may have no line feed to trigger its continuation, so it is written here, with
    // the break placed before it.
    if (topLevel && !pendingTemplate.empty() && !pendingValues.empty()) {
        result += "\r\n";
        WriteContinuation(result);
    }
}

}  // namespace

// Resolves only the conditional blocks; variables stay in the text as written.
std::string EvaluarExpresionPlantilla(std::string_view plantilla, const DataSet* dataSet,
                                      const StringList* parametros) {
    return ConditionalPass(plantilla, dataSet, parametros, 0);
}

// contador is both input and output: with continuacion it is the index of the first value to take,
// and it moves on by one for each value written, even if an exception follows.
void ExpandirVariablesPlantilla(std::string_view plantilla, const DataSet* dataSet,
                                const StringList* parametros, int& contador,
                                const std::vector<std::string>* continuacion,
                                std::string& resultado, const OwnedDataSetFinder& findDataSet) {
    BuildBudget budget(kMaxExpandedBytes, std::string(kTooLarge));
    VariablePass pass(dataSet, parametros, findDataSet, continuacion, plantilla, budget);
    // Built apart from resultado, which therefore keeps its old content when the expansion throws.
    std::string text;
    pass.Run(contador, text, true);
    resultado = std::move(text);
}

void ExpandirPlantilla(std::string_view plantilla, const DataSet* dataSet,
                       const StringList* parametros, std::string& resultado,
                       const OwnedDataSetFinder& findDataSet) {
    // Must stay a named variable: the variable pass works on a view of this text.
    const std::string conditioned = EvaluarExpresionPlantilla(plantilla, dataSet, parametros);
    int counter = 0;
    ExpandirVariablesPlantilla(conditioned, dataSet, parametros, counter, nullptr, resultado,
                               findDataSet);
}

}  // namespace zor
