// TestDB and AskSecurityDatabase against a scripted service on 127.0.0.1,
// GetSecurityDatabase against the embedded engine and the loopback server.

#include "database/zoraccessservice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "database/zorserverinfo.h"
#include "foundation/zorcrypt.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/support/fakeaccessservice.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace std::chrono_literals;

// The requests name this database "empresa": the folder, the extension and the first three
// characters of "abcempresa.fdb" are left out. The 3051 only appears as text in the request, while
// the connection itself goes to the port in the settings.
const std::string kRemote = "127.0.0.1/3051:/data/abcempresa.fdb";

// Settings for a fake service on the given port. Cases where the peer stays silent run until the
// answer wait ends, so 300 ms keeps them short.
AccessServiceSettings QuickSettings(int port) {
    AccessServiceSettings settings;
    settings.Port = port;
    settings.ConnectTimeout = 1000ms;
    settings.LockAnswerTimeout = 300ms;
    settings.SecurityAnswerTimeout = 300ms;
    return settings;
}

// A port on 127.0.0.1 bound but not listening: a connection is refused at
// once, and no other process can take the port while the object lives.
class RefusingPort {
public:
    RefusingPort() {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-initialised, so the port asked for is 0 and bind lets the system choose a free one.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname takes the buffer size through this variable and writes the address length
        // back, so it cannot be a constant.
        socklen_t length = sizeof address;
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        // getsockname has replaced the 0 with the port really bound, in network byte order.
        port_ = ntohs(address.sin_port);
    }
    // Closing gives the port back to the system, so the object has to outlive every call that
    // expects a refusal.
    ~RefusingPort() { ::close(socket_); }
    int Port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// The request is one line ended by CR LF, followed directly by the enciphered password with no
// terminator of its own. The 8 that closes the line is the byte count of what follows it.
TEST(AccessService, LockRequestBytesWithPortUserAndPassword) {
    FakeAccessService service({FakeReply::Send("MAL;")});
    TraceCapture trace;
    EXPECT_EQ(TestDB(kRemote, "JUAN", "secreto", QuickSettings(service.Port())), kDatabaseLocked);
    const std::string cipher = CryptPw("secreto");
    // The expected texts below have the length 8 written into them, so another cipher size would
    // make them meaningless.
    ASSERT_EQ(cipher.size(), 8u);
    ASSERT_EQ(service.Requests().size(), 1u);
    EXPECT_EQ(service.Requests()[0], "LOCK:empresa;3051;JUAN;8\r\n" + cipher);
    // The enciphered password never reaches the log.
    EXPECT_TRUE(trace.Contains("TestDB enviar string 'LOCK:empresa;3051;JUAN;8'"));
    // The log gives the length of the password's bytes and puts "xxx" in their place.
    EXPECT_TRUE(trace.Contains("Enviar cryptPasswd 'xxx' (8 bytes)"));
    EXPECT_FALSE(trace.Contains(cipher));
    EXPECT_TRUE(trace.Contains("Recibido 'MAL'"));
}

TEST(AccessService, RequestLines) {
    struct Case {
        const char* what;
        std::string connection, user, password, expected;
    };
    // The literal is UTF-8 here, and the last case expects TestDB to send the same bytes that
    // CryptPw gives for it. In that case's user name, "Ñ" takes two bytes in UTF-8 but goes out as
    // the single byte D1.
    const std::string cipher = CryptPw("ñandú");
    const Case cases[] = {
        {"default service left out", "127.0.0.1:/data/abcempresa.fdb", "JUAN", "",
         "LOCK:empresa;JUAN\r\n"},
        {"a password without a user is not sent", kRemote, "", "secreto", "LOCK:empresa;3051\r\n"},
        {"no extension, name from the fourth character", "127.0.0.1/3051:/data/xyzcuentas", "", "",
         "LOCK:cuentas;3051\r\n"},
        {"user in Windows-1252, password enciphered from Windows-1252", kRemote, "MUÑOZ", "ñandú",
         "LOCK:empresa;3051;MU\xD1OZ;8\r\n" + cipher},
    };
    // A new service for each case keeps its request list to that case's single request.
    for (const Case& c : cases) {
        FakeAccessService service({FakeReply::Send("OK;")});
        EXPECT_EQ(TestDB(c.connection, c.user, c.password, QuickSettings(service.Port())),
                  kDatabaseFree)
            << c.what;
        ASSERT_EQ(service.Requests().size(), 1u) << c.what;
        EXPECT_EQ(service.Requests()[0], c.expected) << c.what;
    }
}

TEST(AccessService, Answers) {
    struct Case {
        const char* what;
        FakeReply reply;
        int expected;
    };
    const Case cases[] = {
        {"locked for maintenance", FakeReply::Send("MTO;"), kDatabaseLockedForMaintenance},
        {"locked", FakeReply::Send("MAL;"), kDatabaseLocked},
        {"anything else is free", FakeReply::Send("LIBRE;"), kDatabaseFree},
        {"only the text before the first ; counts", FakeReply::Send("OK;MAL;"), kDatabaseFree},
        {"no answer within the time", FakeReply::Silent(), kDatabaseFree},
        {"connection closed without an answer", FakeReply::CloseWithoutAnswer(), kDatabaseFree},
    };
    for (const Case& c : cases) {
        FakeAccessService service({c.reply});
        EXPECT_EQ(TestDB(kRemote, "JUAN", "", QuickSettings(service.Port())), c.expected) << c.what;
        // One connection shows that the result came from a service that was reached, which matters
        // for the cases where kDatabaseFree stands for silence or a closed connection.
        EXPECT_EQ(service.Connections(), 1) << c.what;
    }
}

// Only an answer ended by ";" counts; what a slow, broken or hostile peer
// sends instead is read in bounded blocks and means "free", and a reset is
// an error.
TEST(AccessService, AnswersOfBrokenPeers) {
    struct Case {
        const char* what;
        FakeReply reply;
        int expected;
        // A part of the log text that must appear. It separates cases with the same result:
        // several return kDatabaseFree, but the trace shows what was received and whether the
        // final ";" was missing.
        const char* traced;
    };
    const Case cases[] = {
        {"a partial answer, then silence", FakeReply::SendThenSilent("MAL"), kDatabaseFree,
         "Recibido 'MAL' (sin \";\" final: no es una respuesta)"},
        {"a partial answer, then close", FakeReply::Send("MTO"), kDatabaseFree,
         "Recibido 'MTO' (sin \";\" final: no es una respuesta)"},
        {"a whole answer dripping a byte at a time", FakeReply::DripEvery(20ms, "MAL;"),
         kDatabaseLocked, "Recibido 'MAL'"},
        {"a drip that never ends its answer", FakeReply::DripEvery(20ms, "MAL"), kDatabaseFree,
         "Recibido 'MAL' (sin"},
        {"a flood of 32 MB without ;", FakeReply::FloodOf(32u << 20), kDatabaseFree,
         "Recibido 'xxxxxxxx"},
        {"a reset", FakeReply::ResetAfterRequest(), kAccessServiceUnreachable,
         "TestDB Exception: TcpClient: Connection reset by peer"},
    };
    for (const Case& c : cases) {
        // The whole dripped answer is four bytes at 20 ms steps, roughly 80 ms, which fits in the
        // 300 ms wait of QuickSettings.
        FakeAccessService service({c.reply});
        TraceCapture trace;
        EXPECT_EQ(TestDB(kRemote, "JUAN", "", QuickSettings(service.Port())), c.expected) << c.what;
        EXPECT_TRUE(trace.Contains(c.traced)) << c.what << "\n" << trace.Text();
        // Every line of the log is short: a flood is not written out.
        const std::string log = trace.Text();
        std::size_t longest = 0;
        // Walks the log line by line, each start being one past the previous line end. For
        // "ab\ncde" the lengths are 2 and 3. A last line without a line end is measured up to
        // log.size(), after which start lies beyond the text and the loop stops.
        for (std::size_t start = 0, end; start < log.size(); start = end + 1) {
            end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            longest = std::max(longest, end - start);
        }
        EXPECT_LT(longest, 300u) << c.what;
    }
}

// A user, port or path that would shift the request's fields is an error
// found before any connection is made.
TEST(AccessService, ARequestThatCannotBeBuiltOpensNoConnection) {
    // This service would answer "OK;", which means kDatabaseFree, so a request that got through
    // would change both the result and the connection count.
    FakeAccessService service({FakeReply::Send("OK;")});
    EXPECT_EQ(TestDB(kRemote, "JUAN;MAL", "", QuickSettings(service.Port())),
              kAccessServiceUnreachable);
    // Here the separator sits in the port part of the connection string, not in the user.
    EXPECT_EQ(TestDB("127.0.0.1/30;51:/data/abcempresa.fdb", "JUAN", "",
                     QuickSettings(service.Port())),
              kAccessServiceUnreachable);
    EXPECT_EQ(TestDB(kRemote, "JUAN\r\nLOCK:otra", "", QuickSettings(service.Port())),
              kAccessServiceUnreachable);
    EXPECT_EQ(service.Connections(), 0);
}

TEST(AccessService, UnreachableServiceAndShortNames) {
    RefusingPort refusing;
    TraceCapture trace;
    EXPECT_EQ(TestDB(kRemote, "JUAN", "x", QuickSettings(refusing.Port())),
              kAccessServiceUnreachable);
    EXPECT_TRUE(trace.Contains("TestDB: no se puede conectar con el servidor 127.0.0.1"));
    EXPECT_EQ(
        TestDB("LocalHost/3051:/data/abcempresa.fdb", "JUAN", "x", QuickSettings(refusing.Port())),
        kDatabaseFree);

    // Five characters or fewer without the extension: nothing is sent.
    FakeAccessService service({FakeReply::Send("MAL;")});
    // "abcde" has exactly five characters, the longest name that is still refused. The "MAL;"
    // waiting in the service would give kDatabaseLocked if anything were sent.
    EXPECT_EQ(TestDB("127.0.0.1/3051:/data/abcde.fdb", "JUAN", "x", QuickSettings(service.Port())),
              kAccessServiceUnreachable);
    EXPECT_EQ(TestDB("localhost/3051:/data/ab.fdb", "JUAN", "x", QuickSettings(service.Port())),
              kDatabaseFree);
    EXPECT_EQ(service.Connections(), 0);
    // Six characters are enough: "abcdef" loses its first three and is sent as "def".
    EXPECT_EQ(TestDB("127.0.0.1/3051:/data/abcdef.fdb", "", "", QuickSettings(service.Port())),
              kDatabaseLocked);
    // The list holds every request this service received, so the two short names before left no
    // trace in it.
    EXPECT_EQ(service.Requests(), std::vector<std::string>{"LOCK:def;3051\r\n"});
}

TEST(AccessService, LockAnswerIsAwaitedForTheSettingsWait) {
    const AccessServiceSettings defaults;
    EXPECT_EQ(defaults.Port, 15000);
    EXPECT_EQ(defaults.ConnectTimeout, 2500ms);
    EXPECT_EQ(defaults.LockAnswerTimeout, 2500ms);
    EXPECT_EQ(defaults.SecurityAnswerTimeout, 3000ms);
    // An answer 1.5 s after the request: within the default wait of 2.5 s,
    // past a wait of 0.3 s, which takes the silence as a free database.
    {
        FakeAccessService service({FakeReply::SendAfter(1500ms, "MAL;")});
        AccessServiceSettings settings;
        // Only the port is replaced, so the wait is the default of 2500 ms checked above and the
        // answer arrives with about a second to spare.
        settings.Port = service.Port();
        EXPECT_EQ(TestDB(kRemote, "JUAN", "secreto", settings), kDatabaseLocked);
    }
    {
        FakeAccessService service({FakeReply::SendAfter(1500ms, "MAL;")});
        EXPECT_EQ(TestDB(kRemote, "JUAN", "secreto", QuickSettings(service.Port())), kDatabaseFree);
    }
}

// The return value tells whether the service was reached, not whether it knows a database.
// Silence, "ERROR;" and an empty answer all return true with an empty name, so a caller has to
// look at the name as well. A path comes back with the host and port of the connection string put
// in front.
TEST(AccessService, AskSecurityDatabase) {
    struct Case {
        const char* what;
        FakeReply reply;
        std::string expected;
    };
    const Case cases[] = {
        {"a path", FakeReply::Send("/srv/firebird/zorvosec.fdb;"),
         "127.0.0.1/3051:/srv/firebird/zorvosec.fdb"},
        {"the service knows none", FakeReply::Send("ERROR;"), ""},
        {"an empty answer", FakeReply::Send(";"), ""},
        {"no answer", FakeReply::Silent(), ""},
    };
    for (const Case& c : cases) {
        FakeAccessService service({c.reply});
        // A value that no case expects, so a call that left the output untouched would fail the
        // comparison.
        std::string database = "before";
        EXPECT_TRUE(AskSecurityDatabase(kRemote, database, QuickSettings(service.Port())))
            << c.what;
        EXPECT_EQ(database, c.expected) << c.what;
        EXPECT_EQ(service.Requests(), std::vector<std::string>{"ZORVO_SEC:3051\r\n"}) << c.what;
    }
    RefusingPort refusing;
    std::string database = "before";
    // With the connection refused the result is false, and the output is still cleared so that no
    // earlier name survives.
    EXPECT_FALSE(AskSecurityDatabase(kRemote, database, QuickSettings(refusing.Port())));
    EXPECT_EQ(database, "");
}

// The file name depends on the server type and its major version. Firebird 2 and 3 share one name,
// and an unknown type gives an empty string whatever the version.
TEST(AccessService, SecurityDatabaseFileNames) {
    struct Case {
        int type, major;
        const char* expected;
    };
    const Case cases[] = {
        {DBTYPE_IB, 6, "isc4.gdb"},      {DBTYPE_IB, 7, "admin.ib"},
        {DBTYPE_FB, 1, "security.fdb"},  {DBTYPE_FB, 2, "security2.fdb"},
        {DBTYPE_FB, 3, "security2.fdb"}, {DBTYPE_UNKNOWN, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecurityDatabaseFileName(c.type, c.major), c.expected)
            << c.type << "/" << c.major;
}

TEST(AccessService, SecurityDatabasesOfTheEmbeddedEngine) {
    FbTestDatabase file;
    SecurityDatabases result;
    ASSERT_TRUE(GetSecurityDatabase(file.ConnectionString(), "SYSDBA", "", result, true));
    ServerInfo server;
    ASSERT_TRUE(GetServerInfo(file.ConnectionString(), "SYSDBA", "", server));
    std::string base = server.BaseLocation;
    // The base folder may come with or without a final slash. Taking one off leaves a single slash
    // in the path built below, and the empty check is needed because back() requires at least one
    // character.
    if (!base.empty() && base.back() == '/') base.pop_back();
    EXPECT_EQ(result.SecurityDB, base + "/security2.fdb");
    // No framework database beside it, and a local one is never asked for.
    EXPECT_EQ(result.ZorvoSecDB, "");
    EXPECT_FALSE(result.SecurityDBChanged);
}

// A server user of the test's own, dropped afterwards: only SYSDBA learns
// the server's base folder, so only other users make the service be asked.
class ServerUser {
public:
    // The process id keeps test runs going on at the same time from sharing a user, and "create or
    // alter" also succeeds if an earlier run left the same name behind.
    explicit ServerUser(const FbTestDatabase& file)
        : name_("ZORSEC" + std::to_string(::getpid())), file_(file) {
        Run("create or alter user " + name_ + " password 'clave9'");
    }
    // A destructor must not let an exception out, as that would end the whole test program. If the
    // drop fails, the user stays on the server.
    ~ServerUser() {
        try {
            Run("drop user " + name_);
        } catch (const std::exception&) {
        }
    }
    const std::string& Name() const { return name_; }

private:
    // Runs one statement in a connection and transaction of its own, logged in with the test
    // database's account. User changes in Firebird take effect at commit, so without the Commit
    // the new user could not log in afterwards.
    void Run(const std::string& sql) {
        FbDatabase database;
        database.SetDatabaseName(file_.ConnectionString());
        // The credentials come from the parameters below, so nothing may ask for them
        // interactively. All of this has to be set before Open.
        database.SetLoginPrompt(false);
        database.AddParam("user_name=" + FbTestDatabase::User());
        database.AddParam("password=" + FbTestDatabase::Password());
        database.Open();
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL(sql);
        statement.ExecQuery();
        transaction.Commit();
    }

    std::string name_;
    // Held by reference and used again by the destructor, so the FbTestDatabase has to outlive
    // this object.
    const FbTestDatabase& file_;
};

TEST(AccessServiceLoopback, SecurityDatabasesOfTheServer) {
    FbTestDatabase file(FbAccess::Loopback);
    // The path is not that of the test database. Only the prefix "localhost/3050:" is expected to
    // return, in front of the paths the server or the service supplies.
    const std::string connection = "localhost/3050:/somewhere/company.fdb";
    // SYSDBA: both from the base folder; the framework's is not there, so it
    // is dropped, and the service is not asked.
    FakeAccessService unused({FakeReply::Send("/x.fdb;")});
    SecurityDatabases result;
    ASSERT_TRUE(GetSecurityDatabase(connection, FbTestDatabase::User(), FbTestDatabase::Password(),
                                    result, true, QuickSettings(unused.Port())));
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(result.SecurityDB.rfind("localhost/3050:/", 0), 0u) << result.SecurityDB;
    // 14 is the length of "/security2.fdb".
    EXPECT_EQ(result.SecurityDB.substr(result.SecurityDB.size() - 14), "/security2.fdb");
    EXPECT_EQ(result.ZorvoSecDB, "");
    EXPECT_EQ(unused.Connections(), 0);

    // Another user: the service names a database that exists (the test's),
    // so it is kept; one that cannot be attached is dropped.
    ServerUser user(file);
    // The replies are used in order, one for each connection: the first call gets the existing
    // file, the second the path that cannot be attached.
    FakeAccessService service({FakeReply::Send(file.FilePath().string() + ";"),
                               FakeReply::Send("/nowhere/zorvosec.fdb;")});
    ASSERT_TRUE(GetSecurityDatabase(connection, user.Name(), "clave9", result, true,
                                    QuickSettings(service.Port())));
    // The SYSDBA call filled this field in the same object, so the empty value also shows that
    // each call starts its result afresh.
    EXPECT_EQ(result.SecurityDB, "");
    EXPECT_EQ(result.ZorvoSecDB, "localhost/3050:" + file.FilePath().string());
    // The same call as before, with the service's second reply making the only difference.
    ASSERT_TRUE(GetSecurityDatabase(connection, user.Name(), "clave9", result, true,
                                    QuickSettings(service.Port())));
    EXPECT_EQ(result.ZorvoSecDB, "");
    EXPECT_EQ(service.Connections(), 2);
    // Without the ask flag the service is not asked.
    ASSERT_TRUE(GetSecurityDatabase(connection, user.Name(), "clave9", result, false,
                                    QuickSettings(service.Port())));
    // Still the two connections from the calls above, so the last call opened none.
    EXPECT_EQ(service.Connections(), 2);
}

}  // namespace
}  // namespace zor::test
