#pragma once
// Routines the framework applies to any dataset: its select text and
// transaction, the table behind it or behind a SELECT text, whether a field
// belongs to the primary key, reopening on the same record, the hierarchy
// columns of a tree view, the caption of the current record, and two dumps
// of a dataset or a statement for the trace. Part of the unit zordbutils.
//
// What the original read as published properties by name ("SQL",
// "SelectSQL", "Transaction", "TableName") is read from the classes that
// have them: a query's SQL, an editable dataset's select (a table has
// none), a table's name, a statement's SQL.

#include <string>

#include "platform/data/dataset.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

// The query's SQL, else the dataset's select; empty (traced at tlWarning)
// for a dataset without either.
std::string GetSelectSQL(const DataSet& dataSet);
// The Firebird dataset's transaction, a memory table's IBTransaction; null
// for any other dataset.
FbTransaction* GetDataSetTransaction(const DataSet& dataSet);

// The table after the first FROM at bracket depth 0 of a SELECT or WITH
// text, upper-cased (a quoted name with its quotes); empty for any other
// text. Tokens are split at blanks, tabs and line breaks and at "(" and
// ")"; quoted texts stay inside their token and comments are dropped.
std::string GetTableNameFromSQL(const std::string& sql);
// A table's name; else the first table the dataset's dictionary found in
// its select; else the table of its select text.
std::string GetTableName(const DataSet& dataSet);
std::string GetTableName(const FbStatement& statement);

// Whether the field is a column of the primary key of its dataset's table
// (a Firebird dataset only), asked on the dataset's transaction. Database
// errors pass out; a transaction started here is committed.
bool IsPKField(const Field& field);

// Closes and reopens an open dataset, then, with byKey, locates the record
// that was current: by its row key, else by the dataset's key fields, else
// by all its fields. A failing locate is traced, not raised. Controls stay
// disabled throughout.
void ReopenDataSet(DataSet& dataSet, bool byKey);

struct TreeViewFields {
    std::string KeyField;
    std::string ParentField;
    std::string DescriptionField;
    bool PlainParent = true;
    bool KeyVisible = true;
};
// The hierarchy columns of a Firebird dataset whose dictionary has a
// TreeView text ("PARENT\DESCRIPTION" or "[PARENT] DESCRIPTION"): false
// when the text names no field or the key fields give no single key.
bool GetTreeViewFields(const DataSet& dataSet, TreeViewFields& fields);

// The caption of a data-entry window for the current record: the title (or
// the dictionary's Titulo), " - " and the visible key fields' values with
// the record's name, and " (CONFIRMADO)" for a confirmed record. Empty for
// a dataset without dictionary.
std::string GetRecordTitle(const DataSet& dataSet, const std::string& title);

// Multi-line dumps for the trace, every line ending in CR LF.
std::string GetDataSetInfo(DataSet* dataSet);
std::string GetIBSQLInfo(FbStatement* statement);

}  // namespace zor
