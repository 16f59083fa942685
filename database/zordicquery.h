#pragma once
// The dictionary reader's statements: each is the connection's kept
// statement for its text (`DicStatement`), bound to the reader's
// transaction, counted when run, and closed when the query goes.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

class FbTransaction;

class DicQuery {
public:
    DicQuery(FbTransaction& transaction, const std::string& sql);
    ~DicQuery() { statement_.Close(); }
    DicQuery(const DicQuery&) = delete;
    DicQuery& operator=(const DicQuery&) = delete;

    FbStatement* operator->() { return &statement_; }
    FbStatement& Statement() { return statement_; }
    void Exec();
    // Sets the parameter when the statement has one of that name.
    void Param(std::string_view name, const Variant& value);
    bool Null(std::string_view column) { return Column(column).IsNull(); }
    std::string Str(std::string_view column) { return Column(column).AsString(); }
    int Int(std::string_view column) { return Column(column).AsInteger(); }
    // The values of the current row from column `first` on.
    std::vector<Variant> Values(int first = 0);

    // Statements run since the last reset.
    static void ResetCount();
    static int Count();

private:
    // A column's position is looked up by name once per query, not at
    // every row.
    FbColumn Column(std::string_view name);

    FbStatement& statement_;
    std::map<std::string, int, std::less<>> positions_;
};

}  // namespace zor
