// CreateDBComponents and CloseAndFree on the real engine: what is made,
// with which parameters, what a failure leaves behind (LeakSanitizer checks
// that it frees what it made), and closing that never raises.

#include <gtest/gtest.h>

#include "database/zordbcomponents.h"
#include "database/zorserverinfo.h"
#include "platform/firebird/fbclient.h"
#include "tests/support/fbfixture.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

// Builds a database, a transaction and a statement through CreateDBComponents and takes them apart
// again with CloseAndFree, on temporary Firebird databases. The Components fixture holds the three
// pointers: null ones are filled by the call, those already set are used as given, and TearDown
// frees what is left. A test that lends its own objects must therefore set the pointers back to
// null before it ends. Results are checked on the components' parameters, in the trace, and by
// counting rows on the fixture's separate attachment.
std::vector<std::string> LinesOf(const StringList& list) { return list.Lines(); }

class Components : public FbClient {
protected:
    // The number of rows of a table, read on the fixture's own attachment.
    int Rows(const std::string& table) {
        FbTransaction reader;
        // Read-only and read committed, so the count includes what other attachments have
        // committed and nothing that is still pending.
        reader.Params() = TransactionParams(false, false);
        reader.SetDefaultDatabase(&database_);
        reader.StartTransaction();
        FbStatement count(&database_, &reader);
        count.SetSQL("select count(*) from " + table);
        count.ExecQuery();
        return count.Fields(0).AsInteger();
    }

    // They start as null, which is what tells CreateDBComponents to make the objects.
    FbDatabase* db_ = nullptr;
    FbTransaction* trans_ = nullptr;
    FbStatement* query_ = nullptr;

    // Frees in the reverse order of dependence: the statement uses the transaction, and both use
    // the database. Pointers that are still null are accepted, so a test that stopped early needs
    // no special care.
    void TearDown() override {
        CloseAndFree(query_);
        CloseAndFree(trans_);
        CloseAndFree(db_);
    }
};

TEST(TransactionParams, FourSets) {
    struct Case {
        bool readWrite;
        bool concurrency;
        std::vector<std::string> expected;
    } const cases[] = {
        {false, false, {"read", "nowait", "rec_version", "read_committed"}},
        {false, true, {"read", "nowait", "concurrency"}},
        {true, false, {"nowait", "rec_version", "read_committed"}},
        {true, true, {"nowait", "concurrency"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LinesOf(TransactionParams(c.readWrite, c.concurrency)), c.expected);
}

TEST_F(Components, MakesEverythingForAConnectionText) {
    const std::string path = file_.ConnectionString();
    // False means that a new connection was made; true is the answer for a database that was
    // already connected. Of the three flags the first starts the transaction, the second makes it
    // read-write and the third selects concurrency.
    EXPECT_FALSE(CreateDBComponents(path, FbTestDatabase::User(), "", Password(), db_, trans_, query_, true, false,
                                    false, ""));
    ASSERT_NE(db_, nullptr);
    ASSERT_NE(trans_, nullptr);
    ASSERT_NE(query_, nullptr);
    // Local text with the embedded engine: the bare path.
    EXPECT_EQ(db_->DatabaseName(), path);
    EXPECT_TRUE(db_->Connected());
    EXPECT_FALSE(db_->LoginPrompt());
    EXPECT_EQ(LinesOf(db_->Params()), (std::vector<std::string>{"user_name=" + FbTestDatabase::User(),
                                                                "password=" + Password(), "lc_ctype=WIN1252"}));
    EXPECT_EQ(db_->CodePage(), 1252);
    EXPECT_EQ(LinesOf(trans_->Params()),
              (std::vector<std::string>{"read", "nowait", "rec_version", "read_committed"}));
    EXPECT_TRUE(trans_->Active());
    EXPECT_EQ(db_->DefaultTransaction(), trans_);
    EXPECT_EQ(query_->Database(), db_);
    EXPECT_EQ(query_->Transaction(), trans_);
    query_->SetSQL("select CURRENT_CONNECTION from RDB$DATABASE");
    query_->ExecQuery();
    EXPECT_GT(query_->Fields(0).AsInt64(), 0);
}

TEST_F(Components, RoleComesBetweenPasswordAndCharacterSet) {
    ASSERT_FALSE(CreateDBComponents(file_.ConnectionString(), FbTestDatabase::User(), "RDB$ADMIN", Password(), db_,
                                    trans_, query_, false, true, true, ""));
    EXPECT_EQ(LinesOf(db_->Params()),
              (std::vector<std::string>{"user_name=" + FbTestDatabase::User(), "password=" + Password(),
                                        "sql_role_name=RDB$ADMIN", "lc_ctype=WIN1252"}));
    // The flags false, true, true give a read-write concurrency set without "read", on a
    // transaction that is created but not started.
    EXPECT_EQ(LinesOf(trans_->Params()), (std::vector<std::string>{"nowait", "concurrency"}));
    EXPECT_FALSE(trans_->Active());
}

TEST_F(Components, WithoutEmbeddedEngineALocalTextGoesThroughLocalhost) {
    SetEmbeddedClientOverride(false);
    TraceCapture trace(tlAll);
    FbDatabase* db = nullptr;
    FbTransaction* trans = nullptr;
    FbStatement* query = nullptr;
    // The name is what counts; the attach fails (no server, or a wrong login).
    EXPECT_THROW(CreateDBComponents("/nowhere/x.fdb", FbTestDatabase::User(), "", Password(), db, trans, query, false,
                                    false, false, ""),
                 FbServerError);
    // Removed before the remaining checks; the override would otherwise carry over into later
    // tests.
    SetEmbeddedClientOverride(std::nullopt);
    EXPECT_EQ(db, nullptr);
    // The failed call has already freed its database object, so the trace is the one place where
    // the composed name can still be read.
    EXPECT_TRUE(trace.Contains("CreateDBComponents new.DB(localhost/gds_db:/nowhere/x.fdb)")) << trace.Text();
}

TEST_F(Components, ConnectedDatabaseAndActiveTransactionOnlyGetAQuery) {
    Execute({"create table CONEXIONES (APP varchar(10))",
             "create procedure Z_SET_CONEXION (APP varchar(10), A1 integer, A2 integer, A3 integer, A4 integer, "
             "A5 integer) returns (ID bigint) as begin insert into CONEXIONES values (:APP); ID = CURRENT_CONNECTION; end"});
    transaction_.StartTransaction();
    db_ = &database_;
    trans_ = &transaction_;
    // The text "ignored" and the empty login are never used, because the database is already
    // connected and the transaction already active.
    EXPECT_TRUE(CreateDBComponents("ignored", "", "", "", db_, trans_, query_, true, false, false, "PDF"));
    EXPECT_EQ(db_, &database_);
    EXPECT_EQ(trans_, &transaction_);
    ASSERT_NE(query_, nullptr);
    EXPECT_EQ(query_->Transaction(), &transaction_);
    // The code "PDF" was passed, yet nothing is registered: registration belongs to a new
    // connection only.
    EXPECT_EQ(Rows("CONEXIONES"), 0);
    // Not ours to free.
    db_ = nullptr;
    trans_ = nullptr;
}

// The registration runs on a read-write transaction of its own: the new
// database's default transaction is read-only, where the procedure's insert
// failed and took the whole open with it.
TEST_F(Components, NewConnectionIsRegisteredWithTheApplicationCode) {
    Execute({"create table CONEXIONES (APP varchar(10))",
             "create procedure Z_SET_CONEXION (APP varchar(10), A1 integer, A2 integer, A3 integer, A4 integer, "
             "A5 integer) returns (ID bigint) as begin insert into CONEXIONES values (:APP); ID = CURRENT_CONNECTION; end"});
    EXPECT_FALSE(CreateDBComponents(file_.ConnectionString(), FbTestDatabase::User(), "", Password(), db_, trans_,
                                    query_, true, false, false, "PDF"));
    // Counted on another attachment, so the registration must have been committed and not merely
    // run.
    EXPECT_EQ(Rows("CONEXIONES where APP = 'PDF'"), 1);
    EXPECT_TRUE(trans_->Active());
}

TEST_F(Components, FailureFreesWhatItMadeAndLeavesTheCallersPointers) {
    FbTransaction given;
    trans_ = &given;
    EXPECT_THROW(CreateDBComponents(file_.FilePath().string() + ".missing", FbTestDatabase::User(), "", Password(),
                                    db_, trans_, query_, true, false, false, ""),
                 FbServerError);
    EXPECT_EQ(db_, nullptr);
    EXPECT_EQ(trans_, &given);
    EXPECT_EQ(query_, nullptr);
    // The caller's transaction must not keep pointing at the database that the failed call made
    // and freed.
    EXPECT_EQ(given.DefaultDatabase(), nullptr);
    // The transaction lives on the stack; left in the member, TearDown would try to delete it.
    trans_ = nullptr;
}

TEST_F(Components, CloseAndFreeRollsBackAnActiveTransaction) {
    Execute({"create table T (ID integer)"});
    ASSERT_FALSE(CreateDBComponents(file_.ConnectionString(), FbTestDatabase::User(), "", Password(), db_, trans_,
                                    query_, true, true, false, ""));
    query_->SetSQL("insert into T values (1)");
    query_->ExecQuery();
    CloseAndFree(query_);
    CloseAndFree(trans_);
    EXPECT_EQ(trans_, nullptr);
    // The pending insert is rolled back, not committed, so the fixture's attachment counts no
    // rows.
    EXPECT_EQ(Rows("T"), 0);
    FbTransaction* none = nullptr;
    CloseAndFree(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Components, CloseAndFreeServices) {
    FbServices* services = new FbServices;
    services->Params().Add("user_name=SYSDBA");
    services->Attach();
    CloseAndFree(services);
    EXPECT_EQ(services, nullptr);
}

class ComponentsLoopback : public FbClientLoopback {};

TEST_F(ComponentsLoopback, ConnectionTextWithHostAndPort) {
    FbDatabase* db = nullptr;
    FbTransaction* trans = nullptr;
    FbStatement* query = nullptr;
    // The bare path through the default service name, gds_db (3050).
    const std::string text = "localhost:" + file_.FilePath().string();
    // The text names a host but no service, so "gds_db" is filled in: "localhost:" followed by the
    // path becomes "localhost/gds_db:" and the same path.
    ASSERT_FALSE(CreateDBComponents(text, FbTestDatabase::User(), "", Password(), db, trans, query, true, false,
                                    false, ""));
    EXPECT_EQ(db->DatabaseName(), "localhost/gds_db:" + file_.FilePath().string());
    EXPECT_EQ(db->ParamValue("lc_ctype"), "WIN1252");
    CloseAndFree(query);
    CloseAndFree(trans);
    CloseAndFree(db);
}

// A transaction the layer does not know of keeps the attachment busy: the
// disconnect fails, CloseAndFree still frees the object and raises nothing.
TEST_F(Components, CloseAndFreeSwallowsADisconnectError) {
    ASSERT_FALSE(CreateDBComponents(file_.ConnectionString(), FbTestDatabase::User(), "", Password(), db_, trans_,
                                    query_, true, false, false, ""));
    Firebird::IAttachment* attachment = db_->Attachment();
    attachment->addRef();  // ours, to see the handle through the failed disconnect
    // Started directly on the engine's interface, so the database object has no record of it and
    // cannot end it before disconnecting.
    Firebird::ITransaction* stray =
        fb::Guard([&] { return attachment->startTransaction(&fb::Status(), 0, nullptr); });
    FbDatabase* database = db_;
    // The member is emptied first, so that TearDown does not meet the database again.
    db_ = nullptr;
    TraceCapture trace(tlWarning);
    CloseAndFree(database);
    EXPECT_EQ(database, nullptr);
    EXPECT_TRUE(trace.Contains("CloseAndFree(database): ")) << trace.Text();
    // Releasing the handle after the failed disconnect ended the
    // connection: what is left is released only.
    stray->release();
    attachment->release();
}

}  // namespace
}  // namespace zor::test
