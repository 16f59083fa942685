// Every Windows-1252 character from 0x20 to 0xFF through a real WIN1252
// connection: written as a parameter and as a literal of the statement text,
// stored on the server as its single Windows-1252 byte, read back as the
// same UTF-8 text.

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"
#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

std::string AllBytes() {
    std::string bytes;
    for (int c = 0x20; c <= 0xFF; ++c) bytes += static_cast<char>(c);
    return bytes;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    return hex;
}

FB_TEST_BOTH(Win1252RoundTripOfEveryCharacter) {
    const std::string text = Cp1252ToUtf8(AllBytes());
    std::string quoted;  // as an SQL literal
    for (const char c : text) quoted += c == '\'' ? "''" : std::string(1, c);
    fixture.Execute({"create table T (ID integer, TXT varchar(300), MEMO blob sub_type text)"});

    FbTransaction& transaction = fixture.transaction_;
    transaction.StartTransaction();
    FbStatement insert(&fixture.database_, &transaction);
    insert.SetSQL("insert into T values (1, :TXT, :MEMO)");
    insert.ParamByName("TXT").SetAsString(text);
    insert.ParamByName("MEMO").SetAsString(text);
    insert.ExecQuery();
    insert.SetSQL("insert into T values (2, '" + quoted + "', '" + quoted + "')");
    insert.ExecQuery();
    transaction.Commit();

    transaction.StartTransaction();
    FbStatement select(&fixture.database_, &transaction);
    // The server's own bytes, compared there with the code page's.
    select.SetSQL(
        "select ID, TXT, MEMO, octet_length(TXT), "
        "iif(cast(TXT as varchar(300) character set octets) = x'" +
        Hex(AllBytes()) + "', 1, 0) from T order by ID");
    int rows = 0;
    for (select.ExecQuery(); !select.Eof(); select.Next(), ++rows) {
        SCOPED_TRACE(select.Fields(0).AsInteger());
        EXPECT_EQ(select.Fields(1).AsString(), text);
        EXPECT_EQ(select.Fields(2).AsString(), text);
        EXPECT_EQ(select.Fields(3).AsInteger(), 224);
        EXPECT_EQ(select.Fields(4).AsInteger(), 1);
    }
    EXPECT_EQ(rows, 2);
    select.Close();
    transaction.Commit();
}

}  // namespace
}  // namespace zor::test
