// What the SELECT analysis finds in a parse tree: the result columns with
// the table, alias and column behind each, the top query's FROM items, and
// the input parameters of the selectable procedures it calls. "*" and q.*
// are expanded from WITH items, derived tables or the system tables.

#include <string>

#include "database/parserselect.h"
#include "foundation/zortext.h"
#include "platform/core/exception.h"

namespace zor {

namespace {

// "Empty" in the fromList messages means a null pointer; a list that exists but holds no entries
// does not raise them.
const char* const kFromListEmpty = "TQuerySpec.AddSelectedFields: fromList is empty";
const char* const kFromItemEmpty = "TQuerySpec.AddSelectedFields: fromList item is empty";
const char* const kStarWithoutFromItem =
    "TQuerySpec.AddSelectedFields: selectItem of type a.* but without corresponding entry in "
    "fromList";
const char* const kStarWithoutQualifier =
    "TQuerySpec.AddSelectedFields: selectItem of type a.* but without aliasTableName given";
const char* const kTableForFieldFromListEmpty = "TQuerySpec.GetTableForField: fromList is empty";
const char* const kNeitherTableNorSelect =
    "TTablePrimary.GetFullSelectFields: tableName AND selectExpr are empty";

std::string selectListItemMissing(std::size_t index) {
    return "TQuerySpec.AddSelectedFields: item " + std::to_string(index) +
           " of selectList is not assigned";
}

std::string columnListItemEmpty(std::size_t index) {
    return "TTablePrimary.GetFullSelectFields: item " + std::to_string(index) +
           " of columnList is empty";
}

std::string withItemWithoutSelect(std::size_t index) {
    return "TTablePrimary.GetFullSelectFields: item " + std::to_string(index) +
           " of withList has no selectExpr assigned";
}

std::string withColumnListItemEmpty(std::size_t column, std::size_t withItem) {
    return "TTablePrimary.GetFullSelectFields: item " + std::to_string(column) +
           " of columnList of withList item " + std::to_string(withItem) + " is empty";
}

// Each descriptor is a heap object owned by the list, so the returned reference stays valid while
// the list grows. Callers use it to set the one extra member their case needs.
TZorvoFieldDesc& appendField(TZorvoFieldList& list, std::string tableName, std::string tableAlias,
                             std::string columnName) {
    auto& field = *list.emplace_back(std::make_unique<TZorvoFieldDesc>());
    field.TableName = std::move(tableName);
    field.TableAlias = std::move(tableAlias);
    field.ColumnName = std::move(columnName);
    return field;
}

// An index below zero or past the end gives null instead of raising. The pointer still belongs to
// the list and dies when a new computation clears it.
template <class List>
auto* itemAt(List& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index].get()
                                                                       : nullptr;
}

}  // namespace

// The count and get methods compute their list on the first request and answer from it afterwards,
// so they may be called in either order. A change to the tree after that first request is not
// seen.
int TSelectExpr::SelectedFieldCount() {
    if (!selectedFieldsComputed) ComputeSelectedFields();
    return static_cast<int>(selectedFields.size());
}

TZorvoFieldDesc* TSelectExpr::GetSelectedField(int index) {
    if (!selectedFieldsComputed) ComputeSelectedFields();
    return itemAt(selectedFields, index);
}

int TSelectExpr::SelectedTableCount() {
    if (!selectedTablesComputed) ComputeSelectedTables();
    return static_cast<int>(selectedTables.size());
}

TZorvoTableDesc* TSelectExpr::GetSelectedTable(int index) {
    if (!selectedTablesComputed) ComputeSelectedTables();
    return itemAt(selectedTables, index);
}

int TSelectExpr::ProcParamCount() {
    if (!procParamsComputed) ComputeProcParams();
    return static_cast<int>(procParams.size());
}

TZorvoFieldDesc* TSelectExpr::GetProcParam(int index) {
    if (!procParamsComputed) ComputeProcParams();
    return itemAt(procParams, index);
}

// A computation that raised left its list unmarked with part of the
// entries; the next one starts afresh.
void TSelectExpr::ComputeSelectedFields() {
    selectedFields.clear();
    // Passes down this select's own WITH list, since a name in FROM may stand for one of its
    // items. Without a query spec the list stays empty and still counts as computed.
    if (querySpec != nullptr) querySpec->AddSelectedFields(selectedFields, withList);
    selectedFieldsComputed = true;
}

void TSelectExpr::ComputeSelectedTables() {
    // Only the top query's own FROM list: WITH items, subqueries and the
    // other branches of a UNION add nothing.
    selectedTables.clear();
    if (querySpec != nullptr && querySpec->fromList != nullptr) {
        for (const TTablePrimary* item : *querySpec->fromList) {
            // A null entry is skipped here, while expanding "*" raises for it. The same table read
            // twice gives two entries: FROM A X, A Y yields A with X and A with Y.
            if (item == nullptr) continue;
            auto& table = *selectedTables.emplace_back(std::make_unique<TZorvoTableDesc>());
            table.TableName = item->tableName;
            table.TableAlias = item->correlationName;
        }
    }
    selectedTablesComputed = true;
}

void TSelectExpr::ComputeProcParams() {
    procParams.clear();
    if (querySpec != nullptr && querySpec->fromList != nullptr) {
        for (TTablePrimary* item : *querySpec->fromList)
            if (item != nullptr) item->AddProcParams(procParams);
    }
    procParamsComputed = true;
}

// The first match in FROM order wins, by table name or by alias: with FROM A X, A Y the name A
// finds the item aliased X. The comparison is exact, case included. The list must not be null;
// both callers check that beforehand.
TTablePrimary* TQuerySpec::FindFromItem(const std::string& name) const {
    for (TTablePrimary* item : *fromList)
        if (item != nullptr && (item->tableName == name || item->correlationName == name))
            return item;
    return nullptr;
}

// Appends descriptors in the order of the result columns, so a position in the list is a position
// in the result. For SELECT A.*, B.X with three columns in A it appends four: three from
// GetFullSelectFields and one placed by GetTableForField. Failures raise; the return value is true
// on every normal exit.
bool TQuerySpec::AddSelectedFields(TZorvoFieldList& fieldList,
                                   TParserObjectList<TWithItem>* withList) {
    if (fromList == nullptr) throw Exception(kFromListEmpty);
    if (selectList == nullptr) {
        // No select list stands for a bare "*": every FROM item is expanded in turn. Skipping a
        // null item would shift the positions of all columns after it, so it raises.
        for (TTablePrimary* item : *fromList) {
            if (item == nullptr) throw Exception(kFromItemEmpty);
            item->GetFullSelectFields(fieldList, withList);
        }
        return true;
    }
    for (std::size_t index = 0; index < selectList->Count(); ++index) {
        const TSelectItem* item = (*selectList)[index];
        if (item == nullptr) throw Exception(selectListItemMissing(index));
        const TColumnName* column = item->value;
        if (column == nullptr) {
            // An expression: nothing to tell about it, not even its alias.
            appendField(fieldList, "", "", "");
        } else if (!column->columnName.empty()) {
            // Both names may come back empty when nothing matches; the descriptor is appended all
            // the same, which keeps the positions aligned.
            std::string tableName;
            std::string tableAlias;
            GetTableForField(column->columnName, column->aliasTableName, withList, tableName,
                             tableAlias);
            appendField(fieldList, std::move(tableName), std::move(tableAlias), column->columnName)
                .AliasName = item->aliasName;
        } else {
            // An empty column name marks q.*, where the qualifier may be a table name or an alias.
            if (column->aliasTableName.empty()) throw Exception(kStarWithoutQualifier);
            TTablePrimary* source = FindFromItem(column->aliasTableName);
            if (source == nullptr) throw Exception(kStarWithoutFromItem);
            source->GetFullSelectFields(fieldList, withList);
        }
    }
    return true;
}

// Tells which FROM item a column comes from, by its qualifier, by being the only item, or by
// searching the columns of each item. Not finding one is no error: both outputs stay empty.
void TQuerySpec::GetTableForField(const std::string& fieldName, const std::string& aliasTableName,
                                  TParserObjectList<TWithItem>* withList, std::string& outTableName,
                                  std::string& outAliasTableName) {
    outTableName.clear();
    outAliasTableName.clear();
    if (fieldName.empty()) return;
    if (fromList == nullptr) throw Exception(kTableForFieldFromListEmpty);
    const TTablePrimary* found = nullptr;
    if (!aliasTableName.empty()) {
        found = FindFromItem(aliasTableName);
    } else if (fromList->Count() == 1) {
        // The only FROM item, whether or not it has such a column.
        found = (*fromList)[0];
    } else {
        // Without a qualifier, the items are expanded in FROM order and the first one with a
        // column of that name wins. For X in FROM A, B, where only B has it, A's columns are
        // compared in vain and B's give the answer.
        for (TTablePrimary* item : *fromList) {
            if (item == nullptr) continue;
            // A list of its own for each item, so that the columns looked through do not end up in
            // the caller's result.
            TZorvoFieldList columns;
            item->GetFullSelectFields(columns, withList);
            for (const auto& column : columns) {
                if (column->ColumnName != fieldName) continue;
                outTableName = column->TableName;
                outAliasTableName = column->TableAlias;
                return;
            }
        }
    }
    // Null here means an unknown qualifier, a null single item, or a search that matched no
    // column.
    if (found == nullptr) return;
    outTableName = found->tableName;
    outAliasTableName = found->correlationName;
}

// Asks the catalogue on the first call and keeps the answer with this FROM item, even an empty
// one, so that resolving further unqualified columns does not ask again.
const std::vector<std::string>& TTablePrimary::DatabaseColumns() {
    // The name as written: the scanner upper-cases unquoted names already,
    // and a quoted mixed-case name must find its own table.
    if (!databaseColumns) databaseColumns = query.relationColumns(tableName);
    return *databaseColumns;
}

// Tries three sources in a fixed order: the item's own subselect, a WITH item of that name, then
// the catalogue. The first that applies ends the method, so a WITH item hides a table of the same
// name.
bool TTablePrimary::GetFullSelectFields(TZorvoFieldList& fieldList,
                                        TParserObjectList<TWithItem>* withList) {
    // A derived table's columns get an empty table name and this item's alias. Expanding the inner
    // select leads back to this method for its own FROM items, as deep as the query is nested.
    if (selectExpr != nullptr) {
        // Names listed after the alias replace the inner ones: (SELECT X FROM T) D (Y) gives
        // column Y under alias D.
        if (columnList != nullptr) {
            for (std::size_t index = 0; index < columnList->Count(); ++index) {
                const TSelectItem* name = (*columnList)[index];
                if (name == nullptr) throw Exception(columnListItemEmpty(index));
                appendField(fieldList, "", correlationName, name->aliasName);
            }
        } else {
            // The inner column's own name, not its alias.
            for (int index = 0; index < selectExpr->SelectedFieldCount(); ++index)
                appendField(fieldList, "", correlationName,
                            selectExpr->GetSelectedField(index)->ColumnName);
        }
        return true;
    }
    if (tableName.empty()) throw Exception(kNeitherTableNorSelect);
    if (withList != nullptr) {
        for (std::size_t withIndex = 0; withIndex < withList->Count(); ++withIndex) {
            const TWithItem* withItem = (*withList)[withIndex];
            if (withItem == nullptr || withItem->aliasName != tableName) continue;
            // A column list on the WITH item takes precedence over its select: WITH W (P, Q) AS
            // (SELECT X, Y ...) gives P and Q.
            if (withItem->derivedColumnList != nullptr) {
                const auto& names = *withItem->derivedColumnList;
                for (std::size_t index = 0; index < names.Count(); ++index) {
                    if (names[index] == nullptr)
                        throw Exception(withColumnListItemEmpty(index, withIndex));
                    appendField(fieldList, tableName, correlationName, names[index]->aliasName);
                }
                return true;
            }
            if (withItem->selectExpr == nullptr) throw Exception(withItemWithoutSelect(withIndex));
            // The WITH item's select sees only its own WITH clause.
            TSelectExpr& inner = *withItem->selectExpr;
            for (int index = 0; index < inner.SelectedFieldCount(); ++index)
                appendField(fieldList, tableName, correlationName,
                            inner.GetSelectedField(index)->ColumnName);
            return true;
        }
    }
    // Only columns read from the catalogue are marked as WildCard here. The names are trimmed
    // because GetTableForField compares them exactly, and a trailing blank would prevent the
    // match.
    for (const std::string& column : DatabaseColumns())
        appendField(fieldList, tableName, correlationName, std::string(Trim(column))).WildCard =
            true;
    return true;
}

// An item without arguments returns before the catalogue is asked, so plain tables cost no query.
// Arguments are paired with declared inputs by position: for inputs X, Y, Z and arguments :A, 5
// there are three descriptors, and only X gets a field name, A. Arguments beyond the declared
// inputs add nothing.
bool TTablePrimary::AddProcParams(TZorvoFieldList& paramList) {
    if (procParamList == nullptr || procParamList->Count() == 0) return false;
    const std::vector<std::string> inputs = query.procedureInputs(tableName);
    for (std::size_t index = 0; index < inputs.size(); ++index) {
        TZorvoFieldDesc& param =
            appendField(paramList, tableName, correlationName, std::string(Trim(inputs[index])));
        // Every declared input gets a descriptor; only a named parameter
        // written in its place gives it a field name.
        if (index < procParamList->Count()) {
            if (const auto* variable = dynamic_cast<const TVariable*>((*procParamList)[index]))
                param.FieldName = variable->variableName;
        }
    }
    return true;
}

}  // namespace zor
