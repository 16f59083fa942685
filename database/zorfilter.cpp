#include "database/zorfilter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "foundation/zorvariables.h"
#include "platform/core/asciichars.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/data/filtertraits.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

enum class ValueKind { Text, Numeric, Date };

ValueKind KindOf(FieldType type) {
    switch (type) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint:
        case FieldType::Boolean:
        case FieldType::Float:
        case FieldType::BCD:
            return ValueKind::Numeric;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return ValueKind::Date;
        default:
            return ValueKind::Text;
    }
}

[[noreturn]] void Refuse() {
    throw Exception(std::string(kFiltroIncorrecto));
}

// The accent- and case-insensitive form of a text column. ES_ES_CI_AI
// exists for ISO8859_1 only, and a WIN1252 value holding a character
// ISO8859_1 lacks (€, curly quotes, Š, Œ...) made a direct cast fail the
// whole fetch. Going through OCTETS reads the column's bytes as ISO8859_1
// instead: the 0x80-0x9F characters become controls that never fail, every
// Latin-1 letter keeps its place, and "ñ" stays apart from "n"; the few
// letters among those controls are put back below.
// A multi-byte column (UTF8...) holds more bytes than characters, so its
// octets do not fit that cast: it compares in UTF8 under UNICODE_CI_AI, with
// "ñ" and "Ñ" first turned into a character no letter matches (the same is
// done to the value, EnyeApart), since that collation takes "ñ" for "n".
constexpr std::pair<int, const char*> kWin1252Letters[] = {
    {0x83, "f"}, {0x8A, "S"}, {0x8C, "OE"}, {0x8E, "Z"}, {0x9A, "s"}, {0x9C, "oe"}, {0x9E, "z"}, {0x9F, "Y"}};

std::string CollatedColumn(const FilterColumn& column, std::string_view columnSQL) {
    std::string type;
    if (column.type == FieldType::String && column.size > 0)
        type = "VARCHAR(" + std::to_string(column.size) + ")";
    else if (column.type == FieldType::Memo)
        type = "BLOB SUB_TYPE TEXT";
    else
        return std::string(columnSQL);
    if (column.multiByte)
        return "REPLACE(REPLACE(CAST(" + std::string(columnSQL) + " AS " + type +
               " CHARACTER SET UTF8), '\xC3\xB1', ASCII_CHAR(1)), '\xC3\x91', ASCII_CHAR(1)) COLLATE "
               "UNICODE_CI_AI";
    // The letters WIN1252 keeps among those controls (Š, Ž, Œ, Ÿ, ƒ and
    // their small forms) become the Latin ones they are written with, as
    // the accented letters of Latin-1 compare under the collation.
    std::string latin1 = "CAST(CAST(" + std::string(columnSQL) + " AS " + type + " CHARACTER SET OCTETS) AS " +
                         type + " CHARACTER SET ISO8859_1)";
    for (const auto& [code, letters] : kWin1252Letters)
        latin1 = "REPLACE(" + latin1 + ", ASCII_CHAR(" + std::to_string(code) + "), '" + letters + "')";
    return latin1 + " COLLATE ES_ES_CI_AI";
}

// A quoted literal for the multi-byte collated form: its "ñ" and "Ñ" become
// the character the column's become.
std::string EnyeApart(const std::string& literal) {
    std::string result;
    bool split = false;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal.compare(i, 2, "\xC3\xB1") == 0 || literal.compare(i, 2, "\xC3\x91") == 0) {
            result += "' || ASCII_CHAR(1) || '";
            split = true;
            ++i;
        } else {
            result += literal[i];
        }
    }
    return split ? "(" + result + ")" : result;
}

// A literal holding a character that ISO8859_1 lacks cannot be compared
// with the collated column: the server would fail converting the literal.
bool FitsLatin1(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t codePoint = 0;
        offset += DecodeUtf8(text, offset, codePoint);
        if (codePoint > 0xFF) return false;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    return true;
}

std::string QuotedText(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    for (const char c : text) {
        result += c;
        if (c == '\'') result += '\'';
    }
    return result;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "-" then digits with at most one "." between digits; at most 18 digits,
// and for a scaled column (a BCD field's size is its scale) at most 18 once
// its integer part is scaled: the server scales the number to the column's
// scale to compare, and past 18 digits that overflows and fails the select.
bool IsFilterNumber(std::string_view text, const FilterColumn& column) {
    std::size_t index = 0;
    if (index < text.size() && text[index] == '-') ++index;
    int digits = 0;
    int integerDigits = 0;
    bool point = false;
    bool digitBefore = false;
    for (; index < text.size(); ++index) {
        const char c = text[index];
        if (IsAsciiDigit(c)) {
            ++digits;
            if (!point) ++integerDigits;
            digitBefore = true;
        } else if (c == '.' && !point) {
            point = true;
            if (index + 1 >= text.size() || !IsAsciiDigit(text[index + 1])) return false;
        } else {
            return false;
        }
    }
    const int scale = column.type == FieldType::BCD ? std::max(column.size, 0) : 0;
    return digitBefore && digits <= 18 && integerDigits + scale <= 18;
}

// Reads up to maxDigits digits (at least one) as a number.
bool ReadNumber(std::string_view& text, int maxDigits, int& value) {
    int count = 0;
    value = 0;
    while (!text.empty() && IsAsciiDigit(text.front()) && count < maxDigits) {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
        ++count;
    }
    return count > 0 && (text.empty() || !IsAsciiDigit(text.front()));
}

bool Skip(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool ValidDate(int year, int month, int day) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    return day <= days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

std::string TwoDigits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// "d/m/y" (a two-digit year below 70 is 20yy, else 19yy) or "yyyy-mm-dd".
bool ReadDate(std::string_view& text, std::string& iso) {
    int first = 0, month = 0, last = 0;
    const std::string_view start = text;
    int year = 0, day = 0;
    if (ReadNumber(text, 4, first) && start.size() - text.size() == 4 && Skip(text, '-')) {
        if (!ReadNumber(text, 2, month) || !Skip(text, '-') || !ReadNumber(text, 2, last))
            return false;
        year = first;
        day = last;
    } else {
        text = start;
        if (!ReadNumber(text, 2, first) || !Skip(text, '/') || !ReadNumber(text, 2, month) ||
            !Skip(text, '/'))
            return false;
        const std::size_t before = text.size();
        if (!ReadNumber(text, 4, last)) return false;
        const std::size_t yearDigits = before - text.size();
        if (yearDigits == 2)
            year = last < 70 ? 2000 + last : 1900 + last;
        else if (yearDigits == 4)
            year = last;
        else
            return false;
        day = first;
    }
    if (!ValidDate(year, month, day)) return false;
    const std::string yearText = std::to_string(year);
    iso = std::string(4 - yearText.size(), '0') + yearText + "-" + TwoDigits(month) + "-" +
          TwoDigits(day);
    return true;
}

// "h:n" or "h:n:s".
bool ReadTime(std::string_view& text, std::string& iso) {
    int hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, 2, hour) || !Skip(text, ':') || !ReadNumber(text, 2, minute))
        return false;
    if (Skip(text, ':') && !ReadNumber(text, 2, second)) return false;
    if (hour > 23 || minute > 59 || second > 59) return false;
    iso = TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
    return true;
}

// The value as an ISO literal of the column's type; nothing when it is none.
bool DateLiteral(FieldType type, std::string_view value, std::string& literal) {
    std::string_view text = TrimBlanks(value);
    std::string date, time;
    bool ok = false;
    if (type == FieldType::Time) {
        ok = ReadTime(text, time);
        literal = time;
    } else {
        ok = ReadDate(text, date);
        literal = date;
        if (ok && type == FieldType::DateTime && Skip(text, ' ')) {
            while (Skip(text, ' ')) {
            }
            ok = ReadTime(text, time);
            literal += " " + time;
        }
    }
    if (!ok || !text.empty()) return false;
    literal = "'" + literal + "'";
    return true;
}

// A value between double quotes is taken as it stands ("" for a quote):
// while separators and ranges are rewritten, each quoted span waits
// outside the text, a marker "\x01<index>\x02" in its place. A quote left
// open runs to the end.
constexpr char kQuote = '"';
constexpr char kMarkStart = '\x01';
constexpr char kMarkEnd = '\x02';

std::size_t QuotedSpanEnd(std::string_view text, std::size_t start) {
    std::size_t index = start + 1;
    while (index < text.size()) {
        if (text[index] != kQuote) {
            ++index;
        } else if (index + 1 < text.size() && text[index + 1] == kQuote) {
            index += 2;
        } else {
            return index + 1;
        }
    }
    return text.size();
}

std::string SetQuotedSpansAside(std::string_view text, std::vector<std::string>& spans) {
    std::string result;
    for (std::size_t index = 0; index < text.size();) {
        if (text[index] != kQuote) {
            result += text[index++];
            continue;
        }
        const std::size_t end = QuotedSpanEnd(text, index);
        result += kMarkStart + std::to_string(spans.size()) + kMarkEnd;
        spans.emplace_back(text.substr(index, end - index));
        index = end;
    }
    return result;
}

std::string PutQuotedSpansBack(std::string_view text, const std::vector<std::string>& spans) {
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const std::size_t end = text[index] == kMarkStart ? text.find(kMarkEnd, index) : std::string_view::npos;
        if (end == std::string_view::npos) {
            result += text[index];
            continue;
        }
        result += spans[std::stoul(std::string(text.substr(index + 1, end - index - 1)))];
        index = end;
    }
    return result;
}

// Step 2 of the translation: "," is "|", "*" is "&", and each range "a..b"
// becomes ">=a&<=b"; quoted values are left alone.
// The marker bytes cannot be typed as text: one read from the filter would
// be taken for a marker and point past the spans.
std::string RewriteSeparatorsAndRanges(std::string_view filter) {
    constexpr char kMarks[] = {kMarkStart, kMarkEnd, '\0'};
    if (filter.find_first_of(kMarks) != std::string_view::npos) Refuse();
    std::vector<std::string> spans;
    std::string text = SetQuotedSpansAside(filter, spans);
    for (char& c : text) {
        if (c == ',') c = '|';
        if (c == '*') c = '&';
    }
    // Built in one pass: what lies before a range is final once the range is
    // written, but for the range's own start, which the search for the
    // separator before it may find inside the range written last (a "<="
    // or the "&" of ">=a&<="): never more than a few characters back.
    std::string built;
    std::string_view rest = text;
    for (std::size_t dots; (dots = rest.find("..")) != std::string_view::npos;) {
        std::string before;
        const std::size_t separator = rest.find_last_of("&|", dots == 0 ? std::string_view::npos : dots - 1);
        if (dots != 0 && separator != std::string_view::npos) {
            built.append(rest.substr(0, separator + 1));
            before = rest.substr(separator + 1, dots - separator - 1);
        } else if (built.empty()) {
            before = rest.substr(0, dots);
        } else {
            const std::size_t builtSeparator = built.find_last_of("&|");
            const std::size_t start = builtSeparator == std::string::npos ? 0 : builtSeparator + 1;
            before = built.substr(start) + std::string(rest.substr(0, dots));
            built.resize(start);
        }
        if (!before.empty()) built += ">=" + before + "&";
        built += "<=";
        rest = rest.substr(dots + 2);
    }
    built.append(rest);
    text = std::move(built);
    return PutQuotedSpansBack(text, spans);
}

const std::string_view kNotLikeMark = "\xC2\xBF";  // "¿"

bool IsOperatorChar(char c) {
    return c == '<' || c == '=' || c == '>';
}

bool ValidOperator(std::string_view op) {
    return op.empty() || op == "<" || op == ">" || op == "=" || op == "<=" || op == ">=" ||
           op == "<>";
}

// One condition on the column, between joiners: the user's operator and
// one value, rendered for both forms.
struct Term {
    std::string joiner;  // "", " and ", " or "
    std::string op;      // as the user typed it
    bool hasValue = false;
    bool plainColumn = false;  // not through the collated form
    std::string sql;           // what follows the column
    std::string client;
};

class Translator {
public:
    Translator(const FilterColumn& column, bool ignoreCase)
        : column_(column),
          kind_(KindOf(column.type)),
          collate_(column.firebird && ignoreCase && !column.codigo) {
        terms_.emplace_back();
    }

    void Scan(std::string_view text) {
        bool afterMark = false;  // the previous character was <, =, >, ? or ¿
        for (std::size_t index = 0; index < text.size(); ++index) {
            const bool notLikeMark = text.substr(index, 2) == kNotLikeMark;
            const char c = text[index];
            const bool blankAsWildcard = c == ' ' && !open_ && (index == 0 || !afterMark);
            afterMark = notLikeMark || c == '?' || IsOperatorChar(c);
            if (c == kQuote) {
                const std::size_t end = QuotedSpanEnd(text, index);
                const std::size_t closing = end > index + 1 && text[end - 1] == kQuote ? end - 1 : end;
                for (std::size_t inner = index + 1; inner < closing; ++inner) {
                    ValueChar(text.substr(inner, 1));
                    if (text[inner] == kQuote) ++inner;
                }
                if (!open_) StartValue();
                index = end - 1;
                afterMark = false;
            } else if (notLikeMark) {
                CloseValue();
                if (notLike_) {
                    ValueChar(text.substr(index, 2));
                } else {
                    notLike_ = true;
                }
                ++index;
            } else if (c == '?' || blankAsWildcard) {
                CloseValue();
                if (wildcard_)
                    ValueChar(text.substr(index, 1));
                else
                    wildcard_ = true;
            } else if (c == '&' || c == '|') {
                CloseValue();
                EndTerm();
                terms_.emplace_back();
                terms_.back().joiner = c == '&' ? " and " : " or ";
            } else if (IsOperatorChar(c)) {
                CloseValue();
                if (Current().hasValue) Refuse();
                Current().op += c;
                operatorGiven_ = true;
            } else {
                ValueChar(text.substr(index, 1));
            }
        }
        CloseValue();
        EndTerm();
    }

    std::string Result(std::string_view columnSQL) const {
        const std::string collated =
            collate_ ? CollatedColumn(column_, columnSQL) : std::string(columnSQL);
        std::string result;
        for (const Term& term : terms_) {
            result += term.joiner;
            if (column_.firebird) {
                result += term.plainColumn ? std::string(columnSQL) : collated;
                result += term.sql;
            } else {
                result += "[" + std::string(columnSQL) + "]" + term.client;
            }
        }
        return result;
    }

private:
    Term& Current() { return terms_.back(); }

    void ValueChar(std::string_view c) {
        if (!open_) StartValue();
        value_ += c;
    }

    void StartValue() {
        Term& term = Current();
        if (term.hasValue || !ValidOperator(term.op)) Refuse();
        percent_ = wildcard_ || notLike_;
        like_ = percent_ || (!operatorGiven_ && kind_ == ValueKind::Text);
        if (!operatorGiven_) {
            if (wildcard_ || (!notLike_ && kind_ == ValueKind::Text))
                defaultOp_ = " LIKE ";
            else if (notLike_)
                defaultOp_ = " NOT LIKE ";
            else
                defaultOp_ = "=";
        } else {
            defaultOp_.clear();
        }
        // A pattern compared with "=" or "<" to a number or a date fails
        // when the row is read.
        if (percent_ && operatorGiven_ && kind_ != ValueKind::Text) Refuse();
        wildcard_ = notLike_ = operatorGiven_ = false;
        open_ = true;
        value_.clear();
    }

    void CloseValue() {
        if (!open_) return;
        open_ = false;
        Term& term = Current();
        term.hasValue = true;
        const std::string head = term.op + defaultOp_;
        const std::string quote = percent_ ? "'%" : "'";
        const std::string tail = like_ ? "%'" : "'";
        const bool quoted = like_ || kind_ != ValueKind::Numeric;
        term.client =
            head + (quoted ? quote + QuotedText(value_) + tail : std::string(TrimBlanks(value_)));
        // Two single quotes ask for an empty column.
        if (!percent_ && value_ == "''" && (term.op.empty() || term.op == "=" || term.op == "<>")) {
            term.client = head + (quoted ? quote + value_ + tail : value_);
            term.sql = term.op == "<>" ? " IS NOT NULL" : " IS NULL";
            term.plainColumn = true;
            return;
        }
        if (!quoted) {
            const std::string_view number = TrimBlanks(value_);
            if (!IsFilterNumber(number, column_)) Refuse();
            term.sql = head + std::string(number);
            return;
        }
        if (kind_ == ValueKind::Date && !like_) {
            std::string literal;
            if (!DateLiteral(column_.type, value_, literal)) Refuse();
            term.sql = head + literal;
            return;
        }
        // A number or a date is matched as its text in ASCII: a pattern
        // with any other character cannot match and the server refuses it.
        if (kind_ != ValueKind::Text && !IsAscii(value_)) Refuse();
        const std::string literal = quote + QuotedText(value_) + tail;
        if (collate_ && column_.multiByte) {
            term.sql = head + EnyeApart(literal);
            return;
        }
        term.sql = head + literal;
        term.plainColumn = !FitsLatin1(value_);
    }

    void EndTerm() {
        if (!Current().hasValue) Refuse();
    }

    const FilterColumn& column_;
    const ValueKind kind_;
    const bool collate_;
    std::vector<Term> terms_;
    // Marks set by the characters before a value, cleared when it starts.
    bool wildcard_ = false;
    bool notLike_ = false;
    bool operatorGiven_ = false;
    // The open value.
    bool open_ = false;
    bool percent_ = false;  // opened with "'%"
    bool like_ = false;     // closed with "%'"
    std::string defaultOp_;
    std::string value_;
};

// Whether the table column behind a field of a Firebird dataset has a
// character set of more than one byte a character. An expression, or a
// dataset not prepared or without an active transaction, counts as one.
bool MultiByteColumn(const DataSet& dataSet, const Field& field) {
    auto* fb = const_cast<FbDataSet*>(dynamic_cast<const FbDataSet*>(&dataSet));
    if (fb == nullptr || !fb->Prepared()) return false;
    FbTransaction* transaction = fb->Transaction();
    if (transaction == nullptr || !transaction->Active() || fb->Database() == nullptr) return false;
    FbStatement& select = fb->SelectStatement();
    for (int i = 0; i < select.FieldCount(); ++i) {
        const FbFieldInfo& info = select.Fields(i).Info();
        if (info.Name != field.FieldName()) continue;
        if (info.RelationName.empty() || info.FieldName.empty()) return false;
        FbStatement& charSet = fb->Database()->KeptStatement(
            "select cs.RDB$BYTES_PER_CHARACTER from RDB$RELATION_FIELDS rf join RDB$FIELDS f on "
            "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE join RDB$CHARACTER_SETS cs on "
            "cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID where rf.RDB$RELATION_NAME = ? and "
            "rf.RDB$FIELD_NAME = ?");
        charSet.SetTransaction(transaction);
        FbCursorCloser closer(charSet);
        charSet.Params(0).SetValue(Variant(info.RelationName));
        charSet.Params(1).SetValue(Variant(info.FieldName));
        charSet.ExecQuery();
        return !charSet.Eof() && !charSet.Fields(0).IsNull() && charSet.Fields(0).AsInteger() > 1;
    }
    return false;
}

}  // namespace

FilterColumn FilterColumnOf(const DataSet& dataSet, const std::string& fieldName) {
    FilterColumn column;
    column.firebird = dynamic_cast<const SQLFilteredDataSet*>(&dataSet) != nullptr;
    if (const Field* field = dataSet.FindField(fieldName)) {
        column.type = field->DataType();
        column.size = field->Size;
        const auto* marked = dynamic_cast<const CodeMarkedField*>(field);
        column.codigo = marked && marked->Codigo();
        if (column.firebird && (column.type == FieldType::String || column.type == FieldType::Memo))
            column.multiByte = MultiByteColumn(dataSet, *field);
    }
    return column;
}

std::string FiltroToSQL(const FilterColumn& column, std::string_view columnSQL,
                        std::string_view filter, bool ignoreCase) {
    // Only registered variables: an "@" typed in an e-mail address stays.
    const std::string text = ReplaceVariables(filter, UnknownVariable::Keep);
    if (text.empty()) return {};
    Translator translator(column, ignoreCase);
    translator.Scan(RewriteSeparatorsAndRanges(text));
    return translator.Result(columnSQL);
}

std::string FiltroToSQL(const DataSet& dataSet, const std::string& fieldName,
                        std::string_view columnSQL, std::string_view filter, bool ignoreCase) {
    return FiltroToSQL(FilterColumnOf(dataSet, fieldName), columnSQL, filter, ignoreCase);
}

std::string FiltroValoresIguales(const std::vector<std::string>& values) {
    std::string filter;
    for (const std::string& value : values) {
        // Outside quotes these would be read as syntax; an empty value as
        // no value at all.
        const bool quote = value.empty() || value.find_first_of(",*&|<=>?\"' ") != std::string::npos ||
                           value.find("..") != std::string::npos ||
                           value.find(kNotLikeMark) != std::string::npos;
        if (!filter.empty()) filter += '|';
        filter += '=';
        if (!quote) {
            filter += value;
            continue;
        }
        filter += kQuote;
        for (char c : value) {
            if (c == kQuote) filter += kQuote;
            filter += c;
        }
        filter += kQuote;
    }
    return filter;
}

}  // namespace zor
