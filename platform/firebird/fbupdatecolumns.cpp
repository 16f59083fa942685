/*
 * Rewrites the text of an UPDATE by token positions, without building a syntax tree. Tokens cuts
 * the SQL into byte ranges, ReadUpdate drops the space and finds SET, ForEachAssignment splits the
 * list at its outer commas, and AsPlainAssignment picks out the simple form the two public
 * functions act on. KeepUnchangedColumns then replaces parameters inside the list, while
 * GuardWrittenColumns leaves the list alone and extends the WHERE clause. Tokens hold offsets and
 * not text, so every helper must be given the same SQL the tokens were read from.
 */
#include "platform/firebird/fbupdatecolumns.h"

#include <optional>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/firebird/fbsqlparams.h"

namespace zor {

namespace {

enum class TokenKind { Space, Word, QuotedName, Literal, Param, Other };

// Begin and End are a half-open byte range in the SQL: for a parameter Begin is at the colon, for
// a quoted name at the opening quote.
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
            // The line break itself is left for the next round, where it becomes space and joins
            // this token. A comment on the last line has no break and runs to the end of the text.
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
            // Stops before the closing quote and turns a doubled quote into one: for :"A""B" the
            // name is A"B. GuardWrittenColumns doubles the quotes again when it writes a name
            // back.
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
        // Neighbouring blanks and comments become one Space token, its end moved forward.
        if (kind == TokenKind::Space && !tokens.empty() && tokens.back().Kind == TokenKind::Space)
            tokens.back().End = end;
        else
            tokens.push_back({kind, i, end, std::move(name)});
        i = end;
    }
    return tokens;
}

// A quoted name is a different kind of token, so a column called "SET" or "ORDER" in quotes is not
// taken for the keyword.
bool IsWord(std::string_view sql, const Token& token, std::string_view word) {
    return token.Kind == TokenKind::Word && Utf8SameText(sql.substr(token.Begin, token.End - token.Begin), word);
}

// Other tokens are one character long, so comparing the first byte is enough; an operator such as
// "||" arrives as two tokens.
bool IsOther(std::string_view sql, const Token& token, char c) {
    return token.Kind == TokenKind::Other && sql[token.Begin] == c;
}

bool IsName(const Token& token) { return token.Kind == TokenKind::Word || token.Kind == TokenKind::QuotedName; }

// What may follow the assignments of an UPDATE.
bool EndsAssignments(std::string_view sql, const Token& token) {
    // Looks at the word alone, not at the parentheses around it; the caller must ask only at depth
    // 0, or the WHERE of a subselect would end the list.
    for (const char* word : {"WHERE", "RETURNING", "PLAN", "ORDER", "ROWS"})
        if (IsWord(sql, token, word)) return true;
    return false;
}

// The tokens of an UPDATE without the space, and where its assignment list
// begins (just past SET); npos when the text is no UPDATE ... SET.
struct UpdateTokens {
    // Owns the tokens the pointers in Tokens refer to. Moving the struct keeps them valid, as a
    // moved vector keeps its elements in place; a copy would still point into the original, and
    // adding to All could leave them dangling.
    std::vector<Token> All;
    std::vector<const Token*> Tokens;
    std::size_t FirstAssignment = std::string_view::npos;
};

// FirstAssignment is an index into Tokens, not a byte offset: "UPDATE T SET A = :A" gives 3. The
// pointers are taken after All is complete, since a growing vector would move its elements.
UpdateTokens ReadUpdate(std::string_view sql) {
    UpdateTokens update;
    update.All = Tokens(sql);
    for (const Token& token : update.All)
        if (token.Kind != TokenKind::Space) update.Tokens.push_back(&token);
    const std::vector<const Token*>& tokens = update.Tokens;
    if (tokens.empty() || !IsWord(sql, *tokens[0], "UPDATE")) return update;
    int depth = 0;
    for (std::size_t at = 1; at < tokens.size(); ++at) {
        if (IsOther(sql, *tokens[at], '(')) ++depth;
        if (IsOther(sql, *tokens[at], ')')) --depth;
        // A SET inside parentheses is passed over; the first one at the outer level opens the
        // list.
        if (depth == 0 && IsWord(sql, *tokens[at], "SET")) {
            update.FirstAssignment = at + 1;
            break;
        }
    }
    return update;
}

// A plain assignment "column = :parameter" (the column may be qualified):
// its column's text and its parameter; none for anything else.
struct PlainAssignment {
    std::size_t ColumnBegin;
    std::size_t ColumnEnd;
    const Token* Param;
};

// Accepts three tokens ("NOMBRE = :NOMBRE") or five ("A.NOMBRE = :NOMBRE"), counted without space.
// The size test comes first in the condition below, so n - 2 is not computed for an empty
// assignment, where it would wrap around.
std::optional<PlainAssignment> AsPlainAssignment(std::string_view sql, const std::vector<const Token*>& assignment) {
    const std::size_t n = assignment.size();
    const bool plainColumn =
        (n == 3 && IsName(*assignment[0])) ||
        (n == 5 && IsName(*assignment[0]) && IsOther(sql, *assignment[1], '.') && IsName(*assignment[2]));
    if (!plainColumn || !IsOther(sql, *assignment[n - 2], '=') || assignment[n - 1]->Kind != TokenKind::Param)
        return std::nullopt;
    // The column's last token is at n - 3: index 0 of three tokens, index 2 of five. Param points
    // into the caller's UpdateTokens and is valid as long as that lives.
    return PlainAssignment{assignment[0]->Begin, assignment[n - 3]->End, assignment[n - 1]};
}

// Hands over each assignment of the list (its tokens between SET or a comma
// and the next comma or the end of the list, at the outer level of
// parentheses) and returns the index of the token that ended the list.
std::size_t ForEachAssignment(std::string_view sql, const UpdateTokens& update,
                              const std::function<void(const std::vector<const Token*>&)>& each) {
    const std::vector<const Token*>& tokens = update.Tokens;
    std::vector<const Token*> assignment;
    std::size_t at = update.FirstAssignment;
    int depth = 0;
    for (; at < tokens.size(); ++at) {
        const Token& token = *tokens[at];
        // Tested before the token is stored, so the returned index is that of the ending word
        // itself, or tokens.size() when the list runs to the end of the text.
        if (depth == 0 && EndsAssignments(sql, token)) break;
        if (IsOther(sql, token, '(')) ++depth;
        if (IsOther(sql, token, ')')) --depth;
        // The comma in "COALESCE(A, B)" is at depth 1 and stays part of its assignment.
        if (depth == 0 && IsOther(sql, token, ',')) {
            each(assignment);
            assignment.clear();
            continue;
        }
        assignment.push_back(&token);
    }
    // The last assignment has no comma after it. An empty list hands over an empty vector, which
    // AsPlainAssignment turns down.
    each(assignment);
    return at;
}

}  // namespace

std::string GuardWrittenColumns(std::string_view sql, const std::function<bool(const std::string& name)>& guarded) {
    const UpdateTokens update = ReadUpdate(sql);
    const std::vector<const Token*>& tokens = update.Tokens;
    if (update.FirstAssignment == std::string_view::npos) return std::string(sql);

    std::string conditions;
    const std::size_t at = ForEachAssignment(sql, update, [&](const std::vector<const Token*>& assignment) {
        const std::optional<PlainAssignment> plain = AsPlainAssignment(sql, assignment);
        if (!plain) return;
        const std::string& name = plain->Param->Name;
        const std::string upper = Utf8UpperCase(name);
        // A parameter that already carries an old value gets no condition. The prefix is tested in
        // upper case, but guarded receives the name as the statement writes it.
        if (upper.rfind("OLD_", 0) == 0 || !guarded(name)) return;
        // NEW_PRECIO and PRECIO both give OLD_PRECIO; beyond the prefix the name keeps its own
        // letter case.
        std::string old = "OLD_" + (upper.rfind("NEW_", 0) == 0 ? name.substr(4) : name);
        // The character after the colon tells whether the parameter was quoted; the new one is
        // then quoted too, so :"A""B" becomes :"OLD_A""B".
        if (sql[plain->Param->Begin + 1] == '"') {
            std::string quoted = "\"";
            for (char c : old) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            old = quoted + "\"";
        }
        // "A.PRECIO = :NEW_PRECIO" adds " and A.PRECIO is not distinct from :OLD_PRECIO". That
        // comparison holds for two NULLs, where "=" would be unknown and the row would not be
        // written.
        conditions += " and " + std::string(sql.substr(plain->ColumnBegin, plain->ColumnEnd - plain->ColumnBegin)) +
                      " is not distinct from :" + old;
    });
    // The index is checked against the size before the token is read. A list ended by another
    // word, such as RETURNING, also leaves the text as it is.
    if (conditions.empty() || at == tokens.size() || !IsWord(sql, *tokens[at], "WHERE")) return std::string(sql);

    // The WHERE clause runs to what may follow it at the outer level.
    const std::size_t whereEnd = tokens[at]->End;
    std::size_t clauseEnd = sql.size();
    int depth = 0;
    for (std::size_t next = at + 1; next < tokens.size(); ++next) {
        const Token& token = *tokens[next];
        if (IsOther(sql, token, '(')) ++depth;
        if (IsOther(sql, token, ')')) --depth;
        if (depth == 0 && (IsWord(sql, token, "RETURNING") || IsWord(sql, token, "PLAN") ||
                           IsWord(sql, token, "ORDER") || IsWord(sql, token, "ROWS"))) {
            clauseEnd = token.Begin;
            break;
        }
    }
    // On a line of its own: the clause may end in a "--" comment.
    std::string result(sql.substr(0, whereEnd));
    // AND binds tighter than OR: without the parentheses, "A = 1 or B = 2" would take the added
    // conditions for its second half alone.
    result += " (";
    result.append(sql.substr(whereEnd, clauseEnd - whereEnd));
    result += "\n)" + conditions;
    // The blank before the next clause went inside the parentheses with the condition, so a new
    // one must keep the last parameter's name apart from a word such as RETURNING.
    if (clauseEnd < sql.size()) result += " ";
    result.append(sql.substr(clauseEnd));
    return result;
}

std::string KeepUnchangedColumns(std::string_view sql,
                                 const std::function<bool(const std::string& name)>& unchanged) {
    const UpdateTokens update = ReadUpdate(sql);
    if (update.FirstAssignment == std::string_view::npos) return std::string(sql);

    // Each assignment: its tokens between SET or a comma and the next comma
    // or the end of the list, at the outer level of parentheses.
    std::vector<PlainAssignment> replacements;
    ForEachAssignment(sql, update, [&](const std::vector<const Token*>& assignment) {
        const std::optional<PlainAssignment> plain = AsPlainAssignment(sql, assignment);
        // Copied by value; its Param still points into update, which outlives the loop below.
        if (plain && unchanged(plain->Param->Name)) replacements.push_back(*plain);
    });

    std::string result;
    std::size_t copied = 0;
    // The replacements are in text order because the list is walked from left to right, so copied
    // only moves forward. In "UPDATE T SET A = :A" the parameter covers bytes 17 to 19: bytes 0 to
    // 17 are copied, then "A", then what follows byte 19.
    for (const PlainAssignment& replacement : replacements) {
        result.append(sql.substr(copied, replacement.Param->Begin - copied));
        result.append(sql.substr(replacement.ColumnBegin, replacement.ColumnEnd - replacement.ColumnBegin));
        copied = replacement.Param->End;
    }
    result.append(sql.substr(copied));
    return result;
}

}  // namespace zor
