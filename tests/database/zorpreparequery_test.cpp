// PrepareQuery on the demo database: date macros numbered in order of first
// use, positional and named values, the refusal of a parameter without a
// value, and a parameter whose name only begins like a macro.

#include "database/zorpreparequery.h"

#include <gtest/gtest.h>

#include "database/zoribquery.h"
#include "platform/core/datetext.h"
#include "tests/database/schemafixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

class PrepareQueryTest : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        transaction_.SetDefaultDatabase(&database_);
        query_.SetDatabase(&database_);
        query_.SetTransaction(&transaction_);
        query_.Name = "qTest";
    }
    void TearDown() override {
        query_.Close();
        if (transaction_.Active()) transaction_.Commit();
    }
    std::string DateParam(const std::string& name) {
        return FormatDateTime("yyyy-mm-dd", query_.ParamByName(name).Value.AsDateTime());
    }
    const TDateTime base_ = EncodeDate(2026, 3, 15);
    FbTransaction transaction_;
    TZorIBQuery query_;
};

TEST_F(PrepareQueryTest, DateMacrosAreNumberedOnceEachAndCountedFromTheBaseDate) {
    PrepareQuery(query_,
                 "select count(*) from CALENDARIO_DIA where FECHA between :_FE(+0/-1/+0) and :_FE(+0/+0/+1)"
                 " or FECHA = :_FE(+0/-1/+0)",
                 {}, nullptr, false, base_);
    EXPECT_EQ(query_.SQL(),
              "select count(*) from CALENDARIO_DIA where FECHA between :$FE0 and :$FE1 or FECHA = :$FE0");
    ASSERT_EQ(query_.ParamCount(), 2);
    EXPECT_EQ(DateParam("$FE0"), "2026-02-15");
    EXPECT_EQ(DateParam("$FE1"), "2027-03-15");
    query_.Open();
    EXPECT_EQ(query_.Fields(0).AsInteger(), 3) << "the demo's three holidays fall in that year";
}

TEST_F(PrepareQueryTest, ABareMacroIsTheBaseDate) {
    PrepareQuery(query_, "select 1 from RDB$DATABASE where current_date > :_FE", {}, nullptr, false, base_);
    EXPECT_EQ(query_.SQL(), "select 1 from RDB$DATABASE where current_date > :$FE0");
    EXPECT_EQ(DateParam("$FE0"), "2026-03-15");
}

// Once mangled into ":$FE0CHA" by the macro search, such a parameter passed
// the missing-value check (its name began with "$FE") and stayed NULL.
TEST_F(PrepareQueryTest, AParameterThatOnlyBeginsLikeAMacroIsAnOrdinaryParameter) {
    const std::string sql =
        "select DESCRIPCION from CALENDARIO_DIA where FECHA = :_FECHA and FECHA >= :_FE(1/1/+0)";
    EXPECT_EQ(MessageOf([&] { PrepareQuery(query_, sql, {}, nullptr, false, base_); }),
              "No hay valor para el parametro '_FECHA' en el sql 'select DESCRIPCION from CALENDARIO_DIA"
              " where FECHA = :_FECHA and FECHA >= :$FE0'");

    StringList named;
    named.Add("_FECHA=25/12/2026");
    PrepareQuery(query_, sql, {}, &named, false, base_);
    EXPECT_EQ(DateParam("$FE0"), "2026-01-01");
    query_.Open();
    EXPECT_EQ(query_.Fields(0).AsString(), "Navidad");

    PrepareQuery(query_, "select 1 from RDB$DATABASE where :_FE_X is null and :_FE is null", {}, nullptr,
                 true, base_);
    EXPECT_EQ(query_.SQL(), "select 1 from RDB$DATABASE where :_FE_X is null and :$FE0 is null");
}

// A bare macro written before a bracketed one also changed the bracketed
// one's head, leaving ":$FE0(+0/-1/+0)" for the server to refuse.
TEST_F(PrepareQueryTest, ABareMacroBeforeABracketedOneLeavesItWhole) {
    PrepareQuery(query_,
                 "select 1 from RDB$DATABASE where cast(:_FE as date) > cast(:_FE(+0/-1/+0) as date)",
                 {}, nullptr, false, base_);
    EXPECT_EQ(query_.SQL(),
              "select 1 from RDB$DATABASE where cast(:$FE0 as date) > cast(:$FE1 as date)");
    EXPECT_EQ(DateParam("$FE0"), "2026-03-15");
    EXPECT_EQ(DateParam("$FE1"), "2026-02-15");
    query_.Open();
    EXPECT_FALSE(query_.Eof());
}

TEST_F(PrepareQueryTest, PositionalAndNamedValues) {
    StringList named;
    named.Add("NOMBRE='Reyes'");
    named.Add("NOSUCH=1");  // a parameter the statement does not have: ignored
    PrepareQuery(query_,
                 "select FECHA from CALENDARIO_DIA where COD_CALENDARIO = :_0 and FESTIVO = :_1"
                 " and DESCRIPCION = :NOMBRE",
                 {Variant("NAC"), Variant("S")}, &named, false, base_);
    EXPECT_EQ(query_.ParamByName("NOMBRE").AsString(), "Reyes") << "a quoted value loses its quotes";
    query_.Open();
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", query_.Fields(0).AsDateTime()), "2027-01-06");
}

TEST_F(PrepareQueryTest, AParameterWithoutValueIsRefusedUnlessAllowed) {
    const std::string sql = "select 1 from RDB$DATABASE where :_0 = 1 and :_1 = 2 and :_2 = 3";
    const std::vector<Variant> two = {Variant(1), Variant(2)};
    EXPECT_EQ(MessageOf([&] { PrepareQuery(query_, sql, two, nullptr, false, base_); }),
              "No hay valor para el parametro '_2' en el sql '" + sql + "'");
    EXPECT_EQ(query_.SQL(), sql) << "the query keeps the new text";
    EXPECT_EQ(query_.ParamByName("_1").Value.AsInteger(), 2) << "and the values set so far";

    PrepareQuery(query_, sql, two, nullptr, true, base_);
    EXPECT_TRUE(query_.ParamByName("_2").IsNull());

    // A named value counts as given by the list's own name lookup: one that
    // ignores case (the default) takes a lower-case line, a case-sensitive
    // one wants the name upper-cased, though the value is set either way.
    const std::string byName = "select 1 from RDB$DATABASE where :NOMBRE = 'x'";
    StringList named;
    named.Add("nombre=x");
    PrepareQuery(query_, byName, {}, &named, false, base_);
    EXPECT_EQ(query_.ParamByName("NOMBRE").AsString(), "x");
    named.SetCaseSensitive(true);
    EXPECT_EQ(MessageOf([&] { PrepareQuery(query_, byName, {}, &named, false, base_); }),
              "No hay valor para el parametro 'NOMBRE' en el sql '" + byName + "'");
    EXPECT_EQ(query_.ParamByName("NOMBRE").AsString(), "x");
}

}  // namespace
}  // namespace zor::test
