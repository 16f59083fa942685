// The SELECT analysis entry and its metadata source against the embedded
// engine: "*" over a table, a view and a selectable procedure read from the
// real system tables, field names made unique, failures recorded in the
// database.

#include "database/parseselect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "database/registradepuracion.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtable.h"
#include "tests/support/fbfixture.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using Texts = std::vector<std::string>;

// Puts a field into one line so that whole lists can be compared: alias(table).column, then the
// alias if there is one, the resulting name, and a star for a field that came from a wildcard. A
// plain column of T reads "(T).A = A", an expression without a name "(). = ". For procedure
// parameters the name after the equals sign is the variable passed.
std::string describe(const TZorvoFieldDesc& field) {
    std::string text = field.TableAlias + "(" + field.TableName + ")." + field.ColumnName;
    if (!field.AliasName.empty()) text += " as " + field.AliasName;
    text += " = " + field.FieldName;
    if (field.WildCard) text += " *";
    return text;
}

// Gives each test a database with a table, a view, a procedure and the debug log, and one open
// transaction in which the analyses read. The three lists are members that analyse() passes on
// without clearing, so a test can see what ParseSelect itself does with old content.
class ParseSelectDb : public FbClient {
protected:
    // A scratch copy: no forced writes, so the DDL commits are quick.
    void SetUp() override {
        Configure(database_);
        database_.AddParam("force_write=0");
        database_.Open();
        transaction_.SetDefaultDatabase(&database_);
        database_.SetDefaultTransaction(&transaction_);
        // T is created as C, b, A and then A is moved to the front, so a star has to follow the
        // column positions and give A, C, b. The log procedure writes in an autonomous
        // transaction, so its rows stay when the caller's transaction is rolled back.
        Execute({
            "create table T (C integer, \"b\" varchar(10), A integer)",
            "alter table T alter A position 1",
            "create view V (X, Y) as select A, C from T",
            "create table \"MiTabla\" (M1 integer)",
            "create procedure P (I1 integer, I2 varchar(5), I3 integer) returns (O1 integer, O2 "
            "integer) "
            "as begin O1 = I1; O2 = I3; suspend; end",
            "create table Z_DEPURACION (ID integer not null primary key, OBJETO varchar(60), TEXTO "
            "varchar(255))",
            "create sequence GEN_Z_DEPURACION_ID",
            "create procedure Z_REGISTRA_DEPURACION (OBJETO varchar(60), TEXTO varchar(255)) as "
            "begin "
            "in autonomous transaction do insert into Z_DEPURACION (ID, OBJETO, TEXTO) "
            "values (next value for GEN_Z_DEPURACION_ID, :OBJETO, :TEXTO); end",
        });
        transaction_.StartTransaction();
    }
    void TearDown() override {
        // Some tests end the transaction themselves, hence the question first.
        if (transaction_.Active()) transaction_.Rollback();
    }

    // Analyses text as the statement's own SELECT.
    bool analyse(const std::string& text, bool prepare = false) {
        FbStatement statement(&database_, &transaction_);
        statement.SetSQL(text);
        // Left unprepared by default, because the server would refuse texts that name unknown
        // tables or columns, and those must be analysed too.
        if (prepare) statement.Prepare();
        FbStatementSubject subject(statement);
        return ParseSelect(&subject, &fields, &tables, &params);
    }
    Texts fieldTexts() const {
        Texts result;
        for (const auto& field : fields) result.push_back(describe(*field));
        return result;
    }
    Texts paramTexts() const {
        Texts result;
        for (const auto& param : params) result.push_back(describe(*param));
        return result;
    }
    // The debug notes, in the order written.
    Texts notes() {
        // A transaction begun now sees the notes committed by the log procedure, whatever state
        // transaction_ is in.
        FbTransaction reader;
        reader.SetDefaultDatabase(&database_);
        reader.StartTransaction();
        FbStatement select(&database_, &reader);
        select.SetSQL("select OBJETO, TEXTO from Z_DEPURACION order by ID");
        Texts result;
        for (select.ExecQuery(); !select.Eof(); select.Next())
            result.push_back(select.Fields(0).AsString() + "|" + select.Fields(1).AsString());
        reader.Commit();
        return result;
    }

    TZorvoFieldList fields;
    TZorvoTableList tables;
    TZorvoFieldList params;
};

TEST_F(ParseSelectDb, StarOverTableViewAndSelectableProcedure) {
    ASSERT_TRUE(analyse("SELECT * FROM T"));
    EXPECT_EQ(fieldTexts(), (Texts{"(T).A = A *", "(T).C = C *", "(T).b = b *"}));
    ASSERT_TRUE(analyse("SELECT v.* FROM v"));
    EXPECT_EQ(fieldTexts(), (Texts{"(V).X = X *", "(V).Y = Y *"}));
    ASSERT_TRUE(analyse("SELECT * FROM p(:x, 1, :z) q"));
    EXPECT_EQ(fieldTexts(), (Texts{"Q(P).O1 = O1 *", "Q(P).O2 = O2 *"}));
    // There is one entry for each declared input. The constant passed for I2 has no variable, so
    // its name stays empty, while I1 and I3 get X and Z.
    EXPECT_EQ(paramTexts(), (Texts{"Q(P).I1 = X", "Q(P).I2 = ", "Q(P).I3 = Z"}));
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->TableName, "P");
    EXPECT_EQ(tables[0]->TableAlias, "Q");
}

TEST_F(ParseSelectDb, NamesAsWrittenAndUnknownNames) {
    ASSERT_TRUE(analyse("SELECT * FROM \"MiTabla\""));
    EXPECT_EQ(fieldTexts(), (Texts{"(MiTabla).M1 = M1 *"}));
    // An unknown name, and one longer than the system tables' names.
    ASSERT_TRUE(analyse("SELECT * FROM no_such_name, " + std::string(40, 'N')));
    // Unknown tables are no failure: the analysis succeeds and lists both of them, but a star over
    // them yields no fields.
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(tables.size(), 2u);
    // Columns looked up in the FROM items until found.
    ASSERT_TRUE(analyse("SELECT y, a, \"b\" FROM v, t"));
    // An unqualified column goes to the first FROM item that has it. The view has only X and Y, so
    // a and "b" are found in T.
    EXPECT_EQ(fieldTexts(), (Texts{"(V).Y = Y", "(T).A = A", "(T).b = b"}));
}

TEST_F(ParseSelectDb, LongStatementsAreAnalysed) {
    // One line of more than 8,192 bytes with a 300-character literal and
    // alias: limits that used to drop the analysis.
    std::string text =
        "SELECT a AS \"" + std::string(300, 'n') + "\", '" + std::string(300, 'x') + "' AS s";
    while (text.size() < 10000) text += ", c";
    ASSERT_TRUE(analyse(text + " FROM t"));
    // The text starts with 623 characters and grows by 3 until it reaches 10,000, which adds 3,126
    // columns to the first two items.
    ASSERT_GT(fields.size(), 2000u);
    EXPECT_EQ(fields[0]->FieldName, std::string(300, 'n'));
    // Items 0 and 1 are the alias and the literal, so item 2 is the first c and keeps the name C;
    // this second one is the first to need a counter.
    EXPECT_EQ(describe(*fields[3]), "(T).C = C1");
}

TEST_F(ParseSelectDb, RepeatedNamesGetACounterAndAliasesNameTheirField) {
    // The counter is put after the name wanted and raised until the result is free. y.a becomes
    // A1, so the alias a1 is taken and becomes A11; w.a then finds A and A1 in use and gets A2.
    // Expressions want the empty name, so the second of them is called 1.
    ASSERT_TRUE(
        analyse("SELECT x.a, y.a, z.a AS a1, w.a, c AS nombre, 1 + 1, 2 FROM t x, t y, t z, t w"));
    EXPECT_EQ(fieldTexts(), (Texts{"X(T).A = A", "Y(T).A = A1", "Z(T).A as A1 = A11", "W(T).A = A2",
                                   "X(T).C as NOMBRE = NOMBRE", "(). = ", "(). = 1"}));
}

TEST_F(ParseSelectDb, StatementsNotBeginningWithSelectAreNotAnalysed) {
    TraceCapture trace;
    for (const char* text : {"WITH c AS (SELECT a FROM t) SELECT * FROM c",
                             "/* x */ SELECT a FROM t", " SELECT a FROM t", "UPDATE t SET a = 1"}) {
        // A planted entry shows that the refusal empties the list and does not just leave it as it
        // was.
        fields.push_back(std::make_unique<TZorvoFieldDesc>());
        EXPECT_FALSE(analyse(text)) << text;
        EXPECT_TRUE(fields.empty()) << text;
    }
    // Being refused for its first word is no error, so nothing is traced. A leading blank or
    // comment is enough for it, but the case of SELECT does not matter.
    EXPECT_EQ(trace.Text().find("ParseSelect"), std::string::npos);
    EXPECT_TRUE(analyse("select a FROM t"));
}

// Tries a transaction that was not started and then none at all. Both are reported in the trace
// alone, as the empty notes show.
TEST_F(ParseSelectDb, WithoutAnActiveTransactionNothingIsRecorded) {
    TraceCapture trace;
    FbTransaction idle;
    idle.SetDefaultDatabase(&database_);
    FbStatement statement(&database_, &idle);
    statement.SetSQL("SELECT a FROM t");
    FbStatementSubject subject(statement);
    EXPECT_FALSE(ParseSelect(&subject, &fields, &tables, &params));
    statement.SetTransaction(nullptr);
    EXPECT_FALSE(ParseSelect(&subject, &fields, &tables, nullptr));
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(trace.Contains(
        "ParseSelect: La transacción de aIBCustomDataset no está asignada o no está abierta"));
    EXPECT_TRUE(notes().empty());
}

// Makes the analysis fail late: the field names are asked for when the lists have already been
// filled.
class UnreadableFields : public FbStatementSubject {
public:
    using FbStatementSubject::FbStatementSubject;
    std::vector<std::string> FieldNames() override { throw Exception("campos ilegibles"); }
};

TEST_F(ParseSelectDb, FailureEmptiesTheListsAndIsRecorded) {
    TraceCapture trace;
    // A syntax error after a long select list: the statement is recorded
    // in pieces of 255 characters.
    std::string text = "SELECT a";
    while (text.size() < 300) text += ", a";
    text += " FROM t WHERE";
    EXPECT_FALSE(analyse(text));
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(trace.Contains("syntax error"));
    // The text has 315 characters: 302 of select list and 13 of the rest. The first piece takes
    // 255 and the second the other 60, and the number in parentheses is the position, counted from
    // 1, where the piece starts.
    EXPECT_EQ(notes(), (Texts{"EXCEPCION ParseSelect mensaje|syntax error",
                              "EXCEPCION ParseSelect sql (1)|" + text.substr(0, 255),
                              "EXCEPCION ParseSelect sql (256)|" + text.substr(255)}));

    // The usual dataset transaction is read-only; the notes are kept all the
    // same.
    transaction_.Rollback();
    // The transaction is ended first, so that the new parameter applies to the one started next.
    transaction_.Params().Add("read");
    transaction_.StartTransaction();
    EXPECT_FALSE(analyse("SELECT FROM"));
    EXPECT_EQ(notes().back(), "EXCEPCION ParseSelect sql (1)|SELECT FROM");

    // The grammar accepts this text; it fails afterwards, because no FROM item is called q.
    EXPECT_FALSE(analyse("SELECT a, q.* FROM t"));
    EXPECT_TRUE(trace.Contains("without corresponding entry in fromList"));

    // A failure after the lists were copied: they are traced, then dropped.
    FbStatement statement(&database_, &transaction_);
    statement.SetSQL("SELECT a AS x FROM p(:v) q");
    UnreadableFields subject(statement);
    EXPECT_FALSE(ParseSelect(&subject, &fields, &tables, &params));
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(params.empty());
    // Only one argument was passed, yet I3 is listed as parameter 2: the list follows the
    // procedure's declared inputs, not the arguments.
    for (const char* line :
         {"Campo 0: Q(P).A as X", "Tabla 0: Q(P)", "Parametro 0: I1 para proc. Q(P).",
          "Parametro 2: I3 para proc. Q(P).", "campos ilegibles"})
        EXPECT_TRUE(trace.Contains(line)) << line;
    EXPECT_TRUE(analyse("SELECT a FROM t"));
}

TEST_F(ParseSelectDb, DatasetFieldsWithoutAColumnAreTraced) {
    struct Case {
        const char* text;
        bool traced;
    };
    const Case cases[] = {
        {"SELECT a AS x, \"b\" FROM t", false},
        {"SELECT a + 1, c FROM t", true},   // the expression's column ADD
        {"SELECT c, a + 1 FROM t", false},  // a list ending in an expression is not trusted
    };
    for (const Case& row : cases) {
        TraceCapture trace;
        // Prepared, so there are real column names to compare with. A missing entry is only traced
        // and the analysis still succeeds.
        EXPECT_TRUE(analyse(row.text, true)) << row.text;
        EXPECT_EQ(
            trace.Contains(
                "ParseSelect: Falta la entrada correspondiente para el campo ADD en el sql '"),
            row.traced)
            << row.text;
    }
}

TEST_F(ParseSelectDb, ADatasetIsAnalysedWithItsFieldsCalculatedOnesExcepted) {
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    dataSet.SetSelectSQL("SELECT a AS x, c + 1 AS y, \"b\" FROM t");
    dataSet.Open();
    FbDataSetSubject subject(dataSet);
    {
        TraceCapture trace;
        ASSERT_TRUE(ParseSelect(&subject, &fields, &tables, &params));
        // The expression has no name in the list although the dataset calls its field Y, and that
        // difference is what gets traced. The check applies here because the list ends in a plain
        // column.
        EXPECT_EQ(fieldTexts(), (Texts{"(T).A as X = X", "(). = ", "(T).b = b"}));
        EXPECT_TRUE(trace.Contains("campo Y en el sql"));
    }
    // A calculated field is the dataset's own: no column is expected for it.
    dataSet.FieldByName("Y").Kind = FieldKind::Calculated;
    // A new capture: the first one ended with its block, so its line about Y cannot be found here.
    TraceCapture trace;
    ASSERT_TRUE(ParseSelect(&subject, &fields, &tables, &params));
    EXPECT_FALSE(trace.Contains("Falta la entrada"));
}

// The text is read as GetSelectSQL reads it: a table has no select of its
// own to analyse (its generated statement is not one), which is said at
// tlWarning, and nothing is recorded.
TEST_F(ParseSelectDb, ATableHasNoSelectToAnalyse) {
    FbTable table;
    table.SetDatabase(&database_);
    table.SetTransaction(&transaction_);
    table.SetTableName("T");
    table.Open();
    FbDataSetSubject subject(table);
    TraceCapture trace(tlWarning);
    EXPECT_FALSE(ParseSelect(&subject, &fields, &tables, &params));
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(trace.Contains("GetSelectSQL: No se puede leer la instrucción para el dataset"));
    EXPECT_TRUE(notes().empty());
}

TEST_F(ParseSelectDb, RegistraDepuracionCutsItsTextsAndEndsOnlyWhatItStarted) {
    transaction_.Rollback();
    const std::string objeto(70, 'o');
    // 250 letters and 6 times ñ are 256 characters but 262 bytes. The limit is 255 characters, so
    // exactly one ñ is lost and none is cut in half.
    const std::string texto =
        std::string(250, 't') + "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1";
    RegistraDepuracion(objeto, texto, &transaction_);
    // RegistraDepuracion found the transaction inactive and started it, so it also had to end it.
    EXPECT_FALSE(transaction_.Active());
    // Without a transaction the call does nothing: no exception and, as the next check shows, no
    // note.
    RegistraDepuracion("nada", "sin transacción", nullptr);
    EXPECT_EQ(notes(), (Texts{std::string(60, 'o') + "|" + std::string(250, 't') +
                              "\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1\xC3\xB1"}));

    Execute({"drop procedure Z_REGISTRA_DEPURACION"});
    EXPECT_THROW(RegistraDepuracion("x", "y", &transaction_), Exception);
    EXPECT_FALSE(transaction_.Active());
    // With the procedure gone the call fails both times. The transaction it started itself is
    // closed again, but this one was started by the caller and must stay open.
    transaction_.StartTransaction();
    EXPECT_THROW(RegistraDepuracion("x", "y", &transaction_), Exception);
    EXPECT_TRUE(transaction_.Active());
}

// A subject with no transaction: reading its text is the hook inside the
// locked region.
class CountingSubject : public ParseSelectSubject {
public:
    CountingSubject(std::atomic<int>& holders, std::atomic<int>& most)
        : holders(holders), most(most) {}
    std::string SelectSQL() override {
        // Counts the threads that are reading a text at the same time and keeps the highest
        // number; the yield invites the other thread in before the count goes down.
        const int now = ++holders;
        most = std::max(most.load(), now);
        std::this_thread::yield();
        --holders;
        return "SELECT a FROM t";
    }
    FbTransaction* Transaction() override { return nullptr; }
    std::vector<std::string> FieldNames() override { return {}; }

private:
    std::atomic<int>& holders;
    std::atomic<int>& most;
};

TEST(ParseSelect, OneAnalysisAtATimeAndNoListsNoWork) {
    std::atomic<int> holders{0};
    std::atomic<int> most{0};
    auto analyse = [&] {
        CountingSubject subject(holders, most);
        TZorvoFieldList fields;
        TZorvoTableList tables;
        // With no transaction each call returns false right after the text was read, so 200 rounds
        // are quick and stay mostly inside the region under test.
        for (int round = 0; round < 200; ++round)
            EXPECT_FALSE(ParseSelect(&subject, &fields, &tables, nullptr));
    };
    std::thread first(analyse);
    std::thread second(analyse);
    first.join();
    second.join();
    EXPECT_EQ(most.load(), 1);

    TZorvoFieldList fields;
    fields.push_back(std::make_unique<TZorvoFieldDesc>());
    CountingSubject subject(holders, most);
    EXPECT_FALSE(ParseSelect(&subject, &fields, nullptr, nullptr));
    // Without a table list the call returns at once and leaves the field list alone. With both
    // lists given but no subject, as below, it empties them before it returns false.
    EXPECT_EQ(fields.size(), 1u);
    TZorvoTableList tables;
    EXPECT_FALSE(ParseSelect(nullptr, &fields, &tables, nullptr));
    EXPECT_TRUE(fields.empty());

    // A subject that cannot give its text fails inside the lock, and the
    // lock is free afterwards.
    class NoText : public CountingSubject {
    public:
        using CountingSubject::CountingSubject;
        std::string SelectSQL() override { throw Exception("sin texto"); }
    } noText(holders, most);
    // The exception of the subject does not reach the caller; it comes back as false like other
    // failures.
    EXPECT_FALSE(ParseSelect(&noText, &fields, &tables, nullptr));
    EXPECT_FALSE(ParseSelect(&subject, &fields, &tables, nullptr));
}

}  // namespace
}  // namespace zor::test
