// FieldTypeToSQL: the texts of a table of catalogue values, each checked by
// creating the column on the embedded engine, and the round trip of real
// columns through the catalogue.

#include "database/zorfieldtypesql.h"

#include <gtest/gtest.h>

#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

// Sets only the two type codes and leaves the other members at their defaults, so a case states
// just the values its text depends on.
FieldTypeDescription Column(int32_t type, int32_t subType = 0) {
    FieldTypeDescription column;
    column.FieldType = type;
    column.FieldSubType = subType;
    return column;
}

struct TextCase {
    const char* what;
    FieldTypeDescription column;
    std::string expected;
};

// The same table feeds two tests: one compares the texts, the other creates a column from each. A
// new case must therefore be valid Firebird, and its expressions may refer only to columns A, B
// and C, the ones that the created table has.
std::vector<TextCase> TextCases() {
    std::vector<TextCase> cases;
    // Takes the description by value, so one variable can be changed and added again. Blocks that
    // do not start with a new Column() keep the values of the case before, some of them on
    // purpose.
    auto add = [&](const char* what, FieldTypeDescription column, std::string expected) {
        cases.push_back({what, std::move(column), std::move(expected)});
    };
    FieldTypeDescription c = Column(37);
    c.FieldLength = 40;
    c.CharacterSetName = "  ISO8859_1 ";
    c.NotNull = true;
    add("varchar with a padded character set", c, "VARCHAR(40) CHARACTER SET ISO8859_1 NOT NULL");

    c = Column(16, 1);
    c.FieldPrecision = 18;
    // The catalogue stores the scale as a negative number, so -4 is written as 4. Sub-type 1 makes
    // the 64-bit integer a NUMERIC and sub-type 2 a DECIMAL, while without a sub-type it is a
    // plain BIGINT.
    c.FieldScale = -4;
    c.DefaultSource = "DEFAULT 0";
    add("numeric with a default", c, "NUMERIC(18,4) DEFAULT 0");

    c = Column(261, 1);
    c.SegmentLength = 80;
    c.CharacterSetName = "WIN1252";
    c.Collation = "PXW_SPAN";
    add("text blob with segment and collation", c,
        "BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET WIN1252 COLLATE PXW_SPAN");

    c = Column(8);
    // Bounds come as a flat list of lower and upper pairs: {1, 10, 0, 3} is 1:10 and 0:3. In the
    // next case the 5 has no partner and is dropped.
    c.Dimensions = {1, 10, 0, 3};
    add("array bounds", c, "INTEGER [1:10,0:3]");
    c.Dimensions = {1, 10, 5};
    add("a lone last bound is ignored", c, "INTEGER [1:10]");
    c.Dimensions = {};
    // Written in lower case to show that NONE is recognised in any case. Here c is still the
    // integer column from above, now without bounds.
    c.CharacterSetName = "none";
    c.Collation = "   ";
    add("no character set or collation for NONE or blanks", c, "INTEGER");

    c = Column(8);
    // A default, NOT NULL and a collation are set too, and none of them may appear, because a
    // computed column is written from its source alone.
    c.ComputedSource = "(A + B)";
    c.NotNull = true;
    c.DefaultSource = "DEFAULT 1";
    c.Collation = "PXW_SPAN";
    add("computed wins over everything", c, "COMPUTED BY (A + B)");
    c.ComputedSource = "computed by (A * 2)";
    add("a source that already says COMPUTED BY", c, "computed by (A * 2)");

    c = Column(16);
    add("bigint", c, "BIGINT");
    c = Column(7, 2);
    c.FieldPrecision = 4;
    c.FieldScale = -2;
    add("decimal on smallint", c, "DECIMAL(4,2)");
    add("float", Column(10), "FLOAT");
    add("date", Column(12), "DATE");
    add("time", Column(13), "TIME");
    add("double", Column(27), "DOUBLE PRECISION");
    add("timestamp", Column(35), "TIMESTAMP");

    c = Column(14);
    c.FieldLength = 12;
    // Three UTF8 characters take up to 12 bytes. The character count, when it is given, wins over
    // the byte length, otherwise the column would come out four times as long.
    c.CharacterLength = 3;
    c.CharacterSetName = "UTF8";
    add("char length in characters, not bytes", c, "CHAR(3) CHARACTER SET UTF8");

    // Fixes the order of the clauses: character set, default, NOT NULL, check and collation last.
    // Firebird's grammar does not accept them in just any order, so a reordering here also fails
    // when the column is created.
    c = Column(37);
    c.FieldLength = 10;
    c.CharacterSetName = "WIN1252";
    c.DefaultSource = "DEFAULT 'x'";
    c.NotNull = true;
    c.ValidationSource = "CHECK (C > '')";
    c.Collation = "PXW_SPAN";
    add("the whole tail, default first", c,
        "VARCHAR(10) CHARACTER SET WIN1252 DEFAULT 'x' NOT NULL CHECK (C > '') COLLATE PXW_SPAN");

    c = Column(37);
    c.FieldLength = 5;
    c.Dimensions = {1, 2};
    c.CharacterSetName = "WIN1252";
    add("bounds before the character set", c, "VARCHAR(5) [1:2] CHARACTER SET WIN1252");

    c = Column(261, -1);
    c.Dimensions = {1, 2};
    add("negative blob sub-type; a blob takes no bounds", c, "BLOB SUB_TYPE -1");
    c = Column(261, 0);
    c.SegmentLength = 0;
    add("no segment size for 0", c, "BLOB SUB_TYPE 0");
    return cases;
}

TEST(FieldTypeToSQL, Texts) {
    for (const TextCase& c : TextCases()) EXPECT_EQ(FieldTypeToSQL(c.column), c.expected) << c.what;
}

TEST(FieldTypeToSQL, TypesNotWritten) {
    // Length, precision and scale are the same for each case, so the messages that list the values
    // end in 8,18,-2 and only type and sub-type vary.
    auto codes = [](int32_t type, int32_t subType) {
        FieldTypeDescription c = Column(type, subType);
        c.FieldLength = 8;
        c.FieldPrecision = 18;
        c.FieldScale = -2;
        return c;
    };
    struct Case {
        FieldTypeDescription column;
        const char* expected;
    };
    // Three kinds of refusal: types with a message of their own, known types with a sub-type that
    // has no text, such as 16 with 3, and type codes that are not recognised, which give the
    // Spanish message.
    const Case cases[] = {
        {codes(9, 0), "QUAD_NOT_SUPPORTED"},
        {codes(11, 0), "DFLOAT_NOT_SUPPORTED"},
        {codes(40, 0), "CSTRING_NOT_SUPPORTED"},
        {codes(16, 3), "UNKNOWN_FIELD_TYPE (16,3,8,18,-2)"},
        {codes(8, -1), "UNKNOWN_FIELD_TYPE (8,-1,8,18,-2)"},
        {codes(0, 0), "Tipo de campo desconocido (0,0,8,18,-2)"},
        {codes(6, 0), "Tipo de campo desconocido (6,0,8,18,-2)"},
        {codes(23, 0), "Tipo de campo desconocido (23,0,8,18,-2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf([&] { FieldTypeToSQL(c.column); }), c.expected);
}

TEST(FieldTypeToSQL, BlobSubTypeAboveOneIsWrittenAsZeroWithAWarning) {
    // Has to exist before the call, so that the warning is written while it is capturing.
    TraceCapture trace;
    EXPECT_EQ(FieldTypeToSQL(Column(261, 5)), "BLOB SUB_TYPE 0");
    EXPECT_TRUE(trace.Contains("Changed subtype for blob from 5 to 0."));
}

// Every text of the table is a column definition Firebird accepts.
TEST_F(FbClient, FieldTypeTextsCreateColumns) {
    int table = 0;
    for (const TextCase& c : TextCases()) {
        // Each case gets a table of its own, T1, T2 and so on. A and B are there for the computed
        // texts, and the tested column must be called C because the check constraint names it.
        const std::string sql = "create table T" + std::to_string(++table) +
                                " (A integer, B integer, C " + FieldTypeToSQL(c.column) + ")";
        EXPECT_NO_THROW(Execute({sql})) << c.what << ": " << sql;
    }
}

// Reads the catalogue values of a table's columns, as the metadata model
// does, and gives each column's text.
std::vector<std::pair<std::string, std::string>> ColumnTexts(FbDatabase& database,
                                                             const std::string& table) {
    // Uses a transaction of its own and commits it at the end, so nothing is left open on the
    // table when the caller goes on to create the next one.
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    FbStatement columns(&database, &transaction);
    // Left joins keep the columns that have no character set, such as integers. The column's own
    // collation goes before that of its domain, and id 0, the default collation of the character
    // set, is left out so that no needless COLLATE is written.
    columns.SetSQL(
        "select r.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, "
        "f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE, f.RDB$SEGMENT_LENGTH, "
        "cs.RDB$CHARACTER_SET_NAME, "
        "co.RDB$COLLATION_NAME, f.RDB$VALIDATION_SOURCE, f.RDB$COMPUTED_SOURCE, "
        "r.RDB$DEFAULT_SOURCE, "
        "r.RDB$NULL_FLAG, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_NAME "
        "from RDB$RELATION_FIELDS r join RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
        "left join RDB$CHARACTER_SETS cs on cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "left join RDB$COLLATIONS co on co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
        "and co.RDB$COLLATION_ID = coalesce(r.RDB$COLLATION_ID, f.RDB$COLLATION_ID) "
        "and coalesce(r.RDB$COLLATION_ID, f.RDB$COLLATION_ID) <> 0 "
        "where r.RDB$RELATION_NAME = :T order by r.RDB$FIELD_POSITION");
    columns.ParamByName("T").SetAsString(table);
    std::vector<std::pair<std::string, std::string>> texts;
    for (columns.ExecQuery(); !columns.Eof(); columns.Next()) {
        FieldTypeDescription c;
        // Fields are read by position, so the numbers must follow the select list: 0 is the column
        // name and 14 the name of its domain.
        c.FieldType = columns.Fields(1).AsInteger();
        c.FieldSubType = columns.Fields(2).AsInteger();
        c.FieldLength = columns.Fields(3).AsInteger();
        c.FieldPrecision = columns.Fields(4).AsInteger();
        c.FieldScale = columns.Fields(5).AsInteger();
        c.SegmentLength = columns.Fields(6).AsInteger();
        c.CharacterSetName = columns.Fields(7).AsString();
        c.Collation = columns.Fields(8).AsString();
        c.ValidationSource = columns.Fields(9).AsString();
        c.ComputedSource = columns.Fields(10).AsString();
        c.DefaultSource = columns.Fields(11).AsString();
        c.NotNull = columns.Fields(12).AsInteger() == 1;
        // A NULL leaves CharacterLength unset instead of storing a number that could pass for a
        // real length.
        if (!columns.Fields(13).IsNull()) c.CharacterLength = columns.Fields(13).AsInteger();
        // Bounds belong to the domain and not to the column, hence the key from field 14. Rows
        // arrive by dimension, and pushing lower then upper builds the flat pairs that Dimensions
        // expects.
        FbStatement bounds(&database, &transaction);
        bounds.SetSQL(
            "select RDB$LOWER_BOUND, RDB$UPPER_BOUND from RDB$FIELD_DIMENSIONS "
            "where RDB$FIELD_NAME = :F order by RDB$DIMENSION");
        bounds.ParamByName("F").SetAsString(columns.Fields(14).AsString());
        for (bounds.ExecQuery(); !bounds.Eof(); bounds.Next()) {
            c.Dimensions.push_back(bounds.Fields(0).AsInteger());
            c.Dimensions.push_back(bounds.Fields(1).AsInteger());
        }
        texts.emplace_back(columns.Fields(0).AsString(), FieldTypeToSQL(c));
    }
    transaction.Commit();
    return texts;
}

TEST_F(FbClient, FieldTypeTextsRoundTripThroughTheCatalogue) {
    const std::string columns =
        "A integer, B integer, "
        "U varchar(10) character set UTF8, K char(3) character set UNICODE_FSS, "
        "W varchar(20) character set WIN1252 DEFAULT 'x' not null collate PXW_SPAN, "
        "N numeric(18,4) DEFAULT 0 not null, G integer [1:3, 0:2], M blob sub_type 1 segment size "
        "80, "
        "C computed by (A + B)";
    Execute({"create table ORIGEN (" + columns + ")"});
    const auto original = ColumnTexts(database_, "ORIGEN");
    std::string copy;
    // Rebuilds the column list in field order, which matters for C: its expression needs A and B
    // in the same table.
    for (const auto& [name, text] : original)
        copy += (copy.empty() ? "" : ", ") + name + " " + text;
    Execute({"create table COPIA (" + copy + ")"});
    // Names, texts and order must all match. This alone would miss a clause that is dropped in
    // both readings, so the texts are also checked one by one below.
    EXPECT_EQ(ColumnTexts(database_, "COPIA"), original);

    const std::map<std::string, std::string> texts(original.begin(), original.end());
    EXPECT_EQ(texts.at("U"), "VARCHAR(10) CHARACTER SET UTF8");
    EXPECT_EQ(texts.at("K"), "CHAR(3) CHARACTER SET UNICODE_FSS");
    EXPECT_EQ(texts.at("W"),
              "VARCHAR(20) CHARACTER SET WIN1252 DEFAULT 'x' NOT NULL COLLATE PXW_SPAN");
    EXPECT_EQ(texts.at("N"), "NUMERIC(18,4) DEFAULT 0 NOT NULL");
    EXPECT_EQ(texts.at("G"), "INTEGER [1:3,0:2]");
    EXPECT_EQ(texts.at("C"), "COMPUTED BY (A + B)");
}

}  // namespace
}  // namespace zor::test
