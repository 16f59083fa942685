/*
 * Splits the text of a SELECT into the grammar's tokens, one for each call of Execute. Init must
 * come first: it sets the parser that receives the token values, copies the text and goes back to
 * its start. Execute skips blanks and comments, picks the kind of token from the next one or two
 * characters, and leaves longer ones to scan methods that move the shared position past what they
 * took. Names and variables put an object in the parser's yylval, other multi-character tokens set
 * it to null, and single-character tokens leave it as it was.
 */
#include "database/selectlexer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "database/parserselect.h"
#include "database/selectgrammar.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

struct Keyword {
    // Must be in upper case: scanWord upper-cases what it read before the lookup, so an entry in
    // lower case would never match.
    std::string_view word;
    int token;
};

// Every word is reserved: a column or table with one of these names must be
// written in double quotes. CONCATENATE is the word form of "||".
constexpr Keyword kKeywords[] = {
    {"ABS", KW_ABS},
    {"ACOS", KW_ACOS},
    {"ALL", KW_ALL},
    {"ALTER", KW_ALTER},
    {"AND", KW_AND},
    {"AS", KW_AS},
    {"ASC", KW_ASC},
    {"ASCII_CHAR", KW_ASCII_CHAR},
    {"ASCII_VAL", KW_ASCII_VAL},
    {"ASIN", KW_ASIN},
    {"ATAN", KW_ATAN},
    {"ATAN2", KW_ATAN2},
    {"AVG", KW_AVG},
    {"BETWEEN", KW_BETWEEN},
    {"BIGINT", KW_BIGINT},
    {"BIN_AND", KW_BIN_AND},
    {"BIN_OR", KW_BIN_OR},
    {"BIN_SHL", KW_BIN_SHL},
    {"BIN_SHR", KW_BIN_SHR},
    {"BIN_XOR", KW_BIN_XOR},
    {"BIT_LENGTH", KW_BIT_LENGTH},
    {"BLOB", KW_BLOB},
    {"BOTH", KW_BOTH},
    {"BY", KW_BY},
    {"CASE", KW_CASE},
    {"CAST", KW_CAST},
    {"CEIL", KW_CEIL},
    {"CHAR", KW_CHAR},
    {"CHAR_LENGTH", KW_CHAR_LENGTH},
    {"CHARACTER", KW_CHARACTER},
    {"CHARACTER_LENGTH", KW_CHARACTER_LENGTH},
    {"COALESCE", KW_COALESCE},
    {"COLLATE", KW_COLLATE},
    {"COLUMN", KW_COLUMN},
    {"CONCATENATE", KW_CONCATENATE},
    {"CONTAINING", KW_CONTAINING},
    {"COS", KW_COS},
    {"COSH", KW_COSH},
    {"COT", KW_COT},
    {"COUNT", KW_COUNT},
    {"CROSS", KW_CROSS},
    {"CURRENT_CONNECTION", KW_CURRENT_CONNECTION},
    {"CURRENT_DATE", KW_CURRENT_DATE},
    {"CURRENT_ROLE", KW_CURRENT_ROLE},
    {"CURRENT_TIME", KW_CURRENT_TIME},
    {"CURRENT_TIMESTAMP", KW_CURRENT_TIMESTAMP},
    {"CURRENT_TRANSACTION", KW_CURRENT_TRANSACTION},
    {"CURRENT_USER", KW_CURRENT_USER},
    {"DATE", KW_DATE},
    {"DATEADD", KW_DATEADD},
    {"DATEDIFF", KW_DATEDIFF},
    {"DAY", KW_DAY},
    {"DB_KEY", KW_DB_KEY},
    {"DEC", KW_DEC},
    {"DECIMAL", KW_DECIMAL},
    {"DECODE", KW_DECODE},
    {"DELETING", KW_DELETING},
    {"DESC", KW_DESC},
    {"DISTINCT", KW_DISTINCT},
    {"DOUBLE", KW_DOUBLE},
    {"ELSE", KW_ELSE},
    {"END", KW_END},
    {"ESCAPE", KW_ESCAPE},
    {"EXISTS", KW_EXISTS},
    {"EXP", KW_EXP},
    {"EXTRACT", KW_EXTRACT},
    {"FIRST", KW_FIRST},
    {"FLOAT", KW_FLOAT},
    {"FLOOR", KW_FLOOR},
    {"FOR", KW_FOR},
    {"FROM", KW_FROM},
    {"FULL", KW_FULL},
    {"GDSCODE", KW_GDSCODE},
    {"GEN_ID", KW_GEN_ID},
    {"GEN_UUID", KW_GEN_UUID},
    {"GROUP", KW_GROUP},
    {"HASH", KW_HASH},
    {"HAVING", KW_HAVING},
    {"HOUR", KW_HOUR},
    {"IIF", KW_IIF},
    {"IN", KW_IN},
    {"INDEX", KW_INDEX},
    {"INNER", KW_INNER},
    {"INSERTING", KW_INSERTING},
    {"INT", KW_INT},
    {"INTEGER", KW_INTEGER},
    {"IS", KW_IS},
    {"JOIN", KW_JOIN},
    {"LAST", KW_LAST},
    {"LEADING", KW_LEADING},
    {"LEFT", KW_LEFT},
    {"LIKE", KW_LIKE},
    {"LIST", KW_LIST},
    {"LN", KW_LN},
    {"LOCK", KW_LOCK},
    {"LOG", KW_LOG},
    {"LOG10", KW_LOG10},
    {"LONG", KW_LONG},
    {"LOWER", KW_LOWER},
    {"LPAD", KW_LPAD},
    {"MAX", KW_MAX},
    {"MAXVALUE", KW_MAXVALUE},
    {"MERGE", KW_MERGE},
    {"MILLISECOND", KW_MILLISECOND},
    {"MIN", KW_MIN},
    {"MINUTE", KW_MINUTE},
    {"MINVALUE", KW_MINVALUE},
    {"MOD", KW_MOD},
    {"MONTH", KW_MONTH},
    {"NATIONAL", KW_NATIONAL},
    {"NATURAL", KW_NATURAL},
    {"NCHAR", KW_NCHAR},
    {"NEXT", KW_NEXT},
    {"NOT", KW_NOT},
    {"NULL", KW_NULL},
    {"NULLIF", KW_NULLIF},
    {"NULLS", KW_NULLS},
    {"NUMERIC", KW_NUMERIC},
    {"OCTET_LENGTH", KW_OCTET_LENGTH},
    {"OF", KW_OF},
    {"ON", KW_ON},
    {"OR", KW_OR},
    {"ORDER", KW_ORDER},
    {"OUTER", KW_OUTER},
    {"OVERLAY", KW_OVERLAY},
    {"PI", KW_PI},
    {"PLACING", KW_PLACING},
    {"PLAN", KW_PLAN},
    {"POSITION", KW_POSITION},
    {"POWER", KW_POWER},
    {"PRECISION", KW_PRECISION},
    {"RAND", KW_RAND},
    {"REAL", KW_REAL},
    {"RECURSIVE", KW_RECURSIVE},
    {"REPLACE", KW_REPLACE},
    {"REVERSE", KW_REVERSE},
    {"RIGHT", KW_RIGHT},
    {"ROUND", KW_ROUND},
    {"ROW_COUNT", KW_ROW_COUNT},
    {"ROWS", KW_ROWS},
    {"RPAD", KW_RPAD},
    {"SECOND", KW_SECOND},
    {"SEGMENT", KW_SEGMENT},
    {"SELECT", KW_SELECT},
    {"SET", KW_SET},
    {"SIGN", KW_SIGN},
    {"SIN", KW_SIN},
    {"SINGULAR", KW_SINGULAR},
    {"SINH", KW_SINH},
    {"SIZE", KW_SIZE},
    {"SKIP", KW_SKIP},
    {"SMALLINT", KW_SMALLINT},
    {"SORT", KW_SORT},
    {"SQLCODE", KW_SQLCODE},
    {"SQRT", KW_SQRT},
    {"STARTING", KW_STARTING},
    {"SUB_TYPE", KW_SUB_TYPE},
    {"SUBSTRING", KW_SUBSTRING},
    {"SUM", KW_SUM},
    {"TAN", KW_TAN},
    {"TANH", KW_TANH},
    {"THEN", KW_THEN},
    {"TIME", KW_TIME},
    {"TIMESTAMP", KW_TIMESTAMP},
    {"TO", KW_TO},
    {"TRAILING", KW_TRAILING},
    {"TRIM", KW_TRIM},
    {"TRUNC", KW_TRUNC},
    {"TYPE", KW_TYPE},
    {"UNION", KW_UNION},
    {"UPDATING", KW_UPDATING},
    {"UPPER", KW_UPPER},
    {"USER", KW_USER},
    {"USING", KW_USING},
    {"UPDATE", KW_UPDATE},
    {"VALUE", KW_VALUE},
    {"VARCHAR", KW_VARCHAR},
    {"VARYING", KW_VARYING},
    {"WEEK", KW_WEEK},
    {"WEEKDAY", KW_WEEKDAY},
    {"WHEN", KW_WHEN},
    {"WHERE", KW_WHERE},
    {"WITH", KW_WITH},
    {"YEAR", KW_YEAR},
    {"YEARDAY", KW_YEARDAY},
};

// The keyword table sorted by word, for a binary search.
const std::vector<Keyword>& sortedKeywords() {
    // Sorted once, on first use. The table as written is not in byte order: CHAR_LENGTH stands
    // before CHARACTER, though "_" (95) sorts after "A" (65), and a binary search over it could
    // miss words.
    static const std::vector<Keyword> sorted = [] {
        std::vector<Keyword> table(std::begin(kKeywords), std::end(kKeywords));
        std::sort(table.begin(), table.end(),
                  [](const Keyword& left, const Keyword& right) { return left.word < right.word; });
        return table;
    }();
    return sorted;
}

// Letters are ASCII only: any other byte outside quotes is a token of its
// own, which the grammar rejects.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// These may continue a name; Execute starts an unquoted word only at a letter.
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; }

// Names hold ASCII name characters only, so this is the plain a-z to A-Z
// mapping of the dialect; quoted names are never upper-cased.
std::string upperCase(std::string_view name) { return Utf8UpperCase(name); }

}  // namespace

// The text is copied, so the caller's may go away after this call; the parser is kept by address
// and must outlive the scanning.
void TSelectLexer::Init(TSelectParser& newParser, std::string_view text) {
    parser = &newParser;
    input.clear();
    for (char c : text) {
        // The text ends at the first NUL. With none left in the input, a '\0' from peek can only
        // mean the end.
        if (c == '\0') break;
        // Carriage returns are dropped everywhere, inside quotes too, so line ends reach the
        // scanner as '\n' alone.
        if (c != '\r') input.push_back(c);
    }
    position = 0;
    inComment = false;
}

// Gives '\0' past the end, which lets Execute look one character ahead without checking bounds.
char TSelectLexer::peek(std::size_t offset) const {
    return position + offset < input.size() ? input[position + offset] : '\0';
}

std::size_t TSelectLexer::nameEnd(std::size_t from) const {
    while (from < input.size() && isNameChar(input[from])) ++from;
    return from;
}

// Returns the token it was given, so that a scan method can store the name and finish in one
// statement.
int TSelectLexer::tokenWithName(int token, std::string name) {
    parser->yylval = parser->Objects().Create<TParserVar>(std::move(name));
    return token;
}

// Digits, then optionally "." and digits, then optionally an exponent. A
// point not followed by a digit, or an exponent without digits, is not part
// of the number.
int TSelectLexer::scanNumber() {
    std::size_t end = position;
    while (end < input.size() && isDigit(input[end])) ++end;
    bool decimal = false;
    if (end + 1 < input.size() && input[end] == '.' && isDigit(input[end + 1])) {
        decimal = true;
        end += 1;
        while (end < input.size() && isDigit(input[end])) ++end;
    }
    if (end < input.size() && (input[end] == 'E' || input[end] == 'e')) {
        // A tentative position: the end moves only if a digit follows the optional sign. "2E+3" is
        // one decimal number, while "2E+" gives the integer 2, then the word E, then "+".
        std::size_t digits = end + 1;
        if (digits < input.size() && (input[digits] == '+' || input[digits] == '-')) ++digits;
        if (digits < input.size() && isDigit(input[digits])) {
            decimal = true;
            end = digits;
            while (end < input.size() && isDigit(input[end])) ++end;
        }
    }
    position = end;
    parser->yylval = nullptr;
    // A fraction or an exponent makes the number decimal, so 1E3 is one too. Only the kind of
    // number is reported, not its digits.
    return decimal ? KW_DECIMAL_NUMBER : KW_UNSIGNED_INTEGER;
}

int TSelectLexer::scanWord() {
    const std::size_t end = nameEnd(position);
    std::string word = upperCase(std::string_view(input).substr(position, end - position));
    position = end;
    const std::vector<Keyword>& keywords = sortedKeywords();
    // The search gives the first keyword not less than the word, hence the comparison that
    // follows. CLIENTES lands on COALESCE, differs from it, and becomes a KW_IDENT; "select" is
    // upper-cased and matches SELECT.
    const auto found = std::lower_bound(keywords.begin(), keywords.end(), word,
                                        [](const Keyword& entry, const std::string& key) { return entry.word < key; });
    if (found != keywords.end() && found->word == word) {
        parser->yylval = nullptr;
        return found->token;
    }
    return tokenWithName(KW_IDENT, std::move(word));
}

// A double-quoted name starting at textStart - 1; its text keeps its case.
// Without a closing quote the quote is a token of its own.
int TSelectLexer::scanQuoted(int token, std::size_t textStart) {
    const std::size_t close = input.find('"', textStart);
    // Both callers leave the position on the opening quote, so this steps over the quote alone and
    // the text after it is scanned as usual.
    if (close == std::string::npos) return static_cast<unsigned char>(input[position++]);
    position = close + 1;
    return tokenWithName(token, input.substr(textStart, close - textStart));
}

// A literal in single quotes, a doubled quote standing for one. The longest
// literal wins: when the text ends inside a doubled quote's run, the literal
// ends at the last quote that could close it.
int TSelectLexer::scanString() {
    // The last quote that can end the literal so far. In 'it''s' it is first the quote at 3; the
    // one at 4 doubles it, so the search goes on from 5 and ends at 6. In 'a''b the text runs out
    // after the pair, so the literal is 'a' and the second quote of the pair is scanned anew.
    std::size_t lastClose = std::string::npos;
    std::size_t at = position + 1;
    while (at < input.size()) {
        if (input[at] == '\'') {
            lastClose = at;
            if (at + 1 < input.size() && input[at + 1] == '\'') {
                at += 2;
                continue;
            }
            break;
        }
        ++at;
    }
    // No second quote anywhere: the opening one becomes a token of its own and the rest is scanned
    // normally.
    if (lastClose == std::string::npos) return static_cast<unsigned char>(input[position++]);
    position = lastClose + 1;
    parser->yylval = nullptr;
    return KW_STRING_LITERAL;
}

// Each pass either skips something and continues, or returns a token. A break out of the switch
// means that no longer token starts here, and leads to the single-character token after it.
int TSelectLexer::Execute() {
    while (position < input.size()) {
        if (inComment) {
            // Comments do not nest; one left open runs to the end of the text.
            const std::size_t close = input.find("*/", position);
            position = close == std::string::npos ? input.size() : close + 2;
            inComment = false;
            continue;
        }
        const char c = input[position];
        const char next = peek(1);
        switch (c) {
            // '\r' needs no case, since Init has removed it.
            case ' ':
            case '\t':
            case '\n':
                ++position;
                continue;
            case '\'':
                return scanString();
            case '"':
                return scanQuoted(KW_IDENT, position + 1);
            case '_':
                // A character set prefix such as _UTF8 before a literal. Its name is not passed
                // on, and the literal follows as a separate token.
                if (!isLetter(next)) break;
                position = nameEnd(position + 1);
                parser->yylval = nullptr;
                return KW_INTRODUCER;
            case ':':
                if (isLetter(next)) {
                    const std::size_t end = nameEnd(position + 1);
                    // The name is stored without its colon: for ":ab" at position 10 the end is
                    // 13, which leaves two characters starting at 11.
                    std::string name = upperCase(std::string_view(input).substr(position + 1, end - position - 1));
                    position = end;
                    return tokenWithName(KW_VARIABLE, std::move(name));
                }
                // The closing quote is looked for before the colon is consumed. Otherwise
                // scanQuoted could fall back to returning the bare quote, and the colon would be
                // lost.
                if (next == '"' && input.find('"', position + 2) != std::string::npos) {
                    ++position;
                    return scanQuoted(KW_VARIABLE, position + 1);
                }
                break;
            case '/':
                if (next != '*') break;
                position += 2;
                inComment = true;
                continue;
            case '|':
                if (next != '|') break;
                position += 2;
                parser->yylval = nullptr;
                return KW_CONCATENATE;
            case '=':
            case '<':
            case '>':
            case '!': {
                int token = 0;
                // Two characters are assumed and one-character operators correct it: "<>" takes
                // both, while "<5" takes only the "<" and leaves the 5 for the next call.
                std::size_t length = 2;
                if (c == '=') {
                    token = KW_EQL;
                    length = 1;
                } else if (c == '<') {
                    token = next == '>' ? KW_NEQ : next == '=' ? KW_LEQ : KW_LSS;
                    if (token == KW_LSS) length = 1;
                } else if (c == '>') {
                    token = next == '=' ? KW_GEQ : KW_GTR;
                    if (token == KW_GTR) length = 1;
                } else if (next == '>') {
                    token = KW_NOT_GTR;
                } else if (next == '<') {
                    token = KW_NOT_LSS;
                } else {
                    break;  // "!" alone, also before "=": a token of its own
                }
                position += length;
                parser->yylval = nullptr;
                return token;
            }
            default:
                if (isDigit(c)) return scanNumber();
                if (isLetter(c)) return scanWord();
                break;
        }
        ++position;
        // The character's own code is the token. Without the unsigned cast, a byte above 127 would
        // become a negative number where char is signed.
        return static_cast<unsigned char>(c);
    }
    // The end of the text: ready for the next statement.
    inComment = false;
    return 0;
}

}  // namespace zor
