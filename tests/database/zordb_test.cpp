// The connection object on real databases: pools, query objects, open and
// close under the connection lock, company data, error translation and
// server facts.

#include "database/zordb.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "database/zorconnectionlock.h"
#include "tests/database/schemafixture.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace std::chrono_literals;

// Runs a connection object on temporary Firebird databases and checks what it leaves behind,
// mostly from a second attachment, so that committed work alone counts. OtherAttachment opens,
// runs statements and commits each one; the ZorDBTest fixture prepares its table through it before
// connecting and counts rows through it afterwards. Tests on ZorDBTest start with an open
// connection, while those on ZorDBSchema first change rows and then call Open, because several
// facts are read once per connection. The lock tests ask from another thread whether the
// connection lock was given back. A password is passed for loopback files only; other files get an
// empty one.
std::string PasswordFor(const FbTestDatabase& file) {
    return file.Access() == FbAccess::Loopback ? FbTestDatabase::Password() : std::string();
}

// Statements on an attachment of their own, each committed.
class OtherAttachment {
public:
    // Attaches inside the constructor, so a database that cannot be opened raises here and no
    // half-made helper is left. The login prompt is off and the credentials go in as parameters,
    // which keeps the test from waiting for input.
    explicit OtherAttachment(const FbTestDatabase& file) {
        database_.SetDatabaseName(file.ConnectionString());
        database_.SetLoginPrompt(false);
        database_.AddParam("user_name=" + FbTestDatabase::User());
        database_.AddParam("password=" + PasswordFor(file));
        database_.AddParam("lc_ctype=WIN1252");
        database_.Open();
    }
    // Gives the first column of the first row as text, or "" when the statement has no columns or
    // finds no row. The same call therefore serves DDL, inserts and single-value queries.
    std::string Value(const std::string& sql) {
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
        FbStatement statement(&database_, &transaction);
        // The text goes out as written: with parameter checking on, a colon inside DDL such as a
        // procedure body could be taken for a parameter.
        statement.SetParamCheck(false);
        statement.SetSQL(sql);
        statement.ExecQuery();
        // The field count is tested before Eof, so a statement without a result set never gets as
        // far as a row. The text is copied out while the cursor is still open.
        std::string value =
            statement.FieldCount() > 0 && !statement.Eof() ? statement.Fields(0).AsString() : "";
        statement.Close();
        // Without this commit a table or row made here would stay invisible to the connection
        // under test.
        transaction.Commit();
        return value;
    }

private:
    FbDatabase database_;
};

// A connection object on a fresh empty database with one table.
class ZorDBTest : public ::testing::Test {
protected:
    // The table is created and committed on a temporary attachment that is gone by the end of its
    // line; only then does the connection object attach. The last argument, true, opens the
    // connection at once.
    void SetUp() override {
        OtherAttachment(file_).Value("create table T (N integer)");
        db_ = TZorDB::CreateFromParams(file_.ConnectionString(), FbTestDatabase::User(), "", "", "",
                                       true);
    }
    // Reads through a new attachment each time, so rows that the connection under test has not
    // committed are not counted. The result is text: compare with "0", not 0.
    std::string Count() { return OtherAttachment(file_).Value("select count(*) from T"); }

    // Declared before db_ and so destroyed after it: the connection is closed before the database
    // object goes.
    FbTestDatabase file_;
    std::unique_ptr<TZorDB> db_;
};

TEST_F(ZorDBTest, PoolIndexRules) {
    TZorDB& db = *db_;
    // Entry 0 of the pool is the default query, which exists from the start; the entries above it
    // come on request.
    ASSERT_EQ(db.IndexOfROQuery(db.DefaultROQuery()), 0);
    // Appending at the count; beyond it or below 0 raises.
    TZorQuery* first = db.GetROQuery(1);
    EXPECT_EQ(db.IndexOfROQuery(first), 1);
    EXPECT_EQ(first->ZorDB(), &db);
    EXPECT_TRUE(db.ROTransaction()->Active());
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    // At this point the read-only pool holds two entries, 0 and 1, so index 2 would append and 3
    // is the first one refused. No read-write query has been requested yet, so that pool has its
    // default alone and 2 is already out of bounds.
    const Case cases[] = {
        {"GetROQuery beyond the count", [&] { db.GetROQuery(3); },
         "Index out of bounds in TZorDB.GetROQuery"},
        {"GetROQuery below 0", [&] { db.GetROQuery(-1); },
         "Index out of bounds in TZorDB.GetROQuery"},
        {"GetRWQuery beyond the count", [&] { db.GetRWQuery(2); },
         "Index out of bounds in TZorDB.GetRWQuery"},
        {"the default cannot be replaced",
         [&] { db.SetROQuery(0, std::make_unique<TZorQuery>(&db)); },
         "Index out of bounds in TZorDB.SetROQuery"},
        {"beyond the count", [&] { db.SetROQuery(3, std::make_unique<TZorQuery>(&db)); },
         "Index out of bounds in TZorDB.SetROQuery"},
        {"an empty query is not appended", [&] { db.SetROQuery(2, nullptr); },
         "Cannot add an empty query"},
        {"FreeROQuery of the default", [&] { db.FreeROQuery(db.DefaultROQuery()); },
         "Index out of bounds in TZorDB.SetROQuery"},
        {"FreeROQuery of a stranger",
         [&] {
             // Made for the same connection object but never put in its pool. Membership of the
             // array decides, so the call must refuse it, and the stack object stays with the
             // test.
             TZorQuery stranger(&db);
             db.FreeROQuery(&stranger);
         },
         "FreeROQuery: The query seems not to belong to the array"},
        {"freeQuery of the default ro", [&] { db.freeQuery(db.DefaultROQuery()); },
         "You are not allowed to free the default ro query"},
        {"freeQuery of the default rw", [&] { db.freeQuery(db.DefaultRWQuery()); },
         "You are not allowed to free the default rw query"},
        {"FreeRWQueryTr of a pool query", [&] { db.FreeRWQueryTr(db.DefaultRWQuery()); },
         "FreeRWQueryTr: The query seems not to belong to the array"},
        {"FreeROQueryTr of nothing", [&] { db.FreeROQueryTr(nullptr); },
         "FreeROQueryTr: The query seems not to belong to the array"},
    };
    // The refused calls must leave the pool as it was: the checks below rely on entry 1 still
    // being the query fetched above and on 2 being the next index to append.
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.action), c.message) << c.what;

    // freeQuery of a higher entry empties it; GetROQuery refills it.
    db.freeQuery(first);
    // The freed query serves as an address to look up and is not dereferenced; -1 means not found.
    EXPECT_EQ(db.IndexOfROQuery(first), -1);
    TZorQuery* refilled = db.GetROQuery(1);
    EXPECT_EQ(db.IndexOfROQuery(refilled), 1);
    // A null query empties an existing entry above 0, whereas the case table shows that null at
    // the appending index raises.
    db.SetROQuery(1, nullptr);

    // Free queries: entries 1 and 2, then 1 again once given back.
    TZorQuery* a = db.GetFreeROQuery();
    // Entry 1 was emptied just above, so the first request fills that gap; with no gap left, this
    // second one appends at 2.
    TZorQuery* b = db.GetFreeROQuery();
    EXPECT_EQ(db.IndexOfROQuery(a), 1);
    EXPECT_EQ(db.IndexOfROQuery(b), 2);
    db.FreeROQuery(a);
    // Giving back entry 1 leaves a gap and does not shift the others: the gap is filled again and
    // b keeps index 2.
    TZorQuery* c = db.GetFreeROQuery();
    EXPECT_EQ(db.IndexOfROQuery(c), 1);
    EXPECT_EQ(db.IndexOfROQuery(b), 2);
    // A pool query works.
    c->SetSQL("select count(*) from T");
    c->ExecQuery();
    EXPECT_EQ(c->Fields(0).AsInteger(), 0);
}

TEST_F(ZorDBTest, QueryObjectsCommitWhatTheyStarted) {
    // A null pointer asks the query object for a transaction of its own, which comes back started
    // through this same variable.
    FbTransaction* transaction = nullptr;
    FbStatement* insert = db_->GetRWQueryTr(transaction);
    ASSERT_NE(transaction, nullptr);
    EXPECT_TRUE(transaction->Active());
    insert->SetSQL("insert into T values (1)");
    insert->ExecQuery();
    // The insert has run but is not committed, so another attachment still counts no rows.
    EXPECT_EQ(Count(), "0");
    // Giving the query back ends the transaction that came with it by a commit, which makes row 1
    // visible outside.
    db_->FreeRWQueryTr(insert);
    EXPECT_EQ(Count(), "1");

    // On the caller's active transaction nothing is committed.
    FbTransaction own;
    own.SetDefaultDatabase(db_->Connection());
    own.StartTransaction();
    // A transaction that is already active is used as it stands: the pointer comes back unchanged,
    // and ending it remains the caller's job.
    FbTransaction* given = &own;
    FbStatement* second = db_->GetRWQueryTr(given);
    EXPECT_EQ(given, &own);
    second->SetSQL("insert into T values (2)");
    second->ExecQuery();
    db_->FreeRWQueryTr(second);
    EXPECT_TRUE(own.Active());
    EXPECT_EQ(Count(), "1");
    // Drops row 2, so the final count of 2 can come only from rows 1 and 3.
    own.Rollback();

    // One left behind commits when the connection object goes.
    transaction = nullptr;
    FbStatement* left = db_->GetRWQueryTr(transaction);
    left->SetSQL("insert into T values (3)");
    left->ExecQuery();
    FbTransaction* reader = nullptr;
    FbStatement* read = db_->GetROQueryTr(reader);
    read->SetSQL("select count(*) from T");
    read->ExecQuery();
    // Row 3 is still uncommitted on its own transaction, so this reader sees row 1 alone.
    EXPECT_EQ(read->Fields(0).AsInteger(), 1);
    db_->FreeROQueryTr(read);
    db_.reset();
    EXPECT_EQ(Count(), "2");
}

// A query object on the caller's transaction, which an error path freed
// before the query object was given back: the connection object's end
// leaves the freed transaction alone.
TEST_F(ZorDBTest, QueryObjectOutlivesTheCallersTransaction) {
    // Declared outside the try block, because the pointer is examined after the transaction it was
    // given has been destroyed.
    FbStatement* left = nullptr;
    try {
        FbTransaction own;
        own.SetDefaultDatabase(db_->Connection());
        FbTransaction* given = &own;
        // The transaction passed in is not active, so the query object starts it, yet it still
        // belongs to this block.
        left = db_->GetRWQueryTr(given);
        EXPECT_TRUE(own.Active()) << "started by the query object";
        left->SetSQL("insert into T values (1)");
        left->ExecQuery();
        // Unwinding destroys the transaction before the handler runs, while the query object is
        // still registered with the connection object.
        throw Exception("failed before FreeRWQueryTr");
    } catch (const Exception&) {
    }
    // The destroyed transaction has detached itself from the statement. A pointer left here would
    // be followed when the connection object is destroyed below.
    EXPECT_EQ(left->Transaction(), nullptr);
    db_.reset();
    EXPECT_EQ(Count(), "0") << "rolled back with its transaction";
}

TEST_F(ZorDBTest, CloseRollsBackPendingReadWriteWork) {
    TZorQuery* query = db_->DefaultRWQuery();
    query->SetSQL("insert into T values (1)");
    query->ExecQuery();
    // Kept to show after the reopen that the pool still holds the same query object and not a new
    // one.
    TZorQuery* before = db_->DefaultROQuery();
    // The capture has to begin before CloseDB, which writes the warning while it rolls back.
    TraceCapture trace(tlTrace);
    db_->CloseDB();
    EXPECT_TRUE(
        trace.Contains("Rollback of RWTransaction. Probably you are using AUTOCOMMIT OFF and has "
                       "forgotten to put a COMMIT at the "
                       "end."));
    EXPECT_EQ(Count(), "0");
    EXPECT_FALSE(db_->IsConnected());
    EXPECT_FALSE(db_->ROTransaction()->Active());

    // Pools and components survive; a new open reuses them.
    db_->OpenDB();
    EXPECT_EQ(db_->DefaultROQuery(), before);
    db_->DefaultRWQuery()->SetSQL("insert into T values (2)");
    db_->DefaultRWQuery()->ExecQuery();
    // ExecQuery leaves the read-write transaction open, so the commit must be explicit; closing
    // without it would discard the row, as happened to the first insert.
    db_->RWTransaction()->Commit();
    EXPECT_EQ(Count(), "1");
}

TEST_F(ZorDBTest, ConnectionIdIsTheServersCurrentConnection) {
    TZorQuery* query = db_->DefaultROQuery();
    query->SetSQL("select CURRENT_CONNECTION from RDB$DATABASE");
    query->ExecQuery();
    // The number is copied out before the query is closed and then serves as the reference for
    // ConnectionID.
    const int32_t id = query->Fields(0).AsInteger();
    query->Close();
    EXPECT_GT(id, 0);
    EXPECT_EQ(db_->ConnectionID(), id);
    db_->CloseDB();
    EXPECT_EQ(db_->ConnectionID(), -1);
    db_->OpenDB();
    // Firebird numbers attachments in rising order, so a larger value shows a new attachment and
    // not a remembered number.
    EXPECT_GT(db_->ConnectionID(), id);
}

// Asks from a new thread, since a lock still held by the calling thread might look free to that
// thread itself. The get call waits for the answer before returning.
bool LockFreeForAnotherThread() {
    return std::async(std::launch::async, [] { return ConnectionLockIsFree(); }).get();
}

TEST(ZorDB, FailedOpenFreesTheLockAndLeavesTheObjectUsable) {
    FbTestDatabase file;
    // The last argument is false, so naming a file that does not exist raises nothing yet; the
    // error belongs to OpenDB below.
    auto broken = TZorDB::CreateFromParams(file.FilePath().string() + ".missing", "SYSDBA", "", "",
                                           "", false);
    EXPECT_THROW(broken->OpenDB(), FbServerError);
    EXPECT_EQ(broken->Connection(), nullptr);
    EXPECT_EQ(broken->ConnectionID(), -1);
    EXPECT_TRUE(LockFreeForAnotherThread());
    // A second object opening in the same process shows in practice that the failed attempt does
    // not block later ones.
    auto other = TZorDB::CreateFromParams(file.ConnectionString(), "SYSDBA", "", "", "", true);
    EXPECT_TRUE(other->IsConnected());
}

// The registration of a connection opened again refuses it (a database
// closed to new work): the connection does not stay open unregistered.
TEST(ZorDB, RefusedRegistrationOnReopenLeavesTheConnectionClosed) {
    FbTestDatabase file;
    OtherAttachment setup(file);
    setup.Value("create exception E_CERRADA 'Base de datos cerrada'");
    setup.Value("create table CERRADA (N integer)");
    // The procedure stands in for the registration that runs when a connection opens with an
    // application code. It raises as soon as CERRADA holds a row, so the first open passes on the
    // empty table.
    setup.Value(
        "create procedure Z_SET_CONEXION (A varchar(30), B integer, C integer, D integer, "
        "E integer, F integer) as begin if (exists(select 1 from CERRADA)) then exception "
        "E_CERRADA; end");
    auto db = TZorDB::CreateFromParams(file.ConnectionString(), "SYSDBA", "", "", "APP", true);
    db->CloseDB();
    setup.Value("insert into CERRADA values (1)");
    // The attach itself can succeed here; it is the registration after it that raises, so the
    // connection has to be closed again before the error leaves.
    EXPECT_ANY_THROW(db->EnsureOpen());
    EXPECT_FALSE(db->IsConnected());
    EXPECT_TRUE(LockFreeForAnotherThread());
    setup.Value("delete from CERRADA");
    // The same object opens normally once the refusing row is gone, so the failed attempt left no
    // state that blocks it.
    db->EnsureOpen();
    EXPECT_TRUE(db->IsConnected());
    EXPECT_GT(db->ConnectionID(), 0);
}

TEST(ZorDBLoopback, FailedLoginFreesTheLockAndAnotherPasswordOpens) {
    // Loopback access goes through the server, which checks the password.
    FbTestDatabase file(FbAccess::Loopback);
    auto db = TZorDB::CreateFromParams(file.ConnectionString(), FbTestDatabase::User(), "",
                                       "wrong-password", "", false);
    EXPECT_THROW(db->OpenDB(), FbServerError);
    EXPECT_TRUE(LockFreeForAnotherThread());
    EXPECT_EQ(db->Connection(), nullptr);
    // The new password is set on the existing object and takes effect at the next OpenDB; nothing
    // has to be rebuilt.
    db->SetUserPwd(FbTestDatabase::Password());
    db->OpenDB();
    EXPECT_TRUE(db->IsConnected());
    EXPECT_GT(db->ConnectionID(), 0);
    EXPECT_EQ(db->DBFullName(), file.ConnectionString());
}

TEST(ZorDB, TwoThreadsOpeningAndClosingNeverHoldTheLockTogether) {
    FbTestDatabase file;
    // Each thread works with a connection object of its own, so the lock is what the two share. A
    // round that opens without a positive connection number ends the run with false.
    auto run = [&file] {
        auto db = TZorDB::CreateFromParams(file.ConnectionString(), "SYSDBA", "", "", "", false);
        for (int i = 0; i < 50; ++i) {
            db->OpenDB();
            if (db->ConnectionID() <= 0) return false;
            db->CloseDB();
        }
        return db->ConnectionID() == -1;
    };
    auto first = std::async(std::launch::async, run);
    auto second = std::async(std::launch::async, run);
    // Both waits are limited to 60 seconds and come before get, which would wait without a limit.
    ASSERT_EQ(first.wait_for(60s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    // Exactly 1 proves two things: the lock was really taken, and at no moment did two threads
    // hold it.
    EXPECT_EQ(ConnectionLockPeakHolders(), 1);
}

TEST(ZorDB, ConnectionTextsOfCreateFromParams) {
    struct Case {
        const char* text;
        bool embedded;
        std::string fullName, server, service;
        bool preferLocal;
    };
    const Case cases[] = {
        {"C:\\datos\\empresa.fdb", true, "C:\\datos\\empresa.fdb", "localhost", "gds_db", true},
        {"C:\\datos\\empresa.fdb", false, "localhost/gds_db:C:\\datos\\empresa.fdb", "localhost",
         "gds_db", true},
        {"127.0.0.1:/datos/empresa.fdb", true, "127.0.0.1/gds_db:/datos/empresa.fdb", "127.0.0.1",
         "gds_db", false},
        {"127.0.0.1/3051:/datos/empresa.fdb", true, "127.0.0.1/3051:/datos/empresa.fdb",
         "127.0.0.1", "3051", false},
    };
    for (const Case& c : cases) {
        // Must be set before the object is made, since the full name depends on it: the same local
        // path stays bare with the embedded engine and gains "localhost/gds_db:" without it.
        SetEmbeddedClientOverride(c.embedded);
        auto db = TZorDB::CreateFromParams(c.text, "ANA", "", "x", "", false);
        EXPECT_EQ(db->DBFullName(), c.fullName) << c.text;
        EXPECT_EQ(db->ServerName(), c.server) << c.text;
        EXPECT_EQ(db->ServiceName(), c.service) << c.text;
        EXPECT_EQ(db->ProtocolPreferLocal(), c.preferLocal) << c.text;
        EXPECT_EQ(db->ProtocolUseLocal(), c.preferLocal && c.embedded) << c.text;
        EXPECT_TRUE(db->DBIsLocal()) << c.text;
    }
    // The override outlasts the loop, so it is removed here to keep it from deciding the names in
    // later tests.
    SetEmbeddedClientOverride(std::nullopt);
}

// The data module's constructor: the server's version decides "lc_ctype".
TEST(ZorDB, LcCtypeByServerVersion) {
    struct Case {
        const char* what;
        bool answers;
        int type, major, minor;
        const char* expected;  // nullptr: removed with the warning
    };
    // The number alone does not decide: InterBase 7.1 loses the parameter although 7 is above 2.5,
    // while Firebird keeps it at 2.5 and loses it at 2.1. A server that gives no answer is treated
    // like an old one.
    const Case cases[] = {
        {"Firebird 2.1", true, DBTYPE_FB, 2, 1, nullptr},
        {"Firebird 2.5", true, DBTYPE_FB, 2, 5, "WIN1252"},
        {"Firebird 3.0", true, DBTYPE_FB, 3, 0, "WIN1252"},
        {"InterBase 7", true, DBTYPE_IB, 7, 1, nullptr},
        {"no answer", false, 0, 0, 0, nullptr},
    };
    FbTestDatabase file;
    for (const Case& c : cases) {
        TZorDBEnvironment environment;
        // Replaces the question to the server with the figures of the case, so one real engine can
        // play them all. The lambda refers to the loop's case, which outlives the connection
        // object made below.
        environment.ReadServerInfo = [&c](std::string_view, const std::string&, const std::string&,
                                          ServerInfo& info) {
            info.ServerType = c.type;
            info.MajorVersion = c.major;
            info.MinorVersion = c.minor;
            info.Version = "test";
            return c.answers;
        };
        FbDatabase database;
        database.SetDatabaseName(file.ConnectionString());
        database.SetLoginPrompt(false);
        database.AddParam("user_name=SYSDBA");
        // No password: with one, the local attach of the missing framework
        // database would also try the server, which delays failed logins.
        database.AddParam("password=");
        // Starts with a character set that is neither of the two outcomes, so both the change to
        // WIN1252 and the removal can be seen.
        database.AddParam("lc_ctype=ISO8859_1");
        database.AddParam("role_name=LECTOR");
        FbTransaction ro, rw;
        ro.SetDefaultDatabase(&database);
        rw.SetDefaultDatabase(&database);
        TraceCapture trace;
        {
            // The inner block ends the connection object before the checks below, which look at
            // what it leaves behind in components it did not create.
            TZorDB db(&database, &ro, &rw, "", environment);
            EXPECT_EQ(db.RoleName(), "LECTOR") << c.what;
            EXPECT_EQ(db.DBVersion(), c.answers ? "test" : "undefined") << c.what;
            EXPECT_TRUE(db.IsConnected()) << c.what;
        }
        EXPECT_EQ(database.ParamValue("lc_ctype"), c.expected ? c.expected : "") << c.what;
        EXPECT_EQ(trace.Contains("TZorDB.Create: quitar lc_ctype!"), c.expected == nullptr)
            << c.what;
        // The caller's components are the caller's.
        EXPECT_FALSE(database.Connected()) << c.what;
    }
}

TEST(ZorDB, ComponentConstructorThatFailsToOpenRaises) {
    FbTestDatabase file;
    FbDatabase database;
    database.SetDatabaseName(file.FilePath().string() + ".missing");
    database.SetLoginPrompt(false);
    database.AddParam("user_name=SYSDBA");
    std::unique_ptr<TZorDB> db;
    // Unlike CreateFromParams with false, this constructor opens the database itself, so the
    // failure leaves it as an exception and the pointer stays null.
    EXPECT_THROW(db = std::make_unique<TZorDB>(&database, nullptr, nullptr, ""), FbServerError);
    EXPECT_TRUE(LockFreeForAnotherThread());
}

TEST_F(ZorDBTest, FactsOfAnEmptyDatabase) {
    // -2 stands for a database without the version table; a table that exists but has no rows
    // gives -1.
    EXPECT_EQ(db_->DatabaseRevision(), -2);
    // Asked twice, because a failed read must not be remembered as "no": the second call has to
    // raise the same message.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(MessageOf([&] { db_->DBIsTPV(); }),
                  "No se puede averiguar si se trata de una instalación de TPV.");
    EXPECT_EQ(MessageOf([&] { db_->DBIsSyncClient(); }),
              "No se puede averiguar si se trata de una instalación de cliente de sincronización.");
    EXPECT_EQ(db_->EmpNombre(), "");
    EXPECT_EQ(db_->GrantStrategy(), gsNone);
    // The user list leaves out system tables, while the full list below contains them and finds
    // them by a lower-case name.
    EXPECT_EQ(db_->UserTableList().Lines(), std::vector<std::string>{"T"});
    EXPECT_GE(db_->TableList().IndexOf("rdb$relations"), 0);
    EXPECT_EQ(db_->TraducirError("lock conflict on no wait transaction"),
              "lock conflict on no wait transaction");
}

// A company read that fails is tried again: the company does not read as
// empty from then on.
TEST_F(ZorDBTest, FailedCompanyReadIsNotTakenForNoCompany) {
    // The table exists but lacks the columns the read needs. That makes the read fail, unlike a
    // database without the table, where the name is simply "".
    OtherAttachment(file_).Value("create table EMPRESA (CODIGO integer)");
    for (int i = 0; i < 2; ++i) EXPECT_ANY_THROW(db_->EmpNombre()) << "read " << i + 1;
}

TEST_F(ZorDBTest, ServerFacts) {
    EXPECT_EQ(db_->DBType(), DBTYPE_FB);
    EXPECT_EQ(db_->DBMayorVer(), 3);
    // One factor is widened to 64 bits before the multiplication: 262144 pages of 8192 bytes are
    // 2147483648, one more than a signed 32-bit integer can hold.
    EXPECT_EQ(db_->DBSize(),
              int64_t{db_->Connection()->PageSize()} * db_->Connection()->Allocation());
    EXPECT_EQ(db_->DBConnectedUsers().Count(), 1);
    for (bool on : {false, true}) {
        db_->SetDBForcedWrites(on);
        EXPECT_EQ(db_->DBForcedWrites(), on);
    }
    // Lists are read once, on a closed connection too (opened and closed
    // again).
    db_->CloseDB();
    auto closed = TZorDB::CreateFromParams(file_.ConnectionString(), FbTestDatabase::User(), "", "",
                                           "", false);
    // An object that has never been opened reports -1 for the size and does not connect to find
    // out.
    EXPECT_EQ(closed->DBSize(), -1);
    EXPECT_EQ(db_->ProcedureList().Count(), 0);
    EXPECT_FALSE(db_->IsConnected());
}

TEST_F(ZorDBTest, QueryDescription) {
    TZorQuery* query = db_->DefaultROQuery();
    query->SetSQL("select N, 'x' as TEXTO from T where N > :DESDE");
    query->Prepare();
    query->ParamByName("DESDE").SetAsInteger(5);
    // Before execution the text has the parameters and the SQL but no Fields section, which
    // appears once the query is open.
    EXPECT_EQ(query->Description(),
              "Parameters:\r\n  DESDE=5\r\nselect N, 'x' as TEXTO from T where N > :DESDE");
    // An open query lists its columns: the row's values, Null on none.
    query->ExecQuery();
    EXPECT_EQ(query->Description(),
              "Parameters:\r\n  DESDE=5\r\nFields:\r\n  N=<null>\r\n  TEXTO=<null>\r\n"
              "select N, 'x' as TEXTO from T where N > :DESDE");
    query->Close();
    // The filter becomes N > -1, so the row with 7 written below passes it and the description can
    // show real values.
    query->ParamByName("DESDE").SetAsInteger(-1);
    TZorQuery* writer = db_->DefaultRWQuery();
    writer->SetSQL("insert into T (N) values (7)");
    writer->ExecQuery();
    db_->RWTransaction()->Commit();
    // Ends the transaction of the earlier, empty run, so that the next execution reads after the
    // writer's commit.
    db_->ROTransaction()->Commit();
    db_->DefaultROQuery()->ExecQuery();
    EXPECT_EQ(query->Description(),
              "Parameters:\r\n  DESDE=-1\r\nFields:\r\n  N=7\r\n  TEXTO=(String) x\r\n"
              "select N, 'x' as TEXTO from T where N > :DESDE");
}

// Company data, revision and error translation on a company database.
class ZorDBSchema : public Schema {
protected:
    // Called by each test and not by the fixture, so that rows can be changed first. Every call
    // gives a new object that has remembered nothing yet, and the code "PDF" makes the open
    // register the connection.
    std::unique_ptr<TZorDB> Open() {
        return TZorDB::CreateFromParams(file_.ConnectionString(), Login().User, "",
                                        Login().Password, "PDF", true);
    }
};

TEST_F(ZorDBSchema, CompanyDataAndVariables) {
    auto db = Open();
    EXPECT_EQ(db->EmpNombreCorto(), Value("select NOMBRE_CORTO from EMPRESA"));
    EXPECT_EQ(db->EmpNombre(), "Distribuciones Ñandú, S.L.");
    EXPECT_EQ(db->InstalationName(), "DEMO");
    Variant value;
    db->GetVariableSistema("NOM_EMP_CORTO", value);
    EXPECT_EQ(value.AsString(), "Ñandú");
    db->GetVariableSistema("CLAVE_INSTALACION", value);
    EXPECT_EQ(value.AsString(), "DEMO");
    // Variable names are matched by case. The lower-case name is unknown, and the value still
    // holding "DEMO" from the call above is cleared.
    db->GetVariableSistema("nom_emp_corto", value);
    EXPECT_TRUE(value.IsEmpty());
    std::string unchanged = "igual";
    // With an item it does not know, this call leaves the caller's string alone, whereas the call
    // above empties its variant.
    db->GetDatoEmpresa(7, unchanged);
    EXPECT_EQ(unchanged, "igual");
    EXPECT_EQ(db->DatabaseRevision(), 1);
    EXPECT_FALSE(db->DBIsTPV());
    // The connection registered itself under its application code.
    EXPECT_EQ(Value("select COD_APLICACION from Z_CONEXION where ID_CONEXION = " +
                    std::to_string(db->ConnectionID())),
              "PDF");
}

// Every alias of a company variable reads its own datum, and the revision
// is the newest row's.
TEST_F(ZorDBSchema, CompanyVariableAliasesAndTheNewestRevision) {
    Execute("update EMPRESA set CLAVE_INSTALACION_GRUPO = 'GRUPO1'");
    Execute("insert into Z_CONTROL_VERSION (NOMBRE) values ('00007_despues')");
    // The lower number goes in last, so a revision of 7 shows that insertion order does not
    // decide. The number comes from the digits that open the name: "00007_despues" gives 7.
    Execute("insert into Z_CONTROL_VERSION (NOMBRE) values ('00003_antes')");
    auto db = Open();
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"NOMBRE_EMPRESA", "Distribuciones Ñandú, S.L."},
        {"NOM_EMP", "Distribuciones Ñandú, S.L."},
        {"NOMBRE_EMP_CORTO", "Ñandú"},
        {"CLAVE_GRUPO", "GRUPO1"},
        {"CLAVE_INST_GRUPO", "GRUPO1"},
        {"CLAVE_INST", "DEMO"},
    };
    for (const auto& c : cases) {
        Variant value;
        db->GetVariableSistema(c.name, value);
        EXPECT_EQ(value.AsString(), c.value) << c.name;
    }
    EXPECT_EQ(db->DatabaseRevision(), 7);
}

// The three point-of-sale flags each read their own column, once per
// connection.
TEST_F(ZorDBSchema, SynchronisationAndPointOfSaleFlags) {
    // The first three rows set one flag each, so a getter that read a neighbour's column would
    // fail on at least one of them.
    const struct {
        const char* cliente;
        const char* servidor;
        const char* tpv;
    } cases[] = {{"S", "N", "N"}, {"N", "S", "N"}, {"N", "N", "S"}, {"S", "S", "S"}};
    for (const auto& c : cases) {
        const std::string row = std::string(c.cliente) + c.servidor + c.tpv;
        Execute(std::string("update TPV_DATOS_EMPRESA set SINC_CLIENTE = '") + c.cliente +
                "', SINC_SERVIDOR = '" + c.servidor + "', ES_TPV = '" + c.tpv + "'");
        auto db = Open();
        EXPECT_EQ(db->DBIsSyncClient(), c.cliente[0] == 'S') << row;
        EXPECT_EQ(db->DBIsSyncServer(), c.servidor[0] == 'S') << row;
        EXPECT_EQ(db->DBIsTPV(), c.tpv[0] == 'S') << row;
        // Clears all three columns after the first read. In the row "SNN" the client flag must
        // still be true, which shows that it comes from the remembered value and not from the
        // table.
        Execute("update TPV_DATOS_EMPRESA set SINC_CLIENTE = 'N', SINC_SERVIDOR = 'N', ES_TPV = 'N'");
        EXPECT_EQ(db->DBIsSyncClient(), c.cliente[0] == 'S') << row << ": read again";
    }
}

TEST_F(ZorDBSchema, RevisionWithoutRowsAndReadsThatLeaveTheCallersCursorOpen) {
    Execute("delete from Z_CONTROL_VERSION");
    auto db = Open();
    // This query shares the read-only transaction with the connection object's own reads; a commit
    // by one of them would close its cursor.
    TZorQuery* mine = db->GetROQuery(1);
    mine->SetSQL("select CODIGO from EMPRESA");
    mine->ExecQuery();
    EXPECT_EQ(db->DatabaseRevision(), -1);
    // The result does not matter here: the constraint name sends the call to the database, which
    // is the read that could disturb the open cursor.
    db->TraducirError(
        "violation of FOREIGN KEY constraint \"FK_EMPRESA_COMUNICACION\" on table \"X\"");
    // The shared read-only transaction was not committed under it.
    EXPECT_EQ(mine->Fields(0).AsString(), "1");
}

TEST_F(ZorDBSchema, ForeignKeyViolationNamesTheReferencedTable) {
    auto db = Open();
    // Provokes a real violation and returns the server's own message. The rollback ends the failed
    // transaction so that the lambda can run again, and "no error" makes an insert that wrongly
    // succeeds visible in the comparison.
    auto violation = [&] {
        TZorQuery* insert = db->DefaultRWQuery();
        insert->SetSQL("insert into EMPRESA_COMUNICACION (CODIGO) values ('NOEXISTE')");
        try {
            insert->ExecQuery();
        } catch (const FbServerError& error) {
            db->RWTransaction()->Rollback();
            return error.Message();
        }
        return std::string("no error");
    };
    Execute(
        "update or insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION) values ('EMPRESA', 'Empresas') "
        "matching (NOMBRE)");
    const std::string message = violation();
    EXPECT_EQ(db->TraducirError(message), "No existe el código en la tabla 'Empresas'") << message;
    Execute("delete from Z_DIC_TABLAS where NOMBRE = 'EMPRESA'");
    // Without a dictionary row the table's own name is used. The same connection gave 'Empresas' a
    // moment ago, so the description is looked up anew for each message.
    EXPECT_EQ(db->TraducirError(violation()), "No existe el código en la tabla 'EMPRESA'");
    const std::string unknown =
        "violation of FOREIGN KEY constraint \"FK_NO_EXISTE\" on table \"X\"";
    EXPECT_EQ(db->TraducirError(unknown), unknown);
}

TEST_F(ZorDBSchema, ReconnectGivesTheNewConnectionTheOldRow) {
    auto db = Open();
    const int32_t oldId = db->ConnectionID();
    TZorQuery* update = db->DefaultRWQuery();
    update->SetSQL(
        "update TPV_DATOS_CONEXION set ID_TERMINAL = 7, COD_CALENDARIO = 'NAC' "
        "where ID_CONEXION = CURRENT_CONNECTION");
    update->ExecQuery();
    // Proves that the registration left a row for this connection; without one the comparison at
    // the end would have nothing to carry over.
    ASSERT_EQ(update->RowsAffected(), 1);
    // Has to come before Reconnect, because closing rolls back pending read-write work and the
    // values would be lost.
    db->RWTransaction()->Commit();
    db->Reconnect();
    const int32_t newId = db->ConnectionID();
    EXPECT_NE(newId, oldId);
    // Read on the fixture's own attachment and under the new number, so the values must have been
    // moved to the new row and committed.
    EXPECT_EQ(Value("select ID_TERMINAL || '/' || COD_CALENDARIO from TPV_DATOS_CONEXION where "
                    "ID_CONEXION = " +
                    std::to_string(newId)),
              "7/NAC");
}

}  // namespace
}  // namespace zor::test
