/*
 * Walks once through an SQL text, copying quoted parts, remarks and plain characters as they stand
 * and putting "?" for each named parameter. Each "?" outside quotes and remarks has one entry in
 * Names. FbStatement::Prepare relies on that order to name its parameters by position.
 */
#include "platform/firebird/fbsqlparams.h"

namespace zor {

bool IsSqlNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

std::size_t SkipSqlQuoted(std::string_view sql, std::size_t at, char quote) {
    std::size_t i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            // In 'it''s' the quotes at 3 and 4 are skipped as a pair, and the one at 6 closes: the
            // result is 7.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

SqlWithPositionalParams ReplaceNamedParams(std::string_view sql) {
    SqlWithPositionalParams result;
    result.Sql.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        std::size_t end = i + 1;
        if (c == '\'' || c == '"') {
            end = SkipSqlQuoted(sql, i, c);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // The line break is left for the next turn, which copies it like any character.
            end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '?') {
            // The character itself is copied below.
            result.Names.emplace_back();
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == '"') {
            // :"Quoted Name": the name is the text inside, a doubled quote made single.
            end = SkipSqlQuoted(sql, i + 1, '"');
            std::string name;
            // Stops before the closing quote; :"a""b" gives the name a"b.
            for (std::size_t k = i + 2; k + 1 < end; ++k) {
                name += sql[k];
                if (sql[k] == '"') ++k;
            }
            result.Names.push_back(std::move(name));
            result.Sql += '?';
            i = end;
            continue;
        } else if (c == ':' && i + 1 < sql.size() && IsSqlNameChar(sql[i + 1])) {
            // "ID = :id)" becomes "ID = ?)" with the name "id".
            end = i + 1;
            while (end < sql.size() && IsSqlNameChar(sql[end])) ++end;
            result.Names.emplace_back(sql.substr(i + 1, end - i - 1));
            result.Sql += '?';
            i = end;
            continue;
        }
        result.Sql.append(sql.substr(i, end - i));
        i = end;
    }
    return result;
}

}  // namespace zor
