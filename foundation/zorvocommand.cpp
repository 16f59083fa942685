#include "foundation/zorvocommand.h"

#include <charconv>

#include "foundation/zortext.h"
#include "platform/core/conversionerror.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr char kQuote = '"';
constexpr char kSeparator = ';';
constexpr char kIdMark = '@';

// The value of a text IsInteger accepts: blanks or tabs, a sign, digits.
std::int32_t IntegerValue(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (text[start] == '+') ++start;
    std::int32_t value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

// Takes the next parameter off the front of rest. A quoted parameter ends at
// a quote followed by ";" (the ";" is taken with it) or by the end of the
// text. A stray quote inside it turns it back into raw text: cut at the
// first ";" when one was seen, else carried on unquoted; so is a quoted
// parameter the text ends in.
std::string TakeParameter(std::string_view& rest) {
    const std::size_t length = rest.size();
    std::string parameter;
    bool quoted = false;
    std::size_t firstSeparator = std::string_view::npos;
    auto cutAtFirstSeparator = [&] {
        parameter.assign(rest.substr(0, firstSeparator));
        rest.remove_prefix(firstSeparator + 1);
        return parameter;
    };
    for (std::size_t i = 0; i < length; ++i) {
        const char c = rest[i];
        if (i == 0 && c == kQuote) {
            quoted = true;
            continue;
        }
        if (!quoted) {
            if (c == kSeparator) {
                rest.remove_prefix(i + 1);
                return parameter;
            }
            parameter += c;
            continue;
        }
        if (c == kQuote) {
            if (i + 1 == length || rest[i + 1] == kSeparator) {
                rest.remove_prefix(std::min(i + 2, length));
                return parameter;
            }
            if (rest[i + 1] == kQuote) {
                parameter += kQuote;
                ++i;
                continue;
            }
            if (firstSeparator != std::string_view::npos) return cutAtFirstSeparator();
            parameter.assign(rest.substr(0, i + 1));
            quoted = false;
            continue;
        }
        if (c == kSeparator && firstSeparator == std::string_view::npos) firstSeparator = i;
        parameter += c;
    }
    if (quoted && firstSeparator != std::string_view::npos) return cutAtFirstSeparator();
    if (quoted) parameter.assign(rest.substr(1));
    rest = {};
    return parameter;
}

std::int32_t IdOf(const std::string& parameter) {
    if (!parameter.empty() && parameter[0] == kIdMark) {
        const std::string_view number = std::string_view(parameter).substr(1);
        if (!IsInteger(number))
            throw Exception(NoEsEnteroValido(number));
        return IntegerValue(number);
    }
    return IsInteger(parameter) ? IntegerValue(parameter) : -1;
}

}  // namespace

void TZorvoCommand::Clear() {
    Text.clear();
    Name.clear();
    Params.Clear();
    Id = -1;
}

void TZorvoCommand::Parse(std::string_view text, bool idAlways) {
    Text.assign(text);
    Params.Clear();
    Id = -1;
    const std::size_t colon = text.find(':');
    Name = Utf8UpperCase(text.substr(0, colon));
    if (colon == std::string_view::npos) return;
    std::string_view rest = text.substr(colon + 1);
    while (!rest.empty()) {
        std::string parameter = TakeParameter(rest);
        if (!rest.empty()) {
            Params.Add(std::move(parameter));
        } else if (idAlways) {
            Id = IdOf(parameter);
        } else if (!parameter.empty() && parameter[0] == kIdMark &&
                   IsInteger(std::string_view(parameter).substr(1))) {
            Id = IntegerValue(std::string_view(parameter).substr(1));
        } else {
            Params.Add(std::move(parameter));
        }
    }
}

void TZorvoCommand::Assign(const TZorvoCommand* source) {
    Clear();
    if (source == nullptr) return;
    Text = source->Text;
    Name = source->Name;
    Params = source->Params;
    Id = source->Id;
}

}  // namespace zor
