#pragma once
// A company database made by CreateZorDatabase (schema, seed and demo) in a
// fresh test folder, embedded or through the loopback server, and a
// connection to it with WIN1252 texts, as the program opens it.
// SCHEMA_TEST_BOTH(Name) defines one test body run both ways: as
// Schema.Name (embedded) and SchemaLoopback.Name (label "server").

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/zorcreatedb.h"
#include "platform/core/variant.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"

namespace zor::test {

using Row = std::vector<std::string>;

class SchemaFixture : public ::testing::Test {
public:
    explicit SchemaFixture(FbAccess access) : file_(access) {}

    void SetUp() override {
        // The folder is the fixture's (handed to the server when it is the
        // server that writes); the database is ours to create.
        std::filesystem::remove(file_.FilePath());
        {
            EngineAllocationsKept engine;
            CreateZorDatabase(file_.ConnectionString(), Login(), true);
        }
        Connect(database_);
    }

    // Opens another connection to the test database.
    void Connect(FbDatabase& database) const {
        database.SetDatabaseName(file_.ConnectionString());
        database.SetLoginPrompt(false);
        database.AddParam("user_name=" + Login().User);
        database.AddParam("password=" + Login().Password);
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
    }

    DatabaseLogin Login() const {
        return {FbTestDatabase::User(),
                file_.Access() == FbAccess::Loopback ? FbTestDatabase::Password() : std::string()};
    }

    // Every row of a statement as texts (NULL as "<null>"), in its own
    // committed transaction.
    std::vector<Row> Rows(const std::string& sql, const std::vector<Variant>& params = {}) {
        return RowsOn(database_, sql, params);
    }

    static std::vector<Row> RowsOn(FbDatabase& database, const std::string& sql,
                                   const std::vector<Variant>& params = {}) {
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL(sql);
        for (size_t i = 0; i < params.size(); ++i)
            statement.Params(static_cast<int>(i)).SetValue(params[i]);
        statement.ExecQuery();
        std::vector<Row> rows;
        const bool select = statement.StatementType() == FbStatementType::Select;
        const bool outputs = statement.FieldCount() > 0;
        while (outputs && !statement.Eof()) {
            Row row;
            for (int i = 0; i < statement.FieldCount(); ++i) {
                FbColumn column = statement.Fields(i);
                row.push_back(column.IsNull() ? "<null>" : column.AsString());
            }
            rows.push_back(row);
            if (!select || !statement.Next()) break;
        }
        statement.Close();
        transaction.Commit();
        return rows;
    }

    // The first column of the first row.
    std::string Value(const std::string& sql, const std::vector<Variant>& params = {}) {
        std::vector<Row> rows = Rows(sql, params);
        return rows.empty() || rows.front().empty() ? std::string("<no row>")
                                                    : rows.front().front();
    }

    void Execute(const std::string& sql, const std::vector<Variant>& params = {}) {
        Rows(sql, params);
    }

    // The message of the error a statement raises, or "" when it succeeds.
    std::string ErrorOf(const std::string& sql, const std::vector<Variant>& params = {}) {
        try {
            Rows(sql, params);
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }

    FbTestDatabase file_;
    FbDatabase database_;
};

class Schema : public SchemaFixture {
protected:
    Schema() : SchemaFixture(FbAccess::Embedded) {}
};

class SchemaLoopback : public SchemaFixture {
protected:
    SchemaLoopback() : SchemaFixture(FbAccess::Loopback) {}
};

#define SCHEMA_TEST_BOTH(name)                            \
    void name##Body(::zor::test::SchemaFixture& fixture); \
    TEST_F(Schema, name) {                                \
        name##Body(*this);                                \
    }                                                     \
    TEST_F(SchemaLoopback, name) {                        \
        name##Body(*this);                                \
    }                                                     \
    void name##Body(::zor::test::SchemaFixture& fixture)

}  // namespace zor::test
