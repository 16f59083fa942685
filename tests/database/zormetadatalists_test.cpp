// The metadata lists against the objects the schema scripts create, and
// the monitoring facts (users, size, forced writes) against the engine.

#include "database/zormetadatalists.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "database/embeddedtext.h"
#include "tests/database/schemafixture.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// A set drops order and repetitions, so comparisons made through it check which names are listed
// and nothing more.
std::set<std::string> AsSet(const StringList& list) {
    return {list.begin(), list.end()};
}

// The scripts without their comments.
std::string SchemaSource() {
    std::string text;
    // The line break after each script keeps a line comment at its end from swallowing the
    // beginning of the next script.
    for (const EmbeddedText& script : SchemaScripts()) text += std::string(script.Text) + "\n";
    // The class [^] matches line breaks too, and the lazy *? stops at the first closing mark, so
    // code between two block comments survives. The space left in place keeps neighbouring words
    // apart.
    text = std::regex_replace(text, std::regex("/\\*[^]*?\\*/"), " ");
    return std::regex_replace(text, std::regex("--[^\n]*"), " ");
}

// The names the pattern's group 1 catches in the schema, upper-cased.
std::set<std::string> Declared(const std::string& pattern) {
    // The text and the expression need names of their own: the iterator below refers to both, and
    // temporaries would be gone while it is still in use.
    const std::string source = SchemaSource();
    std::set<std::string> names;
    const std::regex expression(pattern, std::regex::icase);
    for (auto it = std::sregex_iterator(source.begin(), source.end(), expression);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1];
        // The engine stores unquoted names in upper case, whatever the script wrote. The cast to
        // unsigned char is needed because toupper is undefined for negative values.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.insert(name);
    }
    return names;
}

// Counts each occurrence, where Declared merges equal names. That suits the constraints, which are
// checked by their number.
std::size_t CountOf(const std::string& pattern) {
    const std::string source = SchemaSource();
    const std::regex expression(pattern, std::regex::icase);
    return static_cast<std::size_t>(std::distance(
        std::sregex_iterator(source.begin(), source.end(), expression), std::sregex_iterator()));
}

TEST_F(Schema, MetadataListsEqualTheSchemasObjects) {
    StringList list;
    GetTableList(&database_, &list, false, false);
    EXPECT_EQ(AsSet(list), Declared(R"(\bcreate\s+(?:global\s+temporary\s+)?table\s+(\w+))"));
    // The last argument chooses views instead of tables, the one before it system relations
    // instead of user ones. The same list is passed again and again, as each call replaces its
    // content.
    GetTableList(&database_, &list, false, true);
    EXPECT_EQ(AsSet(list), Declared(R"(\bcreate\s+view\s+(\w+))"));
    GetProcedureList(&database_, &list);
    EXPECT_EQ(AsSet(list), Declared(R"(\bcreate\s+(?:or\s+alter\s+)?procedure\s+(\w+))"));
    GetIndexList(&database_, &list);
    // The pattern catches create index statements alone, so equality also means that the indexes
    // the engine makes for primary and foreign keys are not listed.
    EXPECT_EQ(
        AsSet(list),
        Declared(
            R"(\bcreate\s+(?:unique\s+)?(?:(?:asc|ascending|desc|descending)\s+)?index\s+(\w+))"));

    // Receives one "trigger=table" line per trigger, which is why its count must equal that of the
    // names and why Values can look up a table by trigger.
    StringList triggerTables;
    GetTriggerList(&database_, &list, &triggerTables);
    EXPECT_EQ(AsSet(list), Declared(R"(\bcreate\s+(?:or\s+alter\s+)?trigger\s+(\w+))"));
    EXPECT_EQ(triggerTables.Count(), list.Count());
    EXPECT_TRUE(triggerTables.Sorted());
    EXPECT_EQ(triggerTables.Values("SS_LOTE_BIU"), "SS_LOTE");

    GetConstraintList(&database_, &list);
    // The constraint list covers primary and foreign keys, with entries of the form
    // table:constraint. The pattern also counts a key declared inline with its column.
    EXPECT_EQ(static_cast<std::size_t>(list.Count()), CountOf(R"(\b(?:primary|foreign)\s+key\b)"));
    EXPECT_GE(list.IndexOf("EMPRESA:PK_EMPRESA"), 0);
    EXPECT_GE(list.IndexOf("EMPRESA_COMUNICACION:FK_EMPRESA_COMUNICACION"), 0);

    // System relations: tables, and no user object among them.
    GetTableList(&database_, &list, true, false);
    EXPECT_GE(list.IndexOf("RDB$RELATIONS"), 0);
    EXPECT_GE(list.IndexOf("MON$ATTACHMENTS"), 0);
    EXPECT_EQ(list.IndexOf("EMPRESA"), -1);
    // Asking for system views must leave out RDB$RELATIONS, which is a table.
    GetTableList(&database_, &list, true, true);
    EXPECT_EQ(list.IndexOf("RDB$RELATIONS"), -1);
}

TEST_F(FbClient, MetadataListsQuoteNamesThatAreNotPlain) {
    // The quotes preserve the lower case, so these names cannot be written without them;
    // T_MAYUSCULA is plain and serves as the contrast.
    Execute({"create table \"tabla\" (A integer)",
             "create trigger \"t_minuscula\" for \"tabla\" before insert as begin new.A = 1; end",
             "create trigger T_MAYUSCULA for \"tabla\" before insert as begin new.A = 2; end"});
    StringList list{};
    StringList tables;
    // This line must be gone after the call, which shows that the list is emptied before it is
    // filled.
    list.Add("stale");
    GetTriggerList(&database_, &list, &tables);
    // The order is that of the stored names, where "T" comes before "t". Sorted by the quoted
    // texts, the name beginning with a quote would come first.
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"T_MAYUSCULA", "\"t_minuscula\""}));
    // In the list of tables both sides are quoted, so a lookup must use the trigger's name exactly
    // as the first list gives it.
    EXPECT_EQ(tables.Values("\"t_minuscula\""), "\"tabla\"");
    GetTableList(&database_, &list, false, false);
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"\"tabla\""});
    // A stored name that itself begins and ends with a quote is quoted too,
    // its quotes doubled: as it stood it would name another table.
    Execute({"create table \"\"\"Raro\"\"\" (A integer)"});
    GetTableList(&database_, &list, false, false);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"\"\"\"Raro\"\"\"", "\"tabla\""}));
    // The default transaction is left as it was found.
    EXPECT_FALSE(transaction_.Active());
    transaction_.StartTransaction();
    GetTableList(&database_, &list, false, false);
    EXPECT_TRUE(transaction_.Active());
}

// The messages are compared as whole texts, so a change of wording in the functions has to be made
// here too.
TEST_F(FbClient, MetadataListArgumentsAreChecked) {
    StringList list;
    EXPECT_EQ(MessageOf([&] { GetTableList(nullptr, &list, false, false); }), "WRONG_PARAMETER");
    EXPECT_EQ(MessageOf([&] { GetTriggerList(&database_, nullptr); }), "WRONG_PARAMETER");
    EXPECT_EQ(MessageOf([&] { GetConstraintList(&database_, nullptr); }), "WRONG_PARAMETER");
    EXPECT_EQ(MessageOf([&] { GetConnectedUsers(&database_, nullptr); }),
              "GetConnectedUsers: userList not assigned");
    EXPECT_EQ(MessageOf([&] { GetForcedWrites(nullptr); }),
              "Transacción no asigndada o no tiene base de datos asignada.");
    // A transaction without a database is refused with the same message as a null one. Once it has
    // a database that is not open, the check goes one step further and the message changes.
    FbTransaction unbound;
    EXPECT_EQ(MessageOf([&] { GetForcedWrites(&unbound); }),
              "Transacción no asigndada o no tiene base de datos asignada.");
    FbDatabase closed;
    unbound.SetDefaultDatabase(&closed);
    EXPECT_EQ(MessageOf([&] { GetForcedWrites(&unbound); }), "Base de datos cerrada.");
}

// The server's own attachments (cache writer, garbage collector) are no
// users.
FB_TEST_BOTH(ConnectedUsersLeaveOutTheServersOwnAttachments) {
    FbDatabase second;
    fixture.Configure(second);
    second.Open();
    StringList users;
    // The two are the fixture's own connection and the second one opened above.
    EXPECT_EQ(GetConnectedUsers(&fixture.database_, &users), 2);
    // Over the network the address carries the client's port.
    const bool network = fixture.file_.Access() == FbAccess::Loopback;
    for (const std::string& line : users) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the port after the slash differs from run to run.
        if (network)
            EXPECT_EQ(line.rfind("SYSDBA=127.0.0.1/", 0), 0u) << line;
        else
            EXPECT_EQ(line, "SYSDBA=");
    }
    if (network) {
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&second);
        transaction.StartTransaction();
        FbStatement all(&second, &transaction);
        // Checks the premise of the test: the server must list more than the two user connections,
        // or there would be nothing for GetConnectedUsers to leave out.
        all.SetSQL("select count(*) from MON$ATTACHMENTS");
        all.ExecQuery();
        EXPECT_GT(all.Fields(0).AsInteger(), 2) << "the server lists no attachments of its own";
    }
}

FB_TEST_BOTH(DatabaseSizeIsPageSizeTimesPages) {
    // Neither -1 is a possible result, so both values must have been written by the call.
    int32_t pageSize = -1;
    int64_t pages = -1;
    ASSERT_TRUE(GetDatabaseSize(&fixture.database_, pageSize, pages));
    EXPECT_EQ(pageSize, 8192);  // the template database's
    EXPECT_EQ(pageSize, fixture.database_.PageSize());
    EXPECT_EQ(pages, fixture.database_.Allocation());
    FbDatabase closed;
    // A closed database is answered with false and not with an exception.
    EXPECT_FALSE(GetDatabaseSize(&closed, pageSize, pages));
}

FB_TEST_BOTH(ForcedWritesRoundTrip) {
    const std::string name = fixture.file_.ConnectionString();
    const std::string user = FbTestDatabase::User();
    // The second and third rounds each reverse the one before, so a setting that failed to take
    // effect would show up as the previous value.
    for (bool on : {false, true, false}) {
        SetForcedWrites(name, user, fixture.Password(), on);
        // The value is read through a connection opened after the change, and the transaction is
        // handed over inactive and must come back so.
        FbDatabase reader;
        fixture.Configure(reader);
        reader.Open();
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&reader);
        EXPECT_EQ(GetForcedWrites(&transaction), on);
        EXPECT_FALSE(transaction.Active());
    }
    // The user's name is compared exactly: "sysdba" in lower case is refused even with the right
    // password.
    EXPECT_EQ(MessageOf([&] { SetForcedWrites(name, "sysdba", fixture.Password(), true); }),
              "Solo el usuario SYSDBA puede cambiar esta opción.");
    // A password too long for the attach block is refused before anything is
    // sent, rather than wrapping its length and sending the rest as items.
    EXPECT_EQ(MessageOf([&] { SetForcedWrites(name, user, std::string(300, 'x'), true); }),
              "DPB value of password is longer than 255 bytes");
}

TEST(MetadataLists, CheckStatusVectorOfAFailedAttach) {
    try {
        SetForcedWrites("/nonexistent/folder/missing.fdb", "SYSDBA", "", true);
        FAIL() << "no error";
    } catch (const FbServerError& error) {
        // Only the beginning is compared: the step that failed, a line break and the start of the
        // engine's message. What follows depends on the platform and the path.
        EXPECT_EQ(error.Message().rfind("StartDatabase attach : \r\n -I/O error", 0), 0u)
            << error.Message();
        EXPECT_NE(error.GdsCode(), 0);
    }
    // In a Firebird status vector, a zero in the second place means that there is no error, so the
    // check must return without raising anything.
    const intptr_t success[] = {1, 0, 0};
    EXPECT_NO_THROW(CheckStatusVector("x", success));
}

}  // namespace
}  // namespace zor::test
