#pragma once
// The first column of every row a query returns, read on a connection of
// its own to a database file the program has left (the embedded engine).

#include <filesystem>
#include <string>
#include <vector>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor::test {

inline std::vector<std::string> Filas(const std::filesystem::path& database, const std::string& sql) {
    FbDatabase connection;
    connection.SetDatabaseName(database.string());
    connection.SetLoginPrompt(false);
    connection.SetParam("user_name", "SYSDBA");
    connection.Open();
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&connection);
    transaction.StartTransaction();
    FbStatement query(&connection, &transaction);
    query.SetSQL(sql);
    query.ExecQuery();
    std::vector<std::string> rows;
    while (!query.Eof()) {
        rows.push_back(query.Fields(0).IsNull() ? "<null>" : query.Fields(0).AsString());
        query.Next();
    }
    query.Close();
    transaction.Commit();
    return rows;
}

}  // namespace zor::test
