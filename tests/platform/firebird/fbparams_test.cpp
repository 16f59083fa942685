// The layer's own text work, without a server: named parameters, parameter
// blocks, information replies and the code-page conversions.

#include <gtest/gtest.h>

#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbinforeply.h"
#include "platform/firebird/fbparamblocks.h"
#include "platform/firebird/fbsqlparams.h"

namespace zor {
namespace {

// Feeds fixed input to free functions and compares the results exactly, so the tests share no
// state and can run in any order. Two directions are covered: SQL text and parameter blocks made
// ready to send, and information replies parsed on return. Non-ASCII text starts as UTF-8, and the
// block builder takes the target code page as an argument; the conversion test checks that step on
// its own. Unknown parameter names and malformed replies must end in an FbError, not in a partial
// result.
TEST(ReplaceNamedParams, RewritesOnlyParametersOutsideLiteralsIdentifiersAndComments) {
    struct Case {
        const char* what;
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    } const cases[] = {
        {"plain", "select * from T where A = :A and B = :b_2", "select * from T where A = ? and B = ?", {"A", "b_2"}},
        {"dollar names", "execute procedure P :$FE0, :X$", "execute procedure P ?, ?", {"$FE0", "X$"}},
        {"repeated name", ":A + :A", "? + ?", {"A", "A"}},
        {"bare marker", "values (?, :N)", "values (?, ?)", {"", "N"}},
        {"literal", "where S = ':A' || 'it''s :B'", "where S = ':A' || 'it''s :B'", {}},
        {"quoted identifier", "select \"x:A\"\"\" from T", "select \"x:A\"\"\" from T", {}},
        {"line comment", "select 1 -- :A\nfrom T where :B", "select 1 -- :A\nfrom T where ?", {"B"}},
        {"block comment", "select /* :A */ :B", "select /* :A */ ?", {"B"}},
        {"open literal", "select ':A", "select ':A", {}},
        {"lone colon", "select a : b, x:", "select a : b, x:", {}},
    };
    // Names holds one entry per marker, in marker order: a repeated name is listed twice and a
    // bare ? gives an empty name, so position n in Names belongs to the nth ? in Sql.
    for (const Case& c : cases) {
        const SqlWithPositionalParams result = ReplaceNamedParams(c.sql);
        EXPECT_EQ(result.Sql, c.expected) << c.what;
        EXPECT_EQ(result.Names, c.names) << c.what;
    }
}

StringList Lines(std::initializer_list<const char*> lines) {
    StringList list;
    for (const char* line : lines) list.Add(line);
    return list;
}

TEST(ParameterBlocks, DatabaseParametersBecomeTaggedClumplets) {
    const ParameterBlock dpb = BuildDatabaseParameterBlock(
        Lines({"user_name=SYSDBA", "password=ñ", "role_name=R", "lc_ctype=WIN1252", "force_write=0"}), 1252);
    // After the leading 1, each parameter is a tag, a length byte and the data: 28, 6, SYSDBA. The
    // password ñ is two bytes in UTF-8 but one, 0xF1, in Windows-1252, so its length is 1: lengths
    // count converted bytes. The value of force_write is the number 0 in one byte, not the
    // character '0'.
    const ParameterBlock expected = {1,  28, 6, 'S', 'Y', 'S', 'D', 'B', 'A', 29, 1, 0xF1, 60, 1, 'R',
                                     48, 7,  'W', 'I', 'N', '1', '2', '5', '2', 24, 1, 0};
    EXPECT_EQ(dpb, expected);
    // The isc_dpb_ prefix is optional in a name. The dialect goes out as a four-byte integer,
    // lowest byte first, unlike the single byte of force_write.
    EXPECT_EQ(BuildDatabaseParameterBlock(Lines({"isc_dpb_sql_dialect=3"}), 1252),
              (ParameterBlock{1, 63, 4, 3, 0, 0, 0}));
    try {
        BuildDatabaseParameterBlock(Lines({"no_such=1"}), 1252);
        FAIL();
    } catch (const FbError& error) {
        EXPECT_EQ(error.Message(), "DPB Constant (isc_dpb_no_such) is unknown");
    }
}

// Lookup ignores case and takes role_name and sql_role_name as one parameter, just as user and
// user_name are one. A parameter that is not in the list reads as an empty text.
TEST(ParameterBlocks, RoleHasTwoNames) {
    const StringList params = Lines({"user_name=U", "role_name=GESTOR"});
    EXPECT_EQ(DatabaseParameterValue(params, "sql_role_name"), "GESTOR");
    EXPECT_EQ(DatabaseParameterValue(params, "ROLE_NAME"), "GESTOR");
    EXPECT_EQ(DatabaseParameterValue(params, "lc_ctype"), "");
    EXPECT_TRUE(IsSameDatabaseParameter("isc_dpb_user_name", "user"));
    EXPECT_FALSE(IsSameDatabaseParameter("user_name", "password"));
}

TEST(ParameterBlocks, TransactionParameterSets) {
    struct Case {
        StringList params;
        ParameterBlock expected;
    } const cases[] = {
        {Lines({"read", "nowait", "rec_version", "read_committed"}), {3, 8, 7, 17, 15}},
        {Lines({"read", "nowait", "concurrency"}), {3, 8, 7, 2}},
        {Lines({"nowait", "rec_version", "read_committed"}), {3, 7, 17, 15}},
        {Lines({"nowait", "concurrency"}), {3, 7, 2}},
        {Lines({}), {}},
    };
    // Options follow the leading 3 in the order of the list, one byte each. An empty list gives an
    // empty block, without even that first byte.
    for (const Case& c : cases) EXPECT_EQ(BuildTransactionParameterBlock(c.params), c.expected);
    EXPECT_THROW(BuildTransactionParameterBlock(Lines({"readonly"})), FbError);
}

TEST(InfoReply, ReadsItemsUpToTheEnd) {
    // The length 17 is passed because the text holds zero bytes, which would otherwise end it
    // early. Each item is a tag, a two-byte length and the data, low byte first: 0E, 02 00, 00 20
    // is tag 14 with 0x2000 = 8192. The 01 ends the reply, so "junk" is not read.
    const std::string reply("\x0e\x02\x00\x00\x20\x15\x04\x00\xc4\x00\x00\x00\x01junk", 17);
    const std::vector<InfoItem> items = ParseInfoReply(reply);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Tag, 14);
    EXPECT_EQ(InfoInteger(items[0].Data), 8192);
    EXPECT_EQ(InfoInteger(items[1].Data), 196);
    // Integers are signed at their own width: two FF bytes are -1, not 65535.
    EXPECT_EQ(InfoInteger(std::string("\xff\xff", 2)), -1);
}

TEST(InfoReply, RefusesTruncatedAndMalformedReplies) {
    const std::string truncated("\x02", 1);
    // The item announces four bytes of data and only one follows.
    const std::string cut("\x0e\x04\x00\x01", 4);
    // The item itself is whole, but the closing 01 is absent.
    const std::string noEnd("\x0e\x01\x00\x01", 4);
    // Item lengths and end mark are in order here; it is tag 3, the server's error item, that must
    // raise the exception.
    const std::string error("\x03\x01\x00\x05\x01", 5);
    for (const std::string& reply : {truncated, cut, noEnd, error}) EXPECT_THROW(ParseInfoReply(reply), FbError);
}

TEST(CodePages, ConversionPerCodePage) {
    EXPECT_EQ(ConvertFromSys("€ñ", kCodePageWin1252), "\x80\xF1");
    EXPECT_EQ(ConvertToSys("\x80\xF1", kCodePageWin1252), "€ñ");
    EXPECT_EQ(ConvertFromSys("ñ", kCodePageLatin1), "\xF1");
    // Latin-1 maps 0x80 to the control character U+0080, where Windows-1252 has the euro sign; the
    // two pages must not be swapped.
    EXPECT_EQ(ConvertToSys("\x80", kCodePageLatin1), "\xC2\x80");
    EXPECT_EQ(ConvertFromSys("€", kCodePageUtf8), "€");
    EXPECT_EQ(ConvertToSys("\xF1", kCodePageNone), "ñ");  // not UTF-8: read as Windows-1252
    // A valid character with no place in the target page is an error, never a silent substitute.
    EXPECT_THROW(ConvertFromSys("€", kCodePageLatin1), FbError);
    EXPECT_THROW(ConvertFromSys("a→b", kCodePageWin1252), FbError);
    EXPECT_EQ(ConvertFromSys("\xF1", kCodePageWin1252), "\xF1");  // a malformed byte passes as it stands
    EXPECT_EQ(CodePageOfLcCtype("iso8859_1"), kCodePageLatin1);
}

}  // namespace
}  // namespace zor
