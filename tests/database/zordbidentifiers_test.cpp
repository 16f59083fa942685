// Connection texts and identifier forms.

#include <gtest/gtest.h>

#include "database/zordbidentifiers.h"

namespace zor {
namespace {

// Each part that is missing gets a default: host localhost, port gds_db, folder ".". A single
// letter before the colon is a drive, so "C:\x.fdb" has no host, while the two letters of
// "ab:x.fdb" are one. Local means that no host was written, which is why an explicit
// "localhost/3050:" is not local.
TEST(SplitConnectionString, Table) {
    struct Case {
        const char* text;
        ConnectionParts expected;
    } const cases[] = {
        {"srv/3051:/data/abcempresa.fdb", {"srv", "3051", "/data", "abcempresa.fdb", "/data/abcempresa.fdb", false}},
        {"C:\\x.fdb", {"localhost", "gds_db", "C:", "x.fdb", "C:\\x.fdb", true}},
        {"x.fdb", {"localhost", "gds_db", ".", "x.fdb", "x.fdb", true}},
        {"srv:C:\\d\\x.fdb", {"srv", "gds_db", "C:\\d", "x.fdb", "C:\\d\\x.fdb", false}},
        {"/data/x.fdb", {"localhost", "gds_db", "/data", "x.fdb", "/data/x.fdb", true}},
        {"localhost/3050:/tmp/a b/x.fdb", {"localhost", "3050", "/tmp/a b", "x.fdb", "/tmp/a b/x.fdb", false}},
        {"ab:x.fdb", {"ab", "gds_db", ".", "x.fdb", "x.fdb", false}},
        {"", {"localhost", "gds_db", ".", "", "", true}},
    };
    for (const Case& c : cases) {
        const ConnectionParts parts = SplitConnectionString(c.text);
        EXPECT_EQ(parts.Host, c.expected.Host) << c.text;
        EXPECT_EQ(parts.Port, c.expected.Port) << c.text;
        EXPECT_EQ(parts.Folder, c.expected.Folder) << c.text;
        EXPECT_EQ(parts.FileName, c.expected.FileName) << c.text;
        EXPECT_EQ(parts.Path, c.expected.Path) << c.text;
        EXPECT_EQ(parts.Local, c.expected.Local) << c.text;
    }
}

// Blanks around the name are trimmed first. With caseSensitive false a simple name is put in upper
// case, but "Mi Tabla" needs quotes for its blank and then keeps its case. A leading digit or a
// non-ASCII letter also forces quotes, and a name already quoted is left as it is.
TEST(QuoteIdentifier, Table) {
    struct Case {
        const char* name;
        bool caseSensitive;
        const char* expected;
    } const cases[] = {
        {"CLIENTES", true, "CLIENTES"},
        {"  $RDB_2 ", true, "$RDB_2"},
        {"clientes", false, "CLIENTES"},
        {"clientes", true, "\"clientes\""},
        {"Mi Tabla", false, "\"Mi Tabla\""},
        {"2COL", true, "\"2COL\""},
        {"\"Ya\"", true, "\"Ya\""},
        {"", true, ""},
        {"AÑO", true, "\"AÑO\""},
        // An inner double quote is doubled, so the SQL stays well-formed.
        {"A\"B", true, "\"A\"\"B\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteIdentifier(c.name, c.caseSensitive), c.expected) << c.name;
}

// Unquoted names are trimmed and put in upper case, ñ included. Quoted ones lose the outer quotes
// and get doubled inner quotes back as one, with their case kept. A lone quote is not a pair, so
// it comes back unchanged.
TEST(NormalizeIdentifier, Table) {
    struct Case {
        const char* name;
        const char* expected;
    } const cases[] = {
        {"\"Mi Tabla\"", "Mi Tabla"}, {"clientes", "CLIENTES"}, {" x ", "X"}, {"\"", "\""},
        {"\"A\"\"B\"", "A\"B"},        {"año", "AÑO"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeIdentifier(c.name), c.expected) << c.name;
    // What QuoteIdentifier writes, NormalizeIdentifier reads back.
    for (const char* name : {"A\"B", "Mi Tabla", "x"}) EXPECT_EQ(NormalizeIdentifier(QuoteIdentifier(name, true)), name);
}

}  // namespace
}  // namespace zor
