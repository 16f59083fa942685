#include "platform/report/builtinfunctions.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/core/datetext.h"
#include "platform/core/formatsettings.h"
#include "platform/core/utf8.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportformat.h"

namespace zor::report {
namespace {

using Body = std::function<Variant(const FunctionArguments&)>;

struct Builtin {
    std::size_t minArguments;
    std::size_t maxArguments;
    FunctionCategory category;
    const char* description;
    Body body;
};

std::string TextOf(const Variant& value) { return PlainText(value); }

TDateTime DateArgument(const Variant& value) {
    if (value.IsText()) {
        if (auto date = TryStrToDateTime(value.AsString())) return *date;
    }
    return value.AsDateTime();
}

Variant ParsedDate(const std::string& text, std::optional<TDateTime> parsed) {
    if (!parsed) throw EReportError("No es una fecha o una hora válida: " + text);
    return Variant::FromDateTime(*parsed);
}

Variant Copy(const FunctionArguments& args) {
    const std::string text = TextOf(args.Value(0));
    const int64_t start = std::max<int64_t>(args.Value(1).AsInt64(), 1);
    const int64_t count = args.Value(2).AsInt64();
    const auto length = static_cast<int64_t>(Utf8Length(text));
    if (count <= 0 || start > length) return Variant(std::string());
    const std::size_t from = Utf8ByteOffset(text, static_cast<std::size_t>(start - 1));
    // A count past the text's end (up to the largest integer) takes the rest.
    const int64_t end = count >= length - (start - 1) ? length : start - 1 + count;
    const std::size_t to = Utf8ByteOffset(text, static_cast<std::size_t>(end));
    return Variant(text.substr(from, to - from));
}

Variant Pos(const FunctionArguments& args) {
    const std::string part = TextOf(args.Value(0));
    const std::string text = TextOf(args.Value(1));
    const std::size_t at = part.empty() ? std::string::npos : text.find(part);
    if (at == std::string::npos) return Variant(0);
    return Variant(static_cast<int32_t>(Utf8Length(std::string_view(text).substr(0, at)) + 1));
}

Variant Trim(const FunctionArguments& args) {
    const std::string text = TextOf(args.Value(0));
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return Variant(std::string());
    return Variant(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

Variant Extreme(const FunctionArguments& args, bool maximum) {
    const Variant a = args.Value(0);
    const Variant b = args.Value(1);
    const bool aFirst = maximum ? a.AsDouble() >= b.AsDouble() : a.AsDouble() <= b.AsDouble();
    return aFirst ? a : b;
}

const std::map<std::string, Builtin>& Table() {
    static const std::map<std::string, Builtin> table = {
        {"IF",
         {3, 3, FunctionCategory::Boolean, "IF(<Condition>, <Value if true>, <Value if false>)/Returns one of two values.",
          [](const FunctionArguments& a) { return a.Value(0).AsBoolean() ? a.Value(1) : a.Value(2); }}},
        {"UPPERCASE",
         {1, 1, FunctionCategory::String, "UPPERCASE(<String>)/Returns the string in upper case.",
          [](const FunctionArguments& a) { return Variant(Utf8UpperCase(TextOf(a.Value(0)))); }}},
        {"LOWERCASE",
         {1, 1, FunctionCategory::String, "LOWERCASE(<String>)/Returns the string in lower case.",
          [](const FunctionArguments& a) { return Variant(Utf8LowerCase(TextOf(a.Value(0)))); }}},
        {"TRIM", {1, 1, FunctionCategory::String, "TRIM(<String>)/Returns the string without leading and trailing blanks.", Trim}},
        {"COPY",
         {3, 3, FunctionCategory::String, "COPY(<String>, <Position>, <Count>)/Returns Count characters from Position.",
          Copy}},
        {"LENGTH",
         {1, 1, FunctionCategory::String, "LENGTH(<String>)/Returns the number of characters.",
          [](const FunctionArguments& a) {
              return Variant(static_cast<int32_t>(Utf8Length(TextOf(a.Value(0)))));
          }}},
        {"POS", {2, 2, FunctionCategory::String, "POS(<Part>, <String>)/Returns where Part begins, 0 when absent.", Pos}},
        {"FORMATFLOAT",
         {2, 2, FunctionCategory::String, "FORMATFLOAT(<Pattern>, <Number>)/Formats a number.",
          [](const FunctionArguments& a) {
              return Variant(ReportFormatFloat(TextOf(a.Value(0)), a.Value(1).AsDouble(),
                                               GetFormatSettings().decimalSeparator));
          }}},
        {"FORMATDATETIME",
         {2, 2, FunctionCategory::DateTime, "FORMATDATETIME(<Pattern>, <Date>)/Formats a date and time.",
          [](const FunctionArguments& a) {
              return Variant(FormatDateTime(TextOf(a.Value(0)), DateArgument(a.Value(1))));
          }}},
        {"STRTODATE",
         {1, 1, FunctionCategory::DateTime, "STRTODATE(<String>)/Reads a date.",
          [](const FunctionArguments& a) {
              const std::string text = TextOf(a.Value(0));
              return ParsedDate(text, TryStrToDate(text));
          }}},
        {"STRTOTIME",
         {1, 1, FunctionCategory::DateTime, "STRTOTIME(<String>)/Reads a time.",
          [](const FunctionArguments& a) {
              const std::string text = TextOf(a.Value(0));
              return ParsedDate(text, TryStrToTime(text));
          }}},
        {"DAYOF",
         {1, 1, FunctionCategory::DateTime, "DAYOF(<Date>)/Returns the day of the month.",
          [](const FunctionArguments& a) { return Variant(DecodeDate(DateArgument(a.Value(0))).day); }}},
        {"MONTHOF",
         {1, 1, FunctionCategory::DateTime, "MONTHOF(<Date>)/Returns the month.",
          [](const FunctionArguments& a) { return Variant(DecodeDate(DateArgument(a.Value(0))).month); }}},
        {"YEAROF",
         {1, 1, FunctionCategory::DateTime, "YEAROF(<Date>)/Returns the year.",
          [](const FunctionArguments& a) { return Variant(DecodeDate(DateArgument(a.Value(0))).year); }}},
        {"MAXNUM",
         {2, 2, FunctionCategory::Math, "MAXNUM(<Number>, <Number>)/Returns the greater number.",
          [](const FunctionArguments& a) { return Extreme(a, true); }}},
        {"MINNUM",
         {2, 2, FunctionCategory::Math, "MINNUM(<Number>, <Number>)/Returns the smaller number.",
          [](const FunctionArguments& a) { return Extreme(a, false); }}},
    };
    return table;
}

class BuiltInLibrary : public FunctionLibrary {
public:
    BuiltInLibrary() {
        for (const auto& [name, entry] : Table()) names_.push_back(name);
    }
    const std::vector<std::string>& Names() const override { return names_; }
    Variant Evaluate(const std::string& name, const FunctionArguments& arguments) override {
        const Builtin& entry = Table().at(name);
        CheckArgumentCount(name, arguments, entry.minArguments, entry.maxArguments);
        return entry.body(arguments);
    }
    FunctionDescription Describe(const std::string& name) const override {
        const Builtin& entry = Table().at(name);
        return {entry.category, entry.description};
    }

private:
    std::vector<std::string> names_;
};

}  // namespace

std::shared_ptr<FunctionLibrary> BuiltInFunctions() {
    static const std::shared_ptr<FunctionLibrary> library = std::make_shared<BuiltInLibrary>();
    return library;
}

}  // namespace zor::report
