#pragma once
// The SELECT parser: the parse tree of one Firebird SELECT statement, the
// parse context, the parser driver, and the process's one scanner/parser
// pair used under its own lock.

#include <mutex>
#include <string>
#include <string_view>

#include "parserobjects.h"
#include "selectlexer.h"

namespace zor {

class TQuerySpec;
class TSelectItem;
class TTablePrimary;
class TWithItem;

// What one parse reads metadata through: every FROM item of the statement
// shares its query.
class TSelectParserUserData {
public:
    explicit TSelectParserUserData(MetadataSource& query) : query(query) {}
    MetadataSource& query;
};

// One select expression: its WITH items and its first query specification.
class TSelectExpr : public TParserBaseObject {
public:
    TSelectExpr(TParserObjectList<TWithItem>* withList, TQuerySpec* querySpec)
        : withList(withList), querySpec(querySpec) {}
    TParserObjectList<TWithItem>* const withList;  // null without WITH
    TQuerySpec* const querySpec;
};

// One common table expression.
class TWithItem : public TParserBaseObject {
public:
    TWithItem(const TParserVar* aliasName, TParserObjectList<TSelectItem>* derivedColumnList,
              TSelectExpr* selectExpr);
    const std::string aliasName;
    TParserObjectList<TSelectItem>* const derivedColumnList;  // null without a column list
    TSelectExpr* const selectExpr;
};

// One SELECT ... FROM ... block.
class TQuerySpec : public TParserBaseObject {
public:
    TQuerySpec(TParserObjectList<TSelectItem>* selectList, TParserObjectList<TTablePrimary>* fromList)
        : selectList(selectList), fromList(fromList) {}
    TParserObjectList<TSelectItem>* const selectList;  // null stands for "*"
    TParserObjectList<TTablePrimary>* const fromList;
};

class TColumnName;

// One select-list entry, or one name of a column list (no value, the name
// as its alias).
class TSelectItem : public TParserBaseObject {
public:
    // value is kept only when it is a column reference; any other
    // expression leaves the item without one.
    TSelectItem(TParserBaseObject* value, const TParserVar* aliasName);
    TColumnName* const value;
    const std::string aliasName;
};

// A column reference: c, q.c, or q.* (empty column name).
class TColumnName : public TParserBaseObject {
public:
    TColumnName(const TParserVar* aliasTableName, const TParserVar* columnName);
    const std::string aliasTableName;
    const std::string columnName;
};

// A named parameter (":NAME").
class TVariable : public TParserBaseObject {
public:
    explicit TVariable(const TParserVar* variableName);
    const std::string variableName;
};

// One FROM item: a table, view or selectable procedure, or a derived table.
class TTablePrimary : public TParserIBDBObject {
public:
    TTablePrimary(TSelectParserUserData& context, TSelectExpr* selectExpr, const TParserVar* tableName,
                  const TParserVar* correlationName, TParserObjectList<TSelectItem>* columnList,
                  TParserObjectList<TParserBaseObject>* procParamList);
    TSelectExpr* const selectExpr;      // a derived table's select, else null
    const std::string tableName;        // empty for a derived table
    const std::string correlationName;  // empty when none
    TParserObjectList<TSelectItem>* const columnList;  // a derived table's column names, or null
    // The procedure's arguments, each a TColumnName, TVariable, TSelectExpr
    // or null; null when the name is written without parentheses.
    TParserObjectList<TParserBaseObject>* const procParamList;
};

// The parser driver over the generated tables. Everything one parse makes
// (tree objects and token values) belongs to it until the next Reset, Clear
// or its destruction.
class TSelectParser : public TLexerParserBase {
public:
    TSelectParser(TSelectParserUserData& userData, TSelectLexer& lexer, std::string_view text);
    // Frees the previous parse and re-arms parser and scanner for text.
    void Reset(TSelectParserUserData& userData, TSelectLexer& lexer, std::string_view text);
    // Frees the last parse; Result is null afterwards.
    void Clear() noexcept;
    // Parses the whole statement: 0 when it is accepted; raises "syntax
    // error", "yyparse stack overflow" or a FROM item's context error.
    int Execute() override;
    // The root of the last accepted parse, null after a failure or a reset.
    TSelectExpr* Result() const noexcept { return result; }

    // Used by the scanner and the grammar's actions during a parse.
    ParserObjects& Objects() noexcept { return objects; }
    TSelectParserUserData& UserData() const noexcept { return *userData; }
    TSelectLexer& Lexer() const noexcept { return *lexer; }
    void SetResult(TSelectExpr* root) noexcept { result = root; }
    TParserVar* yylval = nullptr;

private:
    TSelectParserUserData* userData;
    TSelectLexer* lexer;
    TSelectExpr* result = nullptr;
    ParserObjects objects;
};

// The process's one scanner and parser, used by one analysis at a time:
// constructing a session takes their lock (independent of the connection
// lock) and destroying it frees the tree and releases the lock, so no tree
// outlives the lock or the context it was parsed with.
class SelectParserSession {
public:
    SelectParserSession();
    ~SelectParserSession();
    SelectParserSession(const SelectParserSession&) = delete;
    SelectParserSession& operator=(const SelectParserSession&) = delete;
    // Parses text with context; the tree is valid until the next Parse or
    // the end of the session. Raises as TSelectParser::Execute.
    TSelectExpr& Parse(TSelectParserUserData& context, std::string_view text);

private:
    std::unique_lock<std::mutex> lock;
};

}  // namespace zor
