#pragma once
// ParseSelect: the one way into the SELECT analysis. It learns which table,
// alias and column stand behind each result column of a dataset's SELECT,
// which tables the statement reads and which input parameters its
// selectable procedures take, and gives each result column a unique field
// name. The process's one scanner and parser run under their own lock.

#include <string>
#include <vector>

#include "database/parserselect.h"

namespace zor {

class FbDataSet;
class FbStatement;
class FbTransaction;

// What the analysis reads of a dataset or a statement.
class ParseSelectSubject {
public:
    virtual ~ParseSelectSubject() = default;
    // The statement text.
    virtual std::string SelectSQL() = 0;
    // The transaction the dataset reads on, or null; may raise.
    virtual FbTransaction* Transaction() = 0;
    // The names of the dataset's fields (calculated fields excepted), or a
    // statement's columns.
    virtual std::vector<std::string> FieldNames() = 0;
    // Where the analysis reads the catalogue; null: the connection's
    // lookups on the subject's transaction.
    virtual MetadataSource* Metadata() { return nullptr; }
};

// A Firebird statement as the subject: its text, its transaction and, once
// prepared, its columns.
class FbStatementSubject : public ParseSelectSubject {
public:
    explicit FbStatementSubject(FbStatement& statement) : statement(statement) {}
    std::string SelectSQL() override;
    FbTransaction* Transaction() override;
    std::vector<std::string> FieldNames() override;

private:
    FbStatement& statement;
};

// A Firebird dataset (or query) as the subject: its select, its transaction
// and its fields, calculated fields excepted.
class FbDataSetSubject : public ParseSelectSubject {
public:
    explicit FbDataSetSubject(FbDataSet& dataSet) : dataSet(dataSet) {}
    std::string SelectSQL() override;
    FbTransaction* Transaction() override;
    std::vector<std::string> FieldNames() override;

private:
    FbDataSet& dataSet;
};

// True when the statement was analysed. Does nothing without the two
// required lists; otherwise empties them (procParams too when given) and,
// for a subject, fills them. Statements not beginning with "SELECT" are not
// analysed. No failure reaches the caller: a parse error, a missing or
// inactive transaction or any other exception gives false and empty lists,
// is traced and, with an active transaction, recorded in the database.
bool ParseSelect(ParseSelectSubject* dataSet, TZorvoFieldList* selectedFields,
                 TZorvoTableList* selectedTables, TZorvoFieldList* procParams);

}  // namespace zor
