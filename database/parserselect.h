#pragma once
// The SELECT parser: the parse tree of one Firebird SELECT statement, the
// parse context, the parser driver, and the process's one scanner/parser
// pair used under its own lock.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/parserobjects.h"
#include "database/selectlexer.h"
#include "database/zordbdic.h"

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

// The owning descriptor lists of the analysis, the same kind the data
// dictionary keeps.
using TZorvoFieldList = std::vector<std::unique_ptr<TZorvoFieldDesc>>;
using TZorvoTableList = std::vector<std::unique_ptr<TZorvoTableDesc>>;

// One select expression: its WITH items and its first query (`QuerySpec`),
// and what the analysis finds in them. Each of the three lists is computed
// on its first read and kept with the tree; a computation that raises
// leaves its list unmarked, to be computed again on the next read.
class TSelectExpr : public TParserBaseObject {
public:
    TSelectExpr(TParserObjectList<TWithItem>* withList, TQuerySpec* querySpec)
        : withList(withList), querySpec(querySpec) {}
    TParserObjectList<TWithItem>* const withList;  // null without WITH
    TQuerySpec* const querySpec;

    // The result columns; the getters give null for an index out of range.
    int SelectedFieldCount();
    TZorvoFieldDesc* GetSelectedField(int index);
    // The top query's FROM items.
    int SelectedTableCount();
    TZorvoTableDesc* GetSelectedTable(int index);
    // The input parameters of the selectable procedures called with
    // arguments in the top query's FROM list.
    int ProcParamCount();
    TZorvoFieldDesc* GetProcParam(int index);

private:
    void ComputeSelectedFields();
    void ComputeSelectedTables();
    void ComputeProcParams();

    TZorvoFieldList selectedFields;
    TZorvoTableList selectedTables;
    TZorvoFieldList procParams;
    bool selectedFieldsComputed = false;
    bool selectedTablesComputed = false;
    bool procParamsComputed = false;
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
    TQuerySpec(TParserObjectList<TSelectItem>* selectList,
               TParserObjectList<TTablePrimary>* fromList)
        : selectList(selectList), fromList(fromList) {}
    TParserObjectList<TSelectItem>* const selectList;  // null stands for "*"
    TParserObjectList<TTablePrimary>* const fromList;

    // Appends this query's result columns to fieldList, resolving FROM
    // items named like an entry of withList (which may be null) as that
    // WITH item. Returns true; failures raise.
    bool AddSelectedFields(TZorvoFieldList& fieldList, TParserObjectList<TWithItem>* withList);
    // The FROM item a column comes from: its table name and correlation
    // name, both empty when none is found.
    void GetTableForField(const std::string& fieldName, const std::string& aliasTableName,
                          TParserObjectList<TWithItem>* withList, std::string& outTableName,
                          std::string& outAliasTableName);

private:
    TTablePrimary* FindFromItem(const std::string& name) const;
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
    TTablePrimary(TSelectParserUserData& context, TSelectExpr* selectExpr,
                  const TParserVar* tableName, const TParserVar* correlationName,
                  TParserObjectList<TSelectItem>* columnList,
                  TParserObjectList<TParserBaseObject>* procParamList);
    TSelectExpr* const selectExpr;                     // a derived table's select, else null
    const std::string tableName;                       // empty for a derived table
    const std::string correlationName;                 // empty when none
    TParserObjectList<TSelectItem>* const columnList;  // a derived table's column names, or null
    // The procedure's arguments, each a TColumnName, TVariable, TSelectExpr
    // or null; null when the name is written without parentheses.
    TParserObjectList<TParserBaseObject>* const procParamList;

    // Appends every column this item gives to "*". Returns true.
    bool GetFullSelectFields(TZorvoFieldList& fieldList, TParserObjectList<TWithItem>* withList);
    // Appends the declared input parameters when the item calls a procedure
    // with arguments; true when it read them.
    bool AddProcParams(TZorvoFieldList& paramList);

private:
    // The item's columns from the system tables, read once per analysis:
    // the tree lives for one analysis only.
    const std::vector<std::string>& DatabaseColumns();
    std::optional<std::vector<std::string>> databaseColumns;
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
