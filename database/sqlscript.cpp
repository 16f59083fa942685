#include "database/sqlscript.h"

#include <cctype>

#include "platform/core/exception.h"

namespace zor {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool StartsWithWordCaseless(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return text.size() == word.size() || IsBlank(text[word.size()]);
}

// "SET TERM <new>" (the old terminator is already cut off): the new one, or
// empty when the statement is something else.
std::string NewTerminator(std::string_view statement) {
    if (!StartsWithWordCaseless(statement, "SET")) return {};
    std::string_view rest = Trimmed(statement.substr(3));
    if (!StartsWithWordCaseless(rest, "TERM")) return {};
    return std::string(Trimmed(rest.substr(4)));
}

}  // namespace

std::vector<ScriptStatement> SplitScript(std::string_view script) {
    std::vector<ScriptStatement> statements;
    std::string terminator = ";";
    size_t start = 0;  // where the current statement's text begins
    int line = 1;
    int startLine = 1;
    bool inStatement = false;

    auto openedAt = [&](size_t from, int fromLine, size_t closeAt, const char* what) {
        if (closeAt == std::string_view::npos) {
            throw Exception(std::string(what) + " sin cerrar en la línea " +
                            std::to_string(fromLine) + " del script.");
        }
        for (size_t i = from; i < closeAt; ++i) line += script[i] == '\n';
    };

    size_t pos = 0;
    while (pos < script.size()) {
        char c = script[pos];
        if (!inStatement && !IsBlank(c)) {
            inStatement = true;
            start = pos;
            startLine = line;
        }
        if (c == '\n') {
            ++line;
            ++pos;
        } else if (c == '-' && script.substr(pos, 2) == "--") {
            size_t end = script.find('\n', pos);
            if (end == std::string_view::npos) end = script.size();
            if (start == pos) inStatement = false;  // a comment alone starts nothing
            pos = end;
        } else if (c == '/' && script.substr(pos, 2) == "/*") {
            size_t end = script.find("*/", pos + 2);
            openedAt(pos, line, end, "Comentario");
            if (start == pos) inStatement = false;
            pos = end + 2;
        } else if (c == '\'' || c == '"') {
            // A doubled quote inside reads as two adjacent literals: same result.
            size_t end = script.find(c, pos + 1);
            openedAt(pos, line, end, c == '\'' ? "Literal" : "Identificador");
            pos = end + 1;
        } else if (script.substr(pos, terminator.size()) == terminator) {
            size_t after = pos + terminator.size();
            std::string_view text = Trimmed(script.substr(start, pos - start));
            std::string changed = inStatement ? NewTerminator(text) : std::string();
            if (!changed.empty()) {
                terminator = changed;
            } else if (inStatement && !text.empty()) {
                statements.push_back({std::string(text), startLine});
            }
            inStatement = false;
            pos = after;
        } else {
            ++pos;
        }
    }
    if (inStatement) {
        std::string_view text = Trimmed(script.substr(start));
        if (!text.empty()) statements.push_back({std::string(text), startLine});
    }
    return statements;
}

}  // namespace zor
