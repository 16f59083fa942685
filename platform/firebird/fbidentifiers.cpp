/*
 * Converts names between the form SQL needs and the form the metadata tables hold. QuoteIdentifier
 * and NormalizeIdentifier take names as a caller writes them, so they trim blanks and honour
 * quotes already there; QuoteStoredIdentifier takes the text literally, where blanks and quotes
 * belong to the name.
 */
#include "platform/firebird/fbidentifiers.h"

#include "platform/core/asciichars.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbreservedwords.h"

namespace zor {

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The length test keeps a lone double quote from passing as both the opening and the closing one.
bool IsQuoted(std::string_view name) { return name.size() >= 2 && name.front() == '"' && name.back() == '"'; }

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Lower-case letters are refused because SQL folds a bare name to upper case and would then look
// for another name.
bool IsPlainStored(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!(c == '$' || c == '_' || IsUpper(c) || (i > 0 && IsAsciiDigit(c)))) return false;
    }
    return true;
}

}  // namespace

std::string QuoteIdentifier(std::string_view name, bool caseSensitive, int /*unused*/) {
    const std::string_view text = Trimmed(name);
    if (text.empty() || IsQuoted(text)) return std::string(text);
    bool plain = true;
    for (std::size_t i = 0; i < text.size() && plain; ++i) {
        const char c = text[i];
        // A digit may not come first, so 2ND is quoted while ND2 stays bare. With caseSensitive,
        // Name is quoted; without it, it becomes NAME.
        plain = c == '$' || c == '_' || IsUpper(c) || (!caseSensitive && IsLower(c)) || (i > 0 && IsAsciiDigit(c));
    }
    if (plain) return Utf8UpperCase(text);
    // Doubling an inner quote keeps the SQL well-formed for any name.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string NormalizeIdentifier(std::string_view name) {
    const std::string_view text = Trimmed(name);
    if (!IsQuoted(text)) return Utf8UpperCase(text);
    std::string bare;
    const std::string_view inner = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        bare += inner[i];
        // Skips the second quote of a pair, so a""b inside the quotes yields a"b.
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return bare;
}

std::string QuoteStoredIdentifier(std::string_view stored) {
    // A reserved word ("ORDER", "YEAR") names a table or column only in
    // quotes; RDB$DB_KEY is the row key, which the statements name bare.
    const bool reserved = stored != "RDB$DB_KEY" && IsFbReservedWord(stored);
    // An empty name is not plain either and comes out as a bare pair of quotes.
    if (IsPlainStored(stored) && !reserved) return std::string(stored);
    std::string quoted = "\"";
    for (const char c : stored) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace zor
