/* The SELECT dialect of the analysis: one Firebird SELECT statement with
   common table expressions, unions, joins, derived tables, selectable
   procedures, built-in functions, CAST types, PLAN, ROWS and FOR UPDATE.
   The actions keep only what the result-column analysis needs: WITH items,
   select lists, FROM items, column references and named parameters. Every
   object is created in the parser's store; the semantic values are plain
   pointers into it, so an exception or a syntax error leaks nothing. */

%require "3.8"
%define api.pure full
%define api.prefix {zorsel}
%define parse.error simple
%parse-param {zor::TSelectParser& parser}
%lex-param {zor::TSelectParser& parser}

/* The grammar's only conflicts are those of the value and condition
   operators, settled by the precedence below; any other conflict is a
   fault in a rule and fails the build. */
%expect 0

%code requires {
#include "database/parserselect.h"
}

%code {
/* A fixed stack that never grows: deep nesting ends with a clean error
   instead of exhausting memory, and an exception thrown by an action leaves
   no heap-allocated stack behind. This grammar's rules take more entries
   per nesting level than the dialect's original tables, whose stack held
   1,024; twice that keeps every depth those tables accepted. */
#define YYINITDEPTH 2048
#define YYMAXDEPTH 2048

namespace {

using zor::TParserBaseObject;
using zor::TParserObjectList;
using zor::TParserVar;

template <class T, class... Args>
T* make(zor::TSelectParser& parser, Args&&... args) {
    return parser.Objects().Create<T>(std::forward<Args>(args)...);
}

template <class T>
TParserObjectList<T>* listOf(zor::TSelectParser& parser, T* first) {
    auto* list = make<TParserObjectList<T>>(parser);
    list->Add(first);
    return list;
}

zor::TParserObjectList<zor::TSelectItem>* namesList(zor::TSelectParser& parser, TParserVar* first) {
    return listOf(parser, make<zor::TSelectItem>(parser, nullptr, first));
}

zor::TParserObjectList<zor::TTablePrimary>* tableList(
    zor::TSelectParser& parser, zor::TSelectExpr* selectExpr, TParserVar* tableName,
    TParserVar* correlationName, zor::TParserObjectList<zor::TSelectItem>* columnList,
    zor::TParserObjectList<TParserBaseObject>* procParamList) {
    return listOf(parser, make<zor::TTablePrimary>(parser, parser.UserData(), selectExpr, tableName,
                                                   correlationName, columnList, procParamList));
}

}  // namespace

int zorsellex(ZORSELSTYPE* value, zor::TSelectParser& parser);
/* The driver turns yyparse's result into the message ("syntax error" or
   "yyparse stack overflow"); nothing to record here. */
void zorselerror(zor::TSelectParser&, const char*) {}
}

%union {
    zor::TParserVar* name;
    zor::TParserBaseObject* value;
    zor::TSelectExpr* selectExpr;
    zor::TQuerySpec* querySpec;
    zor::TWithItem* withItem;
    zor::TSelectItem* selectItem;
    zor::TParserObjectList<zor::TWithItem>* withList;
    zor::TParserObjectList<zor::TSelectItem>* selectList;
    zor::TParserObjectList<zor::TTablePrimary>* tableList;
    zor::TParserObjectList<zor::TParserBaseObject>* valueList;
}

%token <name> KW_IDENT "identifier" KW_VARIABLE "named parameter"
%token KW_UNSIGNED_INTEGER "integer" KW_DECIMAL_NUMBER "number"
%token KW_INTRODUCER "introducer" KW_STRING_LITERAL "string"
%token KW_EQL "=" KW_NEQ "<>" KW_GTR ">" KW_LSS "<" KW_GEQ ">=" KW_LEQ "<="
%token KW_NOT_GTR "!>" KW_NOT_LSS "!<"
%token KW_ABS "ABS" KW_ACOS "ACOS" KW_ALL "ALL" KW_ALTER "ALTER"
%token KW_AND "AND" KW_AS "AS" KW_ASC "ASC" KW_ASCII_CHAR "ASCII_CHAR"
%token KW_ASCII_VAL "ASCII_VAL" KW_ASIN "ASIN" KW_ATAN "ATAN" KW_ATAN2 "ATAN2"
%token KW_AVG "AVG" KW_BETWEEN "BETWEEN" KW_BIGINT "BIGINT" KW_BIN_AND "BIN_AND"
%token KW_BIN_OR "BIN_OR" KW_BIN_SHL "BIN_SHL" KW_BIN_SHR "BIN_SHR" KW_BIN_XOR "BIN_XOR"
%token KW_BIT_LENGTH "BIT_LENGTH" KW_BLOB "BLOB" KW_BOTH "BOTH" KW_BY "BY"
%token KW_CASE "CASE" KW_CAST "CAST" KW_CEIL "CEIL" KW_CHAR "CHAR"
%token KW_CHAR_LENGTH "CHAR_LENGTH" KW_CHARACTER "CHARACTER" KW_CHARACTER_LENGTH "CHARACTER_LENGTH" KW_COALESCE "COALESCE"
%token KW_COLLATE "COLLATE" KW_COLUMN "COLUMN" KW_CONCATENATE "CONCATENATE" KW_CONTAINING "CONTAINING"
%token KW_COS "COS" KW_COSH "COSH" KW_COT "COT" KW_COUNT "COUNT"
%token KW_CROSS "CROSS" KW_CURRENT_CONNECTION "CURRENT_CONNECTION" KW_CURRENT_DATE "CURRENT_DATE" KW_CURRENT_ROLE "CURRENT_ROLE"
%token KW_CURRENT_TIME "CURRENT_TIME" KW_CURRENT_TIMESTAMP "CURRENT_TIMESTAMP" KW_CURRENT_TRANSACTION "CURRENT_TRANSACTION" KW_CURRENT_USER "CURRENT_USER"
%token KW_DATE "DATE" KW_DATEADD "DATEADD" KW_DATEDIFF "DATEDIFF" KW_DAY "DAY"
%token KW_DB_KEY "DB_KEY" KW_DEC "DEC" KW_DECIMAL "DECIMAL" KW_DECODE "DECODE"
%token KW_DELETING "DELETING" KW_DESC "DESC" KW_DISTINCT "DISTINCT" KW_DOUBLE "DOUBLE"
%token KW_ELSE "ELSE" KW_END "END" KW_ESCAPE "ESCAPE" KW_EXISTS "EXISTS"
%token KW_EXP "EXP" KW_EXTRACT "EXTRACT" KW_FIRST "FIRST" KW_FLOAT "FLOAT"
%token KW_FLOOR "FLOOR" KW_FOR "FOR" KW_FROM "FROM" KW_FULL "FULL"
%token KW_GDSCODE "GDSCODE" KW_GEN_ID "GEN_ID" KW_GEN_UUID "GEN_UUID" KW_GROUP "GROUP"
%token KW_HASH "HASH" KW_HAVING "HAVING" KW_HOUR "HOUR" KW_IIF "IIF"
%token KW_IN "IN" KW_INDEX "INDEX" KW_INNER "INNER" KW_INSERTING "INSERTING"
%token KW_INT "INT" KW_INTEGER "INTEGER" KW_IS "IS" KW_JOIN "JOIN"
%token KW_LAST "LAST" KW_LEADING "LEADING" KW_LEFT "LEFT" KW_LIKE "LIKE"
%token KW_LIST "LIST" KW_LN "LN" KW_LOCK "LOCK" KW_LOG "LOG"
%token KW_LOG10 "LOG10" KW_LONG "LONG" KW_LOWER "LOWER" KW_LPAD "LPAD"
%token KW_MAX "MAX" KW_MAXVALUE "MAXVALUE" KW_MERGE "MERGE" KW_MILLISECOND "MILLISECOND"
%token KW_MIN "MIN" KW_MINUTE "MINUTE" KW_MINVALUE "MINVALUE" KW_MOD "MOD"
%token KW_MONTH "MONTH" KW_NATIONAL "NATIONAL" KW_NATURAL "NATURAL" KW_NCHAR "NCHAR"
%token KW_NEXT "NEXT" KW_NOT "NOT" KW_NULL "NULL" KW_NULLIF "NULLIF"
%token KW_NULLS "NULLS" KW_NUMERIC "NUMERIC" KW_OCTET_LENGTH "OCTET_LENGTH" KW_OF "OF"
%token KW_ON "ON" KW_OR "OR" KW_ORDER "ORDER" KW_OUTER "OUTER"
%token KW_OVERLAY "OVERLAY" KW_PI "PI" KW_PLACING "PLACING" KW_PLAN "PLAN"
%token KW_POSITION "POSITION" KW_POWER "POWER" KW_PRECISION "PRECISION" KW_RAND "RAND"
%token KW_REAL "REAL" KW_RECURSIVE "RECURSIVE" KW_REPLACE "REPLACE" KW_REVERSE "REVERSE"
%token KW_RIGHT "RIGHT" KW_ROUND "ROUND" KW_ROW_COUNT "ROW_COUNT" KW_ROWS "ROWS"
%token KW_RPAD "RPAD" KW_SECOND "SECOND" KW_SEGMENT "SEGMENT" KW_SELECT "SELECT"
%token KW_SET "SET" KW_SIGN "SIGN" KW_SIN "SIN" KW_SINGULAR "SINGULAR"
%token KW_SINH "SINH" KW_SIZE "SIZE" KW_SKIP "SKIP" KW_SMALLINT "SMALLINT"
%token KW_SORT "SORT" KW_SQLCODE "SQLCODE" KW_SQRT "SQRT" KW_STARTING "STARTING"
%token KW_SUB_TYPE "SUB_TYPE" KW_SUBSTRING "SUBSTRING" KW_SUM "SUM" KW_TAN "TAN"
%token KW_TANH "TANH" KW_THEN "THEN" KW_TIME "TIME" KW_TIMESTAMP "TIMESTAMP"
%token KW_TO "TO" KW_TRAILING "TRAILING" KW_TRIM "TRIM" KW_TRUNC "TRUNC"
%token KW_TYPE "TYPE" KW_UNION "UNION" KW_UPDATING "UPDATING" KW_UPPER "UPPER"
%token KW_USER "USER" KW_USING "USING" KW_UPDATE "UPDATE" KW_VALUE "VALUE"
%token KW_VARCHAR "VARCHAR" KW_VARYING "VARYING" KW_WEEK "WEEK" KW_WEEKDAY "WEEKDAY"
%token KW_WHEN "WHEN" KW_WHERE "WHERE" KW_WITH "WITH" KW_YEAR "YEAR"
%token KW_YEARDAY "YEARDAY"

/* Loosest first. Among values binary + and - bind loosest, then the
   unary signs, then * and /, then concatenation, then COLLATE. */
%left "OR"
%left "AND"
%precedence "NOT"
%left '+' '-'
%precedence UNARY
%left '*' '/'
%left "CONCATENATE"
%precedence "COLLATE"

%type <selectExpr> select_expr
%type <querySpec> union_expr query_spec
%type <withList> with_clause_opt with_list
%type <withItem> with_item
%type <selectList> select_list select_items name_list name_list_opt
%type <selectItem> select_item
%type <name> alias_opt correlation_opt derived_name_opt
%type <tableList> from_list table_reference table_primary table_or_procedure derived_table joined_table
%type <valueList> proc_args_opt proc_args
%type <value> value column_name variable

%%

statement
    : select_expr for_update_opt with_lock_opt semicolon_opt  { parser.SetResult($1); }
    ;

for_update_opt
    : %empty
    | "FOR" "UPDATE"
    | "FOR" "UPDATE" "OF" ident_list
    ;

with_lock_opt
    : %empty
    | "WITH" "LOCK"
    ;

semicolon_opt
    : %empty
    | ';'
    ;

select_expr
    : with_clause_opt union_expr order_by_opt rows_opt
        { $$ = make<zor::TSelectExpr>(parser, $1, $2); }
    ;

with_clause_opt
    : %empty                          { $$ = nullptr; }
    | "WITH" recursive_opt with_list  { $$ = $3; }
    ;

recursive_opt
    : %empty
    | "RECURSIVE"
    ;

with_list
    : with_item                { $$ = listOf(parser, $1); }
    | with_list ',' with_item  { $$ = $1; $$->Add($3); }
    ;

with_item
    : KW_IDENT name_list_opt "AS" '(' select_expr ')'
        { $$ = make<zor::TWithItem>(parser, $1, $2, $5); }
    ;

/* Only the first query of a UNION is described; the others are parsed and
   left unlinked. */
union_expr
    : query_spec                                  { $$ = $1; }
    | union_expr "UNION" union_quantifier_opt query_spec  { $$ = $1; }
    ;

union_quantifier_opt
    : %empty
    | "DISTINCT"
    | "ALL"
    ;

order_by_opt
    : %empty
    | "ORDER" "BY" order_list
    ;

order_list
    : order_item
    | order_list ',' order_item
    ;

order_item
    : value ordering_opt nulls_opt
    ;

ordering_opt
    : %empty
    | "ASC"
    | "DESC"
    ;

nulls_opt
    : %empty
    | "NULLS" "FIRST"
    | "NULLS" "LAST"
    ;

rows_opt
    : %empty
    | "ROWS" value
    | "ROWS" value "TO" value
    ;

query_spec
    : "SELECT" first_opt skip_opt quantifier_opt select_list "FROM" from_list
      where_opt group_by_opt having_opt plan_opt
        { $$ = make<zor::TQuerySpec>(parser, $5, $7); }
    ;

first_opt
    : %empty
    | "FIRST" limit
    ;

skip_opt
    : %empty
    | "SKIP" limit
    ;

limit
    : KW_UNSIGNED_INTEGER
    | '(' value ')'
    | '?'
    ;

quantifier_opt
    : %empty
    | "DISTINCT"
    | "ALL"
    ;

select_list
    : '*'           { $$ = nullptr; }
    | select_items  { $$ = $1; }
    ;

select_items
    : select_item                   { $$ = listOf(parser, $1); }
    | select_items ',' select_item  { $$ = $1; $$->Add($3); }
    ;

select_item
    : value alias_opt  { $$ = make<zor::TSelectItem>(parser, $1, $2); }
    ;

alias_opt
    : %empty         { $$ = nullptr; }
    | KW_IDENT       { $$ = $1; }
    | "AS" KW_IDENT  { $$ = $2; }
    ;

where_opt
    : %empty
    | "WHERE" search_condition
    ;

group_by_opt
    : %empty
    | "GROUP" "BY" value_list
    ;

having_opt
    : %empty
    | "HAVING" search_condition
    ;

plan_opt
    : %empty
    | "PLAN" plan_expr
    ;

/* FROM items: each rule gives the list of its FROM items, left to right. */

from_list
    : table_reference               { $$ = $1; }
    | from_list ',' table_reference { $$ = $1; $$->AddList($3); }
    ;

table_reference
    : table_primary  { $$ = $1; }
    | joined_table   { $$ = $1; }
    ;

table_primary
    : table_or_procedure    { $$ = $1; }
    | derived_table         { $$ = $1; }
    | '(' joined_table ')'  { $$ = $2; }
    ;

table_or_procedure
    : KW_IDENT proc_args_opt correlation_opt
        { $$ = tableList(parser, nullptr, $1, $3, nullptr, $2); }
    ;

proc_args_opt
    : %empty             { $$ = nullptr; }
    | '(' proc_args ')'  { $$ = $2; }
    ;

proc_args
    : value                { $$ = listOf(parser, $1); }
    | proc_args ',' value  { $$ = $1; $$->Add($3); }
    ;

correlation_opt
    : %empty         { $$ = nullptr; }
    | KW_IDENT       { $$ = $1; }
    | "AS" KW_IDENT  { $$ = $2; }
    ;

/* Unlike a table, a derived table may carry AS without a name. */
derived_table
    : '(' select_expr ')' derived_name_opt name_list_opt
        { $$ = tableList(parser, $2, nullptr, $4, $5, nullptr); }
    ;

derived_name_opt
    : %empty         { $$ = nullptr; }
    | "AS"           { $$ = nullptr; }
    | KW_IDENT       { $$ = $1; }
    | "AS" KW_IDENT  { $$ = $2; }
    ;

name_list_opt
    : %empty             { $$ = nullptr; }
    | '(' name_list ')'  { $$ = $2; }
    ;

/* Column names of a derived table or WITH item: value-less select items
   carrying the name as their alias. */
name_list
    : KW_IDENT                { $$ = namesList(parser, $1); }
    | name_list ',' KW_IDENT  { $$ = $1; $$->Add(make<zor::TSelectItem>(parser, nullptr, $3)); }
    ;

joined_table
    : table_reference "CROSS" "JOIN" table_primary
        { $$ = $1; $$->AddList($4); }
    | table_reference "NATURAL" join_type_opt "JOIN" table_primary
        { $$ = $1; $$->AddList($5); }
    | table_reference join_type_opt "JOIN" table_reference join_condition
        { $$ = $1; $$->AddList($4); }
    ;

join_type_opt
    : %empty
    | "INNER"
    | "LEFT" outer_opt
    | "RIGHT" outer_opt
    | "FULL" outer_opt
    ;

outer_opt
    : %empty
    | "OUTER"
    ;

join_condition
    : "ON" search_condition
    | "USING" '(' ident_list ')'
    ;

ident_list
    : KW_IDENT
    | ident_list ',' KW_IDENT
    ;

plan_expr
    : plan_type_opt '(' plan_items ')'
    ;

plan_type_opt
    : %empty
    | "JOIN"
    | "SORT" "MERGE"
    | "MERGE"
    | "SORT"
    ;

plan_items
    : plan_item
    | plan_items ',' plan_item
    ;

plan_item
    : plan_names plan_access
    | plan_expr
    ;

plan_names
    : KW_IDENT
    | plan_names KW_IDENT
    ;

plan_access
    : "NATURAL"
    | "INDEX" '(' ident_list ')'
    | "ORDER" KW_IDENT
    | "ORDER" KW_IDENT "INDEX" '(' ident_list ')'
    ;

/* Values: only column references, named parameters and subqueries keep
   an object; a sign or parentheses pass the inner one through. */

value
    : column_name                      { $$ = $1; }
    | column_name '[' value_list ']'   { $$ = nullptr; }
    | function                         { $$ = nullptr; }
    | constant                         { $$ = nullptr; }
    | '?'                              { $$ = nullptr; }
    | variable                         { $$ = $1; }
    | cast_expression               { $$ = nullptr; }
    | case_expression                  { $$ = nullptr; }
    | next_value_expression            { $$ = nullptr; }
    | KW_IDENT '(' ')'                 { $$ = nullptr; }
    | KW_IDENT '(' value_list ')'      { $$ = nullptr; }
    | '-' value %prec UNARY            { $$ = $2; }
    | '+' value %prec UNARY            { $$ = $2; }
    | value '+' value                  { $$ = nullptr; }
    | value '-' value                  { $$ = nullptr; }
    | value '*' value                  { $$ = nullptr; }
    | value '/' value                  { $$ = nullptr; }
    | value "CONCATENATE" value        { $$ = nullptr; }
    | value "COLLATE" KW_IDENT         { $$ = nullptr; }
    | '(' value ')'                    { $$ = $2; }
    | '(' select_expr ')'              { $$ = $2; }
    | "USER"                           { $$ = nullptr; }
    | "CURRENT_USER"                   { $$ = nullptr; }
    | "CURRENT_ROLE"                   { $$ = nullptr; }
    | "CURRENT_CONNECTION"             { $$ = nullptr; }
    | "CURRENT_TRANSACTION"            { $$ = nullptr; }
    | "GDSCODE"                        { $$ = nullptr; }
    | "SQLCODE"                        { $$ = nullptr; }
    | "ROW_COUNT"                      { $$ = nullptr; }
    | "DB_KEY"                         { $$ = nullptr; }
    | KW_IDENT '.' "DB_KEY"            { $$ = nullptr; }
    | "VALUE"                          { $$ = nullptr; }
    | "CURRENT_DATE"                   { $$ = nullptr; }
    | "CURRENT_TIME" precision_opt     { $$ = nullptr; }
    | "CURRENT_TIMESTAMP" precision_opt  { $$ = nullptr; }
    | "NULL"                           { $$ = nullptr; }
    ;

value_list
    : value
    | value_list ',' value
    ;

precision_opt
    : %empty
    | '(' KW_UNSIGNED_INTEGER ')'
    ;

column_name
    : KW_IDENT               { $$ = make<zor::TColumnName>(parser, nullptr, $1); }
    | KW_IDENT '.' KW_IDENT  { $$ = make<zor::TColumnName>(parser, $1, $3); }
    | KW_IDENT '.' '*'       { $$ = make<zor::TColumnName>(parser, $1, nullptr); }
    ;

variable
    : KW_VARIABLE  { $$ = make<zor::TVariable>(parser, $1); }
    ;

constant
    : KW_UNSIGNED_INTEGER
    | KW_DECIMAL_NUMBER
    | sql_string
    | "DATE" KW_STRING_LITERAL
    | "TIME" KW_STRING_LITERAL
    | "TIMESTAMP" KW_STRING_LITERAL
    ;

sql_string
    : KW_STRING_LITERAL
    | KW_INTRODUCER KW_STRING_LITERAL
    ;

next_value_expression
    : "NEXT" "VALUE" "FOR" KW_IDENT
    | "GEN_ID" '(' KW_IDENT ',' value ')'
    ;

cast_expression
    : "CAST" '(' value "AS" data_type ')'
    ;

case_expression
    : "NULLIF" '(' value ',' value ')'
    | "IIF" '(' search_condition ',' value ',' value ')'
    | "COALESCE" '(' value ',' value_list ')'
    /* pairs of search and result values, then an optional default: any
       number of values from two on after the first */
    | "DECODE" '(' value ',' value ',' value_list ')'
    | "CASE" value simple_whens else_opt "END"
    | "CASE" searched_whens else_opt "END"
    ;

simple_whens
    : "WHEN" value "THEN" value
    | simple_whens "WHEN" value "THEN" value
    ;

searched_whens
    : "WHEN" search_condition "THEN" value
    | searched_whens "WHEN" search_condition "THEN" value
    ;

else_opt
    : %empty
    | "ELSE" value
    ;

function
    : aggregate
    | "EXTRACT" '(' timestamp_part "FROM" value ')'
    | length_function '(' value ')'
    | "SUBSTRING" '(' value "FROM" value ')'
    | "SUBSTRING" '(' value "FROM" value "FOR" value ')'
    | "TRIM" '(' trim_spec value "FROM" value ')'
    | "TRIM" '(' trim_spec "FROM" value ')'
    | "TRIM" '(' value "FROM" value ')'
    | "TRIM" '(' value ')'
    | "UPPER" '(' value ')'
    | "LOWER" '(' value ')'
    | builtin_name '(' ')'
    | builtin_name '(' value_list ')'
    | "DATEADD" '(' value timestamp_part "TO" value ')'
    | "DATEADD" '(' timestamp_part ',' value ',' value ')'
    | "DATEDIFF" '(' timestamp_part "FROM" value "TO" value ')'
    | "DATEDIFF" '(' timestamp_part ',' value ',' value ')'
    | "OVERLAY" '(' value "PLACING" value "FROM" value ')'
    | "OVERLAY" '(' value "PLACING" value "FROM" value "FOR" value ')'
    | "POSITION" '(' value "IN" value ')'
    ;

length_function
    : "BIT_LENGTH"
    | "CHAR_LENGTH"
    | "CHARACTER_LENGTH"
    | "OCTET_LENGTH"
    ;

trim_spec
    : "BOTH"
    | "TRAILING"
    | "LEADING"
    ;

aggregate
    : "COUNT" '(' '*' ')'
    | "COUNT" aggregate_arguments
    | "SUM" aggregate_arguments
    | "AVG" aggregate_arguments
    | "MIN" aggregate_arguments
    | "MAX" aggregate_arguments
    | "LIST" '(' list_quantifier_opt value ')'
    | "LIST" '(' list_quantifier_opt value ',' list_separator ')'
    ;

aggregate_arguments
    : '(' value ')'
    | '(' "ALL" value ')'
    | '(' "DISTINCT" value ')'
    ;

list_quantifier_opt
    : %empty
    | "ALL"
    | "DISTINCT"
    ;

list_separator
    : sql_string
    | '?'
    | variable
    ;

builtin_name
    : "ABS" | "ACOS" | "ASCII_CHAR" | "ASCII_VAL" | "ASIN" | "ATAN" | "ATAN2"
    | "BIN_AND" | "BIN_OR" | "BIN_SHL" | "BIN_SHR" | "BIN_XOR" | "CEIL" | "COS"
    | "COSH" | "COT" | "EXP" | "FLOOR" | "GEN_UUID" | "HASH" | "LEFT" | "LN"
    | "LOG" | "LOG10" | "LPAD" | "MAXVALUE" | "MINVALUE" | "MOD" | "PI"
    | "POWER" | "RAND" | "REPLACE" | "REVERSE" | "RIGHT" | "ROUND" | "RPAD"
    | "SIGN" | "SIN" | "SINH" | "SQRT" | "TAN" | "TANH" | "TRUNC"
    ;

timestamp_part
    : "YEAR" | "MONTH" | "DAY" | "HOUR" | "MINUTE" | "SECOND" | "MILLISECOND"
    | "WEEK" | "WEEKDAY" | "YEARDAY"
    ;

/* Data types of CAST */

data_type
    : simple_type
    | array_type
    | "TYPE" "OF" KW_IDENT
    | KW_IDENT
    ;

simple_type
    : non_char_type
    | char_type charset_opt
    | blob_type
    ;

non_char_type
    : "SMALLINT"
    | "INTEGER"
    | "INT"
    | "BIGINT"
    | "DATE"
    | "TIME"
    | "TIMESTAMP"
    | exact_numeric_name scale_opt
    | "FLOAT" length_opt
    | "LONG" "FLOAT" length_opt
    | "REAL"
    | "DOUBLE" "PRECISION"
    | national_char length_opt
    | national_char "VARYING" '(' KW_UNSIGNED_INTEGER ')'
    ;

exact_numeric_name
    : "NUMERIC"
    | "DECIMAL"
    | "DEC"
    ;

scale_opt
    : %empty
    | '(' signed_integer ')'
    | '(' signed_integer ',' signed_integer ')'
    ;

length_opt
    : %empty
    | '(' KW_UNSIGNED_INTEGER ')'
    ;

national_char
    : "NCHAR"
    | "NATIONAL" "CHARACTER"
    | "NATIONAL" "CHAR"
    ;

char_type
    : "CHARACTER" length_opt
    | "CHAR" length_opt
    | "VARCHAR" '(' KW_UNSIGNED_INTEGER ')'
    | "CHARACTER" "VARYING" '(' KW_UNSIGNED_INTEGER ')'
    | "CHAR" "VARYING" '(' KW_UNSIGNED_INTEGER ')'
    ;

charset_opt
    : %empty
    | "CHARACTER" "SET" KW_IDENT
    ;

blob_type
    : "BLOB" blob_subtype_opt blob_segment_opt charset_opt
    | "BLOB" '(' KW_UNSIGNED_INTEGER ')'
    | "BLOB" '(' KW_UNSIGNED_INTEGER ',' signed_integer ')'
    | "BLOB" '(' ',' signed_integer ')'
    ;

blob_subtype_opt
    : %empty
    | "SUB_TYPE" signed_integer
    | "SUB_TYPE" KW_IDENT
    ;

blob_segment_opt
    : %empty
    | "SEGMENT" "SIZE" KW_UNSIGNED_INTEGER
    ;

array_type
    : non_char_type '[' dimensions ']'
    | char_type '[' dimensions ']' charset_opt
    ;

dimensions
    : dimension
    | dimensions ',' dimension
    ;

dimension
    : signed_integer
    | signed_integer ':' signed_integer
    ;

signed_integer
    : KW_UNSIGNED_INTEGER
    | '-' KW_UNSIGNED_INTEGER
    ;

/* Conditions */

search_condition
    : predicate
    | search_condition "OR" search_condition
    | search_condition "AND" search_condition
    | "NOT" search_condition
    ;

predicate
    : value comparison value
    | value "IS" "DISTINCT" "FROM" value
    | value "IS" "NOT" "DISTINCT" "FROM" value
    | value not_opt "BETWEEN" value "AND" value
    | value not_opt "LIKE" value
    | value not_opt "LIKE" value "ESCAPE" value
    | value not_opt "IN" '(' select_expr ')'
    | value not_opt "IN" '(' value_list ')'
    | value "IS" "NULL"
    | value "IS" "NOT" "NULL"
    | value comparison "ALL" '(' select_expr ')'
    | "EXISTS" '(' select_expr ')'
    | "SINGULAR" '(' select_expr ')'
    | value not_opt "CONTAINING" value
    | value not_opt "STARTING" value
    | value not_opt "STARTING" "WITH" value
    | "INSERTING"
    | "UPDATING"
    | "DELETING"
    | '(' search_condition ')'
    ;

not_opt
    : %empty
    | "NOT"
    ;

comparison
    : "=" | "<" | ">" | ">=" | "<=" | "!>" | "!<" | "<>"
    ;

%%

int zorsellex(ZORSELSTYPE* value, zor::TSelectParser& parser) {
    const int token = parser.Lexer().Execute();
    value->name = parser.yylval;
    return token;
}
