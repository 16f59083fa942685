/*
 * Answers whether a word is reserved by a binary search in a sorted list. The list is cut from one
 * comma-separated text at the first question and kept from then on. The comparison is by exact
 * bytes, so a lower-case word is not found.
 */
#include "platform/firebird/fbreservedwords.h"

#include <algorithm>
#include <vector>

namespace zor {

const char* const kFbReservedWords =
    "ADD,ADMIN,ALL,ALTER,AND,ANY,AS,AT,AVG,BEGIN,BETWEEN,BIGINT,BIT_LENGTH,BLOB,BOTH,BY,CASE,"
    "CAST,CHAR,CHAR_LENGTH,CHARACTER,CHARACTER_LENGTH,CHECK,CLOSE,COLLATE,COLUMN,COMMIT,"
    "CONNECT,CONSTRAINT,COUNT,CREATE,CROSS,CURRENT,CURRENT_CONNECTION,CURRENT_DATE,"
    "CURRENT_ROLE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_TRANSACTION,CURRENT_USER,CURSOR,"
    "DATE,DAY,DEC,DECIMAL,DECLARE,DEFAULT,DELETE,DELETING,DISCONNECT,DISTINCT,DOUBLE,DROP,"
    "ELSE,END,ESCAPE,EXECUTE,EXISTS,EXTERNAL,EXTRACT,FETCH,FILTER,FLOAT,FOR,FOREIGN,FROM,"
    "FULL,FUNCTION,GDSCODE,GLOBAL,GRANT,GROUP,HAVING,HOUR,IN,INDEX,INNER,INSENSITIVE,INSERT,"
    "INSERTING,INT,INTEGER,INTO,IS,JOIN,LEADING,LEFT,LIKE,LONG,LOWER,MAX,MAXIMUM_SEGMENT,"
    "MERGE,MIN,MINUTE,MONTH,NATIONAL,NATURAL,NCHAR,NO,NOT,NULL,NUMERIC,OCTET_LENGTH,OF,ON,"
    "ONLY,OPEN,OR,ORDER,OUTER,PARAMETER,PLAN,POSITION,POST_EVENT,PRECISION,PRIMARY,PROCEDURE,"
    "RDB$DB_KEY,REAL,RECORD_VERSION,RECREATE,RECURSIVE,REFERENCES,RELEASE,RETURNING_VALUES,"
    "RETURNS,REVOKE,RIGHT,ROLLBACK,ROW_COUNT,ROWS,SAVEPOINT,SECOND,SELECT,SENSITIVE,SET,"
    "SIMILAR,SMALLINT,SOME,SQLCODE,SQLSTATE,START,SUM,TABLE,THEN,TIME,TIMESTAMP,TO,TRAILING,"
    "TRIGGER,TRIM,UNION,UNIQUE,UPDATE,UPDATING,UPPER,USER,USING,VALUE,VALUES,VARCHAR,"
    "VARIABLE,VARYING,VIEW,WHEN,WHERE,WHILE,WITH,YEAR";

namespace {

std::vector<std::string_view> SortedReservedWords() {
    std::vector<std::string_view> words;
    // The views point into the string literal, which lives as long as the program; no word is
    // copied.
    std::string_view rest = kFbReservedWords;
    while (!rest.empty()) {
        // For the last word, YEAR, there is no comma: the length becomes 4, and the step below
        // removes min(5, 4) characters, which ends the loop.
        const std::size_t comma = std::min(rest.find(','), rest.size());
        words.push_back(rest.substr(0, comma));
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // The text's order is not byte order: it has CHAR_LENGTH before CHARACTER, but "_" sorts after
    // "A", and the binary search would miss words.
    std::sort(words.begin(), words.end());
    return words;
}

}  // namespace

bool IsFbReservedWord(std::string_view word) {
    static const std::vector<std::string_view> words = SortedReservedWords();
    return std::binary_search(words.begin(), words.end(), word);
}

}  // namespace zor
