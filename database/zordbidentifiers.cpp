#include "zordbidentifiers.h"

#include "utf8.h"

namespace zor {

namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool IsQuoted(std::string_view name) { return name.size() >= 2 && name.front() == '"' && name.back() == '"'; }

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ConnectionParts SplitConnectionString(std::string_view connection) {
    ConnectionParts parts;
    const std::size_t colon = connection.find(':');
    // Position from 1 greater than 2: index 2 or more.
    if (colon != std::string_view::npos && colon >= 2) {
        parts.Host = connection.substr(0, colon);
        parts.Path = connection.substr(colon + 1);
    } else {
        parts.Host = "localhost";
        parts.Path = connection;
        parts.Local = true;
    }
    const std::size_t slash = parts.Host.find('/');
    if (slash != std::string::npos) {
        parts.Port = parts.Host.substr(slash + 1);
        parts.Host.erase(slash);
    } else {
        parts.Port = kDefaultFirebirdService;
    }
    std::size_t split = parts.Path.rfind('/');
    if (split == std::string::npos) split = parts.Path.rfind('\\');
    if (split == std::string::npos) {
        parts.Folder = std::string(1, '.');  // not = ".": GCC 12 -O2 warns falsely (-Wrestrict)
        parts.FileName = parts.Path;
    } else {
        parts.Folder = parts.Path.substr(0, split);
        parts.FileName = parts.Path.substr(split + 1);
    }
    return parts;
}

std::string QuoteIdentifier(std::string_view name, bool caseSensitive, int /*unused*/) {
    const std::string_view text = Trimmed(name);
    if (text.empty() || IsQuoted(text)) return std::string(text);
    bool plain = true;
    for (std::size_t i = 0; i < text.size() && plain; ++i) {
        const char c = text[i];
        plain = c == '$' || c == '_' || IsUpper(c) || (!caseSensitive && IsLower(c)) || (i > 0 && IsDigit(c));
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
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return bare;
}

}  // namespace zor
