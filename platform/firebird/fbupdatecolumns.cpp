#include "fbupdatecolumns.h"

#include <vector>

#include "fbsqlparams.h"
#include "utf8.h"

namespace zor {

namespace {

enum class TokenKind { Space, Word, QuotedName, Literal, Param, Other };

struct Token {
    TokenKind Kind;
    std::size_t Begin;
    std::size_t End;
    std::string Name;  // a parameter's name
};

// Comments count as space, so "A.NOMBRE /* x */ = :NOMBRE" still reads as
// a plain assignment.
std::vector<Token> Tokens(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t end = i + 1;
        TokenKind kind = TokenKind::Other;
        std::string name;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            kind = TokenKind::Space;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            kind = TokenKind::Space;
            end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            kind = TokenKind::Space;
            end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '\'') {
            kind = TokenKind::Literal;
            end = SkipSqlQuoted(sql, i, c);
        } else if (c == '"') {
            kind = TokenKind::QuotedName;
            end = SkipSqlQuoted(sql, i, c);
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == '"') {
            kind = TokenKind::Param;
            end = SkipSqlQuoted(sql, i + 1, '"');
            for (std::size_t k = i + 2; k + 1 < end; ++k) {
                name += sql[k];
                if (sql[k] == '"') ++k;
            }
        } else if (c == ':' && i + 1 < sql.size() && IsSqlNameChar(sql[i + 1])) {
            kind = TokenKind::Param;
            while (end < sql.size() && IsSqlNameChar(sql[end])) ++end;
            name = std::string(sql.substr(i + 1, end - i - 1));
        } else if (IsSqlNameChar(c)) {
            kind = TokenKind::Word;
            while (end < sql.size() && IsSqlNameChar(sql[end])) ++end;
        }
        if (kind == TokenKind::Space && !tokens.empty() && tokens.back().Kind == TokenKind::Space)
            tokens.back().End = end;
        else
            tokens.push_back({kind, i, end, std::move(name)});
        i = end;
    }
    return tokens;
}

bool IsWord(std::string_view sql, const Token& token, std::string_view word) {
    return token.Kind == TokenKind::Word && Utf8SameText(sql.substr(token.Begin, token.End - token.Begin), word);
}

bool IsOther(std::string_view sql, const Token& token, char c) {
    return token.Kind == TokenKind::Other && sql[token.Begin] == c;
}

bool IsName(const Token& token) { return token.Kind == TokenKind::Word || token.Kind == TokenKind::QuotedName; }

// What may follow the assignments of an UPDATE.
bool EndsAssignments(std::string_view sql, const Token& token) {
    for (const char* word : {"WHERE", "RETURNING", "PLAN", "ORDER", "ROWS"})
        if (IsWord(sql, token, word)) return true;
    return false;
}

}  // namespace

std::string KeepUnchangedColumns(std::string_view sql,
                                 const std::function<bool(const std::string& name)>& unchanged) {
    const std::vector<Token> all = Tokens(sql);
    std::vector<const Token*> tokens;  // without the space
    for (const Token& token : all)
        if (token.Kind != TokenKind::Space) tokens.push_back(&token);
    if (tokens.empty() || !IsWord(sql, *tokens[0], "UPDATE")) return std::string(sql);

    std::size_t at = 1;
    int depth = 0;
    for (; at < tokens.size(); ++at) {
        if (IsOther(sql, *tokens[at], '(')) ++depth;
        if (IsOther(sql, *tokens[at], ')')) --depth;
        if (depth == 0 && IsWord(sql, *tokens[at], "SET")) break;
    }
    if (at == tokens.size()) return std::string(sql);

    // Each assignment: its tokens between SET or a comma and the next comma
    // or the end of the list, at the outer level of parentheses.
    struct Replacement {
        const Token* Param;
        std::size_t ColumnBegin;
        std::size_t ColumnEnd;
    };
    std::vector<Replacement> replacements;
    std::vector<const Token*> assignment;
    const auto judge = [&] {
        const std::size_t n = assignment.size();
        const bool plainColumn = (n == 3 && IsName(*assignment[0])) ||
                                 (n == 5 && IsName(*assignment[0]) && IsOther(sql, *assignment[1], '.') &&
                                  IsName(*assignment[2]));
        if (plainColumn && IsOther(sql, *assignment[n - 2], '=') && assignment[n - 1]->Kind == TokenKind::Param &&
            unchanged(assignment[n - 1]->Name))
            replacements.push_back({assignment[n - 1], assignment[0]->Begin, assignment[n - 3]->End});
        assignment.clear();
    };
    depth = 0;
    for (++at; at < tokens.size(); ++at) {
        const Token& token = *tokens[at];
        if (depth == 0 && EndsAssignments(sql, token)) break;
        if (IsOther(sql, token, '(')) ++depth;
        if (IsOther(sql, token, ')')) --depth;
        if (depth == 0 && IsOther(sql, token, ',')) {
            judge();
            continue;
        }
        assignment.push_back(&token);
    }
    judge();

    std::string result;
    std::size_t copied = 0;
    for (const Replacement& replacement : replacements) {
        result.append(sql.substr(copied, replacement.Param->Begin - copied));
        result.append(sql.substr(replacement.ColumnBegin, replacement.ColumnEnd - replacement.ColumnBegin));
        copied = replacement.Param->End;
    }
    result.append(sql.substr(copied));
    return result;
}

}  // namespace zor
