#include "fbtablesql.h"

#include "fbdataset.h"
#include "utf8.h"

namespace zor {

namespace {

bool IsPlainStored(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool plain =
            c == '$' || c == '_' || (c >= 'A' && c <= 'Z') || (i > 0 && c >= '0' && c <= '9');
        if (!plain) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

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

std::string StoredIdentifier(std::string_view name) {
    const std::string_view text = Trimmed(name);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return Utf8UpperCase(text);
    std::string bare;
    const std::string_view inner = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        bare += inner[i];
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return bare;
}

std::string QuoteStoredIdentifier(std::string_view stored) {
    if (IsPlainStored(stored)) return std::string(stored);
    std::string quoted = "\"";
    for (const char c : stored) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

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
