#pragma once
// Header only, for the test programs that link the Firebird layer.
// A connected FbDatabase on a fresh test database, embedded or through the
// loopback server, with a WIN1252 connection as the framework opens them.
// FB_TEST_BOTH(Name) defines one test body run both ways: as FbClient.Name
// (embedded) and FbClientLoopback.Name (label "server").

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/fbtestdatabase.h"

namespace zor::test {

class FbClientFixture : public ::testing::Test {
public:
    explicit FbClientFixture(FbAccess access) : file_(access) {}

    void SetUp() override {
        Configure(database_);
        database_.Open();
        transaction_.SetDefaultDatabase(&database_);
        database_.SetDefaultTransaction(&transaction_);
    }

    // Name, credentials and character set of the test database.
    void Configure(FbDatabase& database) const {
        database.SetDatabaseName(file_.ConnectionString());
        database.SetLoginPrompt(false);
        database.ClearParams();
        database.AddParam("user_name=" + FbTestDatabase::User());
        database.AddParam("password=" + Password());
        database.AddParam("lc_ctype=WIN1252");
    }

    // The embedded engine ignores the password, but an attach it cannot
    // serve falls through to the server on localhost, which slows down
    // after failed logins: so the real one when it is known.
    std::string Password() const {
        if (file_.Access() == FbAccess::Loopback) return FbTestDatabase::Password();
        const char* known = std::getenv("ZOR_FB_PASSWORD");
        return known && *known ? known : "embedded";
    }

    // Runs statements that return nothing, each in its own committed
    // transaction (DDL must be committed before use), ":name" untouched.
    void Execute(std::initializer_list<std::string> statements) {
        for (const std::string& sql : statements) {
            FbTransaction transaction;
            transaction.SetDefaultDatabase(&database_);
            transaction.StartTransaction();
            FbStatement statement(&database_, &transaction);
            statement.SetParamCheck(false);
            statement.SetSQL(sql);
            statement.ExecQuery();
            transaction.Commit();
        }
    }

    FbTestDatabase file_;
    FbDatabase database_;
    FbTransaction transaction_;
};

class FbClient : public FbClientFixture {
protected:
    FbClient() : FbClientFixture(FbAccess::Embedded) {}
};

class FbClientLoopback : public FbClientFixture {
protected:
    FbClientLoopback() : FbClientFixture(FbAccess::Loopback) {}
};

#define FB_TEST_BOTH(name)                                    \
    void name##Body(::zor::test::FbClientFixture& fixture);   \
    TEST_F(FbClient, name) { name##Body(*this); }             \
    TEST_F(FbClientLoopback, name) { name##Body(*this); }     \
    void name##Body(::zor::test::FbClientFixture& fixture)

}  // namespace zor::test
