#include "fbtablesql.h"

#include "fbdataset.h"
#include "fbidentifiers.h"
#include "utf8.h"

namespace zor {

namespace {

std::string JoinNames(const std::vector<std::string>& names, std::string_view prefix,
                      std::string_view suffix) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += ", ";
        list += prefix;
        list += QuoteStoredIdentifier(name);
        list += suffix;
    }
    return list;
}

}  // namespace


FbTableStatements GenerateTableStatements(std::string_view table,
                                          const std::vector<FbTableColumn>& columns,
                                          std::string_view where,
                                          const std::vector<std::string>& order, bool descending) {
    const std::string name = QuoteStoredIdentifier(table);
    const std::string keyCondition = std::string(" where RDB$DB_KEY = :") + kDbKeyName;
    const std::string selectAll =
        "select " + name + ".*, RDB$DB_KEY as " + kDbKeyName + " from " + name;
    std::vector<std::string> written;
    for (const FbTableColumn& column : columns)
        if (!column.Computed) written.push_back(column.Name);

    FbTableStatements statements;
    statements.Select = selectAll;
    if (!where.empty()) statements.Select += " where " + std::string(where);
    if (!order.empty())
        statements.Select += " order by " + JoinNames(order, "", descending ? " desc" : "");
    statements.Refresh = selectAll + keyCondition;
    statements.Insert = "insert into " + name + " (" + JoinNames(written, "", "") + ") values (" +
                        JoinNames(written, ":", "") + ") returning RDB$DB_KEY";
    std::string assignments;
    for (const std::string& column : written) {
        if (!assignments.empty()) assignments += ", ";
        const std::string quoted = QuoteStoredIdentifier(column);
        assignments += quoted + " = :" + quoted;
    }
    statements.Modify = "update " + name + " set " + assignments + keyCondition;
    statements.Delete = "delete from " + name + keyCondition;
    return statements;
}

}  // namespace zor
