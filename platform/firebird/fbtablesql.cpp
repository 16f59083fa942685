/*
 * Builds the five SQL texts of a table dataset from stored names, without touching the database.
 * The select returns the row key as an extra column named kDbKeyName, and refresh, update and
 * delete take it back as the parameter of that name, so they work for tables without a primary
 * key.
 */
#include "platform/firebird/fbtablesql.h"

#include "platform/core/utf8.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbidentifiers.h"

namespace zor {

namespace {

// The suffix goes after each name because SQL applies "desc" to a single sort term: A and B become
// "A desc, B desc", quoting aside.
std::string JoinNames(const std::vector<std::string>& names, std::string_view suffix) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += ", ";
        list += QuoteStoredIdentifier(name);
        list += suffix;
    }
    return list;
}

// The parameter that writes a column. The dataset reads a parameter "OLD_X"
// as field X before the edit and "NEW_X" as field X, so a column named
// OLD_... or NEW_... is written through "NEW_" + its name, which can only
// mean the column itself.
std::string ParamOfColumn(const std::string& column) {
    const std::string upper = Utf8UpperCase(column);
    const bool prefixed = upper.starts_with("OLD_") || upper.starts_with("NEW_");
    // PRICE gives :PRICE, while OLD_PRICE gives :NEW_OLD_PRICE. The upper-cased copy serves the
    // test only; the parameter keeps the column's own case.
    return ":" + QuoteStoredIdentifier(prefixed ? "NEW_" + column : column);
}

}  // namespace


FbTableStatements GenerateTableStatements(std::string_view table,
                                          const std::vector<FbTableColumn>& columns,
                                          std::string_view where,
                                          const std::vector<std::string>& order, bool descending) {
    const std::string name = QuoteStoredIdentifier(table);
    const std::string keyCondition = std::string(" where RDB$DB_KEY = :") + kDbKeyName;
    // The star needs the table name before it, as Firebird takes no bare star beside other
    // columns.
    const std::string selectAll =
        "select " + name + ".*, RDB$DB_KEY as " + kDbKeyName + " from " + name;
    std::vector<std::string> written;
    for (const FbTableColumn& column : columns)
        if (!column.Computed && !column.Array) written.push_back(column.Name);

    FbTableStatements statements;
    statements.Select = selectAll;
    // The filter text is inserted unchanged, so it has to be a valid SQL condition.
    if (!where.empty()) statements.Select += " where " + std::string(where);
    if (!order.empty())
        statements.Select += " order by " + JoinNames(order, descending ? " desc" : "");
    // Leaves out the filter, so a row that an edit moved outside it can still be read again.
    statements.Refresh = selectAll + keyCondition;
    std::string params;
    std::string assignments;
    // Both lists walk the same columns as the insert's column list, which keeps names and values
    // paired: ID and QTY give ":ID, :QTY" and "ID = :ID, QTY = :QTY".
    for (const std::string& column : written) {
        if (!params.empty()) params += ", ";
        params += ParamOfColumn(column);
        if (!assignments.empty()) assignments += ", ";
        assignments += QuoteStoredIdentifier(column) + " = " + ParamOfColumn(column);
    }
    // The returned key is what lets the new row be refreshed, updated or deleted later.
    statements.Insert = "insert into " + name + " (" + JoinNames(written, "") + ") values (" + params +
                        ") returning RDB$DB_KEY";
    // Sets every writable column, changed or not. Primary key fields can change too, since the row
    // is found by its row key.
    statements.Modify = "update " + name + " set " + assignments + keyCondition;
    statements.Delete = "delete from " + name + keyCondition;
    return statements;
}

}  // namespace zor
