#include "database/parserselect.h"

#include <memory>

#include "database/selectgrammar.h"
#include "platform/core/exception.h"

namespace zor {

namespace {

const char* const kSyntaxError = "syntax error";
const char* const kStackOverflow = "yyparse stack overflow";

// yyparse's results besides 0 (accepted).
constexpr int kParseRejected = 1;

std::string textOf(const TParserVar* name) { return name != nullptr ? name->text : std::string(); }

}  // namespace

TWithItem::TWithItem(const TParserVar* aliasName, TParserObjectList<TSelectItem>* derivedColumnList,
                     TSelectExpr* selectExpr)
    : aliasName(textOf(aliasName)), derivedColumnList(derivedColumnList), selectExpr(selectExpr) {}

TSelectItem::TSelectItem(TParserBaseObject* value, const TParserVar* aliasName)
    : value(dynamic_cast<TColumnName*>(value)), aliasName(textOf(aliasName)) {}

TColumnName::TColumnName(const TParserVar* aliasTableName, const TParserVar* columnName)
    : aliasTableName(textOf(aliasTableName)), columnName(textOf(columnName)) {}

TVariable::TVariable(const TParserVar* variableName) : variableName(textOf(variableName)) {}

TTablePrimary::TTablePrimary(TSelectParserUserData& context, TSelectExpr* selectExpr,
                             const TParserVar* tableName, const TParserVar* correlationName,
                             TParserObjectList<TSelectItem>* columnList,
                             TParserObjectList<TParserBaseObject>* procParamList)
    : TParserIBDBObject(context.query),
      selectExpr(selectExpr),
      tableName(textOf(tableName)),
      correlationName(textOf(correlationName)),
      columnList(columnList),
      procParamList(procParamList) {}

TSelectParser::TSelectParser(TSelectParserUserData& userData, TSelectLexer& lexer, std::string_view text)
    : userData(&userData), lexer(&lexer) {
    lexer.Init(*this, text);
}

void TSelectParser::Reset(TSelectParserUserData& newUserData, TSelectLexer& newLexer, std::string_view text) {
    Clear();
    userData = &newUserData;
    lexer = &newLexer;
    lexer->Init(*this, text);
}

void TSelectParser::Clear() noexcept {
    // The root and the last token value point into the objects freed here.
    result = nullptr;
    yylval = nullptr;
    objects.Clear();
}

int TSelectParser::Execute() {
    result = nullptr;
    int outcome;
    try {
        outcome = zorselparse(*this);
    } catch (...) {
        result = nullptr;
        throw;
    }
    if (outcome != 0) {
        // The start rule's action may have run before the text after it
        // turned out wrong.
        result = nullptr;
        throw Exception(outcome == kParseRejected ? kSyntaxError : kStackOverflow);
    }
    return 0;
}

namespace {

std::mutex sharedParserLock;

// Created on first use, kept for the life of the process.
TSelectLexer& sharedLexer() {
    static TSelectLexer lexer;
    return lexer;
}

std::unique_ptr<TSelectParser>& sharedParser() {
    static std::unique_ptr<TSelectParser> parser;
    return parser;
}

}  // namespace

SelectParserSession::SelectParserSession() : lock(sharedParserLock) {}

SelectParserSession::~SelectParserSession() {
    if (sharedParser()) sharedParser()->Clear();
}

TSelectExpr& SelectParserSession::Parse(TSelectParserUserData& context, std::string_view text) {
    std::unique_ptr<TSelectParser>& parser = sharedParser();
    if (parser)
        parser->Reset(context, sharedLexer(), text);
    else
        parser = std::make_unique<TSelectParser>(context, sharedLexer(), text);
    parser->Execute();
    return *parser->Result();
}

}  // namespace zor
