// Server kind and version through the service manager, embedded and over
// 127.0.0.1, and the client library facts.

#include <gtest/gtest.h>

#include "database/zorserverinfo.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/tracecapture.h"

namespace zor {
namespace {

using test::FbTestDatabase;
using test::TraceCapture;

// The version text ends at the first blank. The letters before the dash name the platform: LI
// becomes Linux, WI becomes Windows, others stay as they are. Major and minor are the first two
// numbers after the V or T, so WI-V2.5.9.27139 gives 2 and 5. A part that is not a plain number
// leaves its field at 0, and a sign does not count as part of a number.
TEST(ParseServerVersion, Table) {
    struct Case {
        const char* text;
        const char* version;
        const char* platform;
        int major;
        int minor;
    } const cases[] = {
        {"LI-V3.0.11.33637 Firebird 3.0", "LI-V3.0.11.33637", "Linux", 3, 0},
        {"WI-V2.5.9.27139", "WI-V2.5.9.27139", "Windows", 2, 5},
        {"LI-T4.0", "LI-T4.0", "Linux", 4, 0},
        {"XX-V2.1", "XX-V2.1", "XX", 2, 1},
        // Malformed: what was read stays, no error.
        {"WI-V2.x.1", "WI-V2.x.1", "Windows", 2, 0},
        {"WI-Vx", "WI-Vx", "Windows", 0, 0},
        {"LI-V-3.0", "LI-V-3.0", "Linux", 0, 0},
        {"LI-V3.-1", "LI-V3.-1", "Linux", 3, 0},
        {"LI", "LI", "Linux", 0, 0},
        {"", "", "", 0, 0},
    };
    for (const Case& c : cases) {
        // A new object for each row, so numbers from the row before cannot hide a field that was
        // left unset.
        ServerInfo info;
        ParseServerVersion(c.text, info);
        EXPECT_EQ(info.Version, c.version) << c.text;
        EXPECT_EQ(info.Platform, c.platform) << c.text;
        EXPECT_EQ(info.MajorVersion, c.major) << c.text;
        EXPECT_EQ(info.MinorVersion, c.minor) << c.text;
    }
}

TEST(ServerTypeOfImplementation, Table) {
    EXPECT_EQ(ServerTypeOfImplementation("Firebird/Linux/AMD/Intel/x64"), DBTYPE_FB);
    EXPECT_EQ(ServerTypeOfImplementation("InterBase/Windows"), DBTYPE_IB);
    EXPECT_EQ(ServerTypeOfImplementation("Something/Else"), DBTYPE_UNKNOWN);
}

TEST(ReadServerProperties, UnknownKindIsAWarningAndStillRead) {
    // The trace level lets both the warning and the plain detail lines into the capture.
    TraceCapture trace(tlTrace);
    ServerInfo info;
    // Only the kind is unknown here. The version text is still split, into 7 and 1, and the
    // platform still comes from its LI.
    ReadServerProperties("Acme SQL/Linux", "LI-V7.1.2", info);
    EXPECT_EQ(info.ServerType, DBTYPE_UNKNOWN);
    EXPECT_EQ(info.MajorVersion, 7);
    EXPECT_EQ(info.MinorVersion, 1);
    const std::string text = trace.Text();
    EXPECT_NE(text.find("(warning, 00000): Unknown database server type"), std::string::npos) << text;
    EXPECT_NE(text.find("  Version: LI-V7.1.2 (7.1)"), std::string::npos) << text;
    EXPECT_NE(text.find("  System: Linux"), std::string::npos) << text;
}

TEST(ClientInfo, EmbeddedByEnginePluginNotBySize) {
    const IBClientInfo& client = GetIBClientInfo();
    EXPECT_NE(client.LibraryName.find("libfbclient"), std::string::npos);
    EXPECT_GT(client.Size, 0);
    EXPECT_EQ(client.Version, "3.0");
    // Debian's client is below the old 2,000,000-byte mark, and embedded
    // access works all the same.
    EXPECT_TRUE(IsEmbeddedClient());
    // The override wins over what the client library reports.
    SetEmbeddedClientOverride(false);
    EXPECT_FALSE(IsEmbeddedClient());
    // An empty override goes back to detection. It is state shared by the whole process, so later
    // tests depend on this reset; the check above is an EXPECT, which lets the reset run even when
    // it fails.
    SetEmbeddedClientOverride(std::nullopt);
}

TEST(GetServerInfo, EmbeddedForSysdbaWithBaseLocation) {
    TraceCapture trace(tlTrace);
    ServerInfo info;
    // No such database has to exist: the facts come from the service manager, and the path only
    // says which server to ask.
    ASSERT_TRUE(GetServerInfo("/nowhere/x.fdb", "SYSDBA", "", info));
    EXPECT_EQ(info.ServerType, DBTYPE_FB);
    EXPECT_EQ(info.Platform, "Linux");
    EXPECT_EQ(info.MajorVersion, 3);
    // Finding the text at position 0 makes this a prefix check, which leaves the build number
    // free.
    EXPECT_EQ(info.Version.rfind("LI-V3.0.", 0), 0u);
    EXPECT_FALSE(info.BaseLocation.empty());
    EXPECT_TRUE(trace.Contains("Firebird server"));
    EXPECT_TRUE(trace.Contains("  Base location: " + info.BaseLocation));
}

TEST(GetServerInfo, OtherUserGetsNoBaseLocation) {
    ServerInfo info;
    // A user other than SYSDBA still gets kind and version; only the base location stays empty.
    ASSERT_TRUE(GetServerInfo("x.fdb", "OTRO", "", info));
    EXPECT_EQ(info.ServerType, DBTYPE_FB);
    EXPECT_TRUE(info.BaseLocation.empty());
}

TEST(GetServerInfo, UnreachableServerIsFalseWithTraceAndNoException) {
    TraceCapture trace(tlError);
    ServerInfo info;
    // The 9 is planted to show that a failed call clears the earlier contents: the version must be
    // 0 afterwards.
    info.MajorVersion = 9;
    EXPECT_FALSE(GetServerInfo("127.0.0.1/1:/x.fdb", "SYSDBA", "x", info));
    EXPECT_EQ(info.MajorVersion, 0);
    EXPECT_TRUE(trace.Contains("Could not read server information: ")) << trace.Text();
}

TEST(GetServerInfoLoopback, OverTcp) {
    ServerInfo info;
    // Needs a server listening on Firebird's usual port 3050; unlike the embedded cases, the
    // password counts here.
    ASSERT_TRUE(GetServerInfo("localhost/3050:/x.fdb", FbTestDatabase::User(), FbTestDatabase::Password(), info));
    EXPECT_EQ(info.ServerType, DBTYPE_FB);
    EXPECT_EQ(info.MajorVersion, 3);
    EXPECT_EQ(info.Platform, "Linux");
    EXPECT_FALSE(info.BaseLocation.empty());
    ServerInfo refused;
    // A refused login is reported like an unreachable server, by false and not by an exception.
    EXPECT_FALSE(GetServerInfo("localhost/3050:/x.fdb", "SYSDBA", FbTestDatabase::Password() + "-wrong", refused));
}

}  // namespace
}  // namespace zor
