// The reserved words and keywords of Firebird SQL, as the identifier kind of
// the SQL tokenizer flags them.
#include "database/zorsqltokenizer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/firebird/fbreservedwords.h"

namespace zor {

namespace {

const char* const kKeywords =
    "ACCENT,ACOS,ACTION,ACTIVE,ADD,ADMIN,AFTER,ALL,ALTER,ALWAYS,AND,ANY,AS,ASC,ASCENDING,"
    "ASCII_CHAR,ASCII_VAL,ASIN,AT,ATAN,ATAN2,AUTO,AUTONOMOUS,AVG,BACKUP,BEFORE,BEGIN,BETWEEN,"
    "BIGINT,BIN_AND,BIN_NOT,BIN_OR,BIN_SHL,BIN_SHR,BIN_XOR,BIT_LENGTH,BLOB,BLOCK,BOTH,BREAK,"
    "BY,CALLER,CASCADE,CASE,CAST,CEIL,CEILING,CHAR,CHAR_LENGTH,CHAR_TO_UUID,CHARACTER,"
    "CHARACTER_LENGTH,CHECK,CLOSE,COALESCE,COLLATE,COLLATION,COLUMN,COMMENT,COMMIT,COMMITTED,"
    "COMMON,COMPUTED,CONDITIONAL,CONNECT,CONSTRAINT,CONTAINING,COS,COSH,COT,COUNT,CREATE,"
    "CROSS,CSTRING,CURRENT,CURRENT_CONNECTION,CURRENT_DATE,CURRENT_ROLE,CURRENT_TIME,"
    "CURRENT_TIMESTAMP,CURRENT_TRANSACTION,CURRENT_USER,CURSOR,DATA,DATABASE,DATE,DATEADD,"
    "DATEDIFF,DAY,DEC,DECIMAL,DECLARE,DECODE,DEFAULT,DELETE,DELETING,DESC,DESCENDING,"
    "DESCRIPTOR,DIFFERENCE,DISCONNECT,DISTINCT,DO,DOMAIN,DOUBLE,DROP,ELSE,END,ENTRY_POINT,"
    "ESCAPE,EXCEPTION,EXECUTE,EXISTS,EXIT,EXP,EXTERNAL,EXTRACT,FETCH,FILE,FILTER,FIRST,"
    "FIRSTNAME,FLOAT,FLOOR,FOR,FOREIGN,FREE_IT,FROM,FULL,FUNCTION,GDSCODE,GEN_ID,GEN_UUID,"
    "GENERATED,GENERATOR,GLOBAL,GRANT,GRANTED,GROUP,HASH,HAVING,HOUR,IF,IGNORE,IIF,IN,"
    "INACTIVE,INDEX,INNER,INPUT_TYPE,INSENSITIVE,INSERT,INSERTING,INT,INTEGER,INTO,IS,"
    "ISOLATION,JOIN,KEY,LAST,LASTNAME,LEADING,LEAVE,LEFT,LENGTH,LEVEL,LIKE,LIMBO,LIST,LN,"
    "LOCK,LOG,LOG10,LONG,LOWER,LPAD,MANUAL,MAPPING,MATCHED,MATCHING,MAX,MAXIMUM_SEGMENT,"
    "MAXVALUE,MERGE,MIDDLENAME,MILLISECOND,MIN,MINUTE,MINVALUE,MOD,MODULE_NAME,MONTH,NAMES,"
    "NATIONAL,NATURAL,NCHAR,NEXT,NO,NOT,NULL,NULLIF,NULLS,NUMERIC,OCTET_LENGTH,OF,ON,ONLY,"
    "OPEN,OPTION,OR,ORDER,OS_NAME,OUTER,OUTPUT_TYPE,OVER,OVERFLOW,OVERLAY,PAD,PAGE,PAGE_SIZE,"
    "PAGES,PARAMETER,PASSWORD,PI,PLACING,PLAN,POSITION,POST_EVENT,POWER,PRECISION,PRESERVE,"
    "PRIMARY,PRIVILEGES,PROCEDURE,PROTECTED,RAND,RDB$DB_KEY,READ,REAL,RECORD_VERSION,"
    "RECREATE,RECURSIVE,REFERENCES,RELEASE,REPLACE,REQUESTS,RESERV,RESERVING,RESTART,"
    "RESTRICT,RETAIN,RETURNING,RETURNING_VALUES,RETURNS,REVERSE,REVOKE,RIGHT,ROLE,ROLLBACK,"
    "ROUND,ROW_COUNT,ROW_NUMBER,ROWS,RPAD,SAVEPOINT,SCALAR_ARRAY,SCHEMA,SECOND,SEGMENT,"
    "SELECT,SENSITIVE,SEQUENCE,SET,SHADOW,SHARED,SIGN,SIMILAR,SIN,SINGULAR,SINH,SIZE,SKIP,"
    "SMALLINT,SNAPSHOT,SOME,SORT,SOURCE,SPACE,SQLCODE,SQLSTATE,SQRT,STABILITY,START,STARTING,"
    "STARTS,STATEMENT,STATISTICS,SUB_TYPE,SUBSTRING,SUM,SUSPEND,TABLE,TAN,TANH,TEMPORARY,"
    "THEN,TIME,TIMEOUT,TIMESTAMP,TO,TRAILING,TRANSACTION,TRIGGER,TRIM,TRUNC,TWO_PHASE,TYPE,"
    "UNCOMMITTED,UNDO,UNION,UNIQUE,UPDATE,UPDATING,UPPER,USER,USING,UUID_TO_CHAR,VALUE,"
    "VALUES,VARCHAR,VARIABLE,VARYING,VIEW,WAIT,WEEK,WEEKDAY,WHEN,WHERE,WHILE,WITH,WORK,WRITE,"
    "YEAR,YEARDAY";

TZorStringList SortedWords(const char* commaText) {
    TZorStringList list;
    list.SetDuplicates(Duplicates::Ignore);
    for (std::string& word : SplitCommaText(commaText)) list.Add(std::move(word));
    list.SetSorted(true);
    return list;
}

// Every word in upper case with its flags, for the lookup of each word the
// tokenizer reads. The words are grouped by length and first letter, a few
// words in a group, so a lookup hashes nothing and compares with only those.
// The words are views of the constant texts above.
class WordFlagTable {
public:
    WordFlagTable() {
        std::vector<std::pair<std::string_view, int>> words;
        for (const auto& [text, flag] :
             {std::pair{kFbReservedWords, kTokenReservedWord}, std::pair{kKeywords, kTokenKeyword}}) {
            std::string_view rest = text;
            while (!rest.empty()) {
                const std::size_t comma = std::min(rest.find(','), rest.size());
                const std::string_view word = rest.substr(0, comma);
                if (!word.empty()) words.emplace_back(word, flag);
                maxLength_ = std::max(maxLength_, word.size());
                rest.remove_prefix(std::min(comma + 1, rest.size()));
            }
        }
        groups_.resize(kLetterGroups * (maxLength_ + 1));
        for (const std::pair<std::string_view, int>& word : words) {
            auto& group = groups_[Group(word.first)];
            const auto same = std::find_if(group.begin(), group.end(), [&](const auto& entry) {
                return entry.first == word.first;
            });
            if (same != group.end()) {
                same->second |= word.second;
            } else {
                group.push_back(word);
            }
        }
    }

    int Find(std::string_view word) const {
        if (word.empty() || word.size() > maxLength_) return 0;
        for (const auto& [known, flags] : groups_[Group(word)])
            if (SameWord(known, word)) return flags;
        return 0;
    }

private:
    // The words of a group have the same length: the bytes decide, compared in
    // place, which for words this short is quicker than a call to memcmp.
    static bool SameWord(std::string_view known, std::string_view word) {
        for (std::size_t i = 0; i < known.size(); ++i)
            if (known[i] != word[i]) return false;
        return true;
    }
    static constexpr std::size_t kLetterGroups = 32;  // by the low bits of the first byte
    std::size_t Group(std::string_view word) const {
        return (static_cast<unsigned char>(word.front()) % kLetterGroups) * (maxLength_ + 1) +
               word.size();
    }

    std::size_t maxLength_ = 0;
    std::vector<std::vector<std::pair<std::string_view, int>>> groups_;
};

}  // namespace

int TZorSQLTokenType::WordFlags(std::string_view word) {
    static const WordFlagTable table;
    // The lists compare without regard to case and hold upper-case words;
    // words read by the identifier pattern are upper case already.
    const bool upper = std::none_of(
        word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c & 0x80) != 0; });
    const std::string upperWord = upper ? std::string() : Utf8UpperCase(word);
    return table.Find(upper ? word : std::string_view(upperWord));
}

const TZorStringList& TZorSQLTokenType::ReservedWords() {
    static const TZorStringList words = SortedWords(kFbReservedWords);
    return words;
}

const TZorStringList& TZorSQLTokenType::Keywords() {
    static const TZorStringList words = SortedWords(kKeywords);
    return words;
}

}  // namespace zor
