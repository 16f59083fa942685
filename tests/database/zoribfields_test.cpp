// The dictionary-driven fields: the rules applied when a value is written
// (code, yes/no, tax id), hours in integer fields, short dates, password
// masking, and the lookup and description settings.

#include "database/zoribdatefields.h"
#include "database/zoribfieldclass.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"

#include <gtest/gtest.h>

#include "foundation/zorvariables.h"
#include "platform/core/datetext.h"
#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"
#include "platform/firebird/fbdataset.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Checks how the field classes chosen by ZorFieldClass treat values that are typed, assigned,
// shown or copied. The datasets here override GetFieldClass, so the fields they create are
// dictionary fields, which the tests fetch by name and cast to the expected class. One fixture
// works on an in-memory record that is already being appended. Two others open Firebird, since
// password masking depends on the connected user and descriptions depend on a foreign key. Format
// settings, dictionary variables and the clock override outlive a single field, so whatever a test
// changes there has to be put back before the next one runs.
class DictMemory : public MemoryData {
public:
    FieldClass GetFieldClass(FieldType type) const override { return ZorFieldClass(type); }
};

class DictFields : public ::testing::Test {
protected:
    // The definitions come before Open because the fields are created from them. Append then
    // leaves a new record under edit, which is why the tests write to fields without calling Edit
    // first.
    DictFields() {
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add("TEXTO", FieldType::String, 30);
        defs.Add("NOTAS", FieldType::Memo);
        defs.Add("MINUTOS", FieldType::Integer);
        defs.Add("CORTO", FieldType::Smallint);
        defs.Add("PRECIO", FieldType::Float);
        defs.Add("DIA", FieldType::Date);
        defs.Add("MOMENTO", FieldType::DateTime);
        data.Open();
        data.Append();
    }
    // Variables are not part of the dataset: a FECHA_TRABAJO left by one test would otherwise
    // change how short dates are completed in the next.
    ~DictFields() override { ClearVariables(); }

    // The cast is to a reference, so a field of another class throws std::bad_cast and fails the
    // test instead of letting it run on a plain field.
    TZorIBStringField& Texto() {
        return dynamic_cast<TZorIBStringField&>(data.FieldByName("TEXTO"));
    }
    TZorIBMemoField& Notas() { return dynamic_cast<TZorIBMemoField&>(data.FieldByName("NOTAS")); }
    TZorIntegerField& Minutos() {
        return dynamic_cast<TZorIntegerField&>(data.FieldByName("MINUTOS"));
    }

    // Declared before data, so the Spanish formats are in force before the dataset is built and
    // are restored only after it is destroyed.
    ScopedFormatSettings spanish{SpanishFormatSettings()};
    DictMemory data;
};

TEST_F(DictFields, TheDatasetsCreateTheDictionaryClasses) {
    EXPECT_NE(dynamic_cast<TZorIBStringField*>(&data.FieldByName("TEXTO")), nullptr);
    EXPECT_NE(dynamic_cast<TZorIBMemoField*>(&data.FieldByName("NOTAS")), nullptr);
    EXPECT_NE(dynamic_cast<TZorIntegerField*>(&data.FieldByName("MINUTOS")), nullptr);
    auto* corto = dynamic_cast<TZorSmallIntField*>(&data.FieldByName("CORTO"));
    // ASSERT rather than EXPECT: the next lines dereference the pointer, so the test has to stop
    // here when the cast gives null.
    ASSERT_NE(corto, nullptr);
    EXPECT_EQ(corto->DataType(), FieldType::Smallint);
    EXPECT_EQ(corto->DataSize(), 2);
    EXPECT_NE(dynamic_cast<TZorFloatField*>(&data.FieldByName("PRECIO")), nullptr);
    auto* dia = dynamic_cast<TZorDateField*>(&data.FieldByName("DIA"));
    ASSERT_NE(dia, nullptr);
    EXPECT_EQ(dia->DataType(), FieldType::Date);
    EXPECT_NE(dynamic_cast<TZorDateTimeField*>(&data.FieldByName("MOMENTO")), nullptr);
    // Boolean has no dictionary class of its own; ZorFieldClass hands back the default class for
    // it.
    EXPECT_EQ(ZorFieldClass(FieldType::Boolean), DefaultFieldClass(FieldType::Boolean));
    // The filter translator sees the code flag of text fields.
    Texto().SetCodigo(true);
    // The field is fetched again through its base class and cast to CodeMarkedField, so the flag
    // set through the string class must be readable by code that knows only that interface.
    auto* marked = dynamic_cast<CodeMarkedField*>(&data.FieldByName("TEXTO"));
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->Codigo());
}

// One row of the normalising table. The rows are initialised by position, so a member added or
// moved here shifts the meaning of each row below.
struct TextRule {
    const char* shows;
    bool memo;
    bool codigo, siNo, esCif, corregirCif;
    bool emptyIsNull;
    const char* input;
    const char* stored;  // null: the field is Null
    const char* error;   // null: none; else the previous value "antes" stays
};

TEST_F(DictFields, WritingATextNormalisesItByTheFlags) {
    // The rows with tax ids show the order of work: "12.345.678-z" loses its punctuation and is
    // upper-cased before its control letter is checked, giving "12345678Z". With "12345678A" the
    // shape is right and only the letter is wrong, so CorregirCif can replace it; "T1234567L" has
    // no valid shape and is refused even with that flag. Accented letters are written as UTF-8
    // bytes, and the code rule leaves them alone, so "ñ" stays in lower case between "A" and "B".
    const TextRule rules[] = {
        {"yes/no: si", false, false, true, false, false, true, "si", "S", nullptr},
        {"yes/no: SI", false, false, true, false, false, true, "SI", "S", nullptr},
        {"yes/no: 1", false, false, true, false, false, true, "1", "S", nullptr},
        {"yes/no: S", false, false, true, false, false, true, "S", "S", nullptr},
        {"yes/no: SÍ", false, false, true, false, false, true, "S\xC3\x8D", "S", nullptr},
        {"yes/no: sí typed in lower case is a yes too", false, false, true, false, false, true,
         "s\xC3\xAD", "S", nullptr},
        {"yes/no: anything else", false, false, true, false, false, true, "x", "N", nullptr},
        {"yes/no: a blank is no yes", false, false, true, false, false, true, "S ", "N", nullptr},
        {"yes/no: empty is Null", false, false, true, false, false, true, "", nullptr, nullptr},
        {"yes/no: empty is N without EmptyStrIsNull", false, false, true, false, false, false, "",
         "N", nullptr},
        {"yes/no memo", true, false, true, false, false, true, "si", "S", nullptr},
        {"code: upper-cased and trimmed", false, true, false, false, false, true, "ab  ", "AB",
         nullptr},
        {"code: control characters trimmed", false, true, false, false, false, true, "ab\t\r\n",
         "AB", nullptr},
        {"code: only blanks stay", false, true, false, false, false, true, "   ", "   ", nullptr},
        {"code: leading blanks stay", false, true, false, false, false, true, " a", " A", nullptr},
        {"code: only a to z change", false, true, false, false, false, true,
         "a\xC3\xB1"
         "b",
         "A\xC3\xB1"
         "B",
         nullptr},
        {"code memo: upper-cased, not trimmed", true, true, false, false, false, true, "ab  ",
         "AB  ", nullptr},
        {"plain text as typed", false, false, false, false, false, true, "ab  ", "ab  ", nullptr},
        {"tax id: stored corrected", false, false, false, true, false, true, "12.345.678-z",
         "12345678Z", nullptr},
        {"tax id: wrong control refused", false, false, false, true, false, true, "12345678A",
         nullptr, "El CIF/NIF introducido no es correcto."},
        {"tax id: wrong control corrected", false, false, false, true, true, true, "12345678A",
         "12345678Z", nullptr},
        {"tax id: wrong shape has no correction", false, false, false, true, true, true,
         "T1234567L", nullptr, "El CIF/NIF introducido no es correcto."},
        {"tax id wins over the code rule", false, true, false, true, false, true, "b-1234567-4 ",
         "B12345674", nullptr},
        {"tax id: empty is Null", false, false, false, true, false, true, "", nullptr, nullptr},
        {"tax id memo refused", true, false, false, true, false, true, "12345678A", nullptr,
         "El CIF/NIF introducido no es correcto."},
    };
    for (const TextRule& rule : rules) {
        // Each row sees the chosen field twice, as a Field for reading and writing and as
        // TZorTextProps for the flags. The casts give both branches of the conditional one common
        // type.
        Field& field = rule.memo ? static_cast<Field&>(Notas()) : static_cast<Field&>(Texto());
        TZorTextProps& props =
            rule.memo ? static_cast<TZorTextProps&>(Notas()) : static_cast<TZorTextProps&>(Texto());
        // The flags of the previous row are cleared before "antes" is written. Left on, the code
        // rule would store "ANTES", the yes/no rule "N", and the tax id rule would refuse the
        // text.
        props.SetCodigo(false);
        props.SiNo = props.EsCif = false;
        field.SetValue(Variant(std::string("antes")));
        props.SetCodigo(rule.codigo);
        props.SiNo = rule.siNo;
        props.EsCif = rule.esCif;
        props.CorregirCif = rule.corregirCif;
        // Set on both fields whichever one the row writes to, so no row depends on what an earlier
        // row left behind.
        Texto().EmptyStrIsNull = rule.emptyIsNull;
        Notas().EmptyStrIsNull = rule.emptyIsNull;
        if (rule.error) {
            // A refused text raises an error. Besides the message, the field must still hold
            // "antes", which shows that the check comes before the value is replaced. The stored
            // member of such a row is not looked at.
            EXPECT_EQ(MessageOf([&] { field.SetAsString(rule.input); }), rule.error) << rule.shows;
            EXPECT_EQ(field.AsString(), "antes") << rule.shows;
            continue;
        }
        field.SetAsString(rule.input);
        // The null test picks the check: a null stored means the field is Null, which is different
        // from holding "", and comparing a std::string with a null pointer would be undefined.
        if (rule.stored)
            EXPECT_EQ(field.AsString(), rule.stored) << rule.shows;
        else
            EXPECT_TRUE(field.IsNull()) << rule.shows;
    }
}

// SetValue goes through the same rules as SetAsString. The number 1 is taken as the text "1",
// which the yes/no rule reads as a yes and stores as "S".
TEST_F(DictFields, ValuesAssignedByCodeAreNormalisedToo) {
    Texto().SetCodigo(true);
    Texto().SetValue(Variant(std::string("abc ")));
    EXPECT_EQ(Texto().AsString(), "ABC");
    Notas().SiNo = true;
    Notas().SetValue(Variant(1));
    EXPECT_EQ(Notas().AsString(), "S");
}

TEST_F(DictFields, IntegerFieldsTakeHoursAsMinutes) {
    struct Case {
        const char* text;
        int minutes;
    };
    // Hours count 60 minutes each and the part after the separator is added: "2:30" is 2 * 60 + 30
    // = 150. Missing minutes count as zero, and a text without a separator is already minutes, so
    // "90" stays 90. The sign belongs to the hours alone: "-1:30" is -60 + 30 = -30.
    const Case cases[] = {{"2:30", 150}, {"2h30", 150}, {"2H30", 150}, {"2h", 120},
                          {"2:", 120},   {"0h45", 45},  {"90", 90},    {"-1:30", -30}};
    for (const Case& c : cases) {
        Minutos().SetText(c.text);
        EXPECT_EQ(Minutos().AsInteger(), c.minutes) << c.text;
    }
    // A known value is put in first, so that the check after the two refused texts can tell that
    // neither of them touched the field.
    Minutos().SetAsInteger(7);
    EXPECT_EQ(MessageOf([&] { Minutos().SetText("1:x"); }),
              "'1:x' no es un número entero válido para el campo 'MINUTOS'.");
    EXPECT_EQ(MessageOf([&] { Minutos().SetText("h30"); }),
              "'h30' no es un número entero válido para el campo 'MINUTOS'.");
    EXPECT_EQ(Minutos().AsInteger(), 7);
    // An hour count whose minutes do not fit the column is refused by its range.
    EXPECT_EQ(MessageOf([&] { data.FieldByName("CORTO").SetText("600h"); }),
              "36000 no es un valor válido para el campo 'CORTO'. Debe estar entre -32768 y 32767.");
    // This hour count is itself too large for a 32-bit integer, so the answer is the "not an
    // integer" message with the text as typed. "600h" above does convert, and its range message
    // quotes the 36000 minutes instead.
    EXPECT_EQ(MessageOf([&] { Minutos().SetText("99999999999h"); }),
              "'99999999999h' no es un número entero válido para el campo 'MINUTOS'.");
    // The separators must be accepted key by key, or hours could not be typed at all. The float
    // column shows that this is special to integer fields.
    EXPECT_TRUE(Minutos().IsValidChar(':'));
    EXPECT_TRUE(Minutos().IsValidChar('h'));
    EXPECT_TRUE(Minutos().IsValidChar('H'));
    EXPECT_FALSE(Minutos().IsValidChar('x'));
    EXPECT_FALSE(data.FieldByName("PRECIO").IsValidChar('h'));
}

TEST(CompletarFecha, ShortDatesFromTheWorkingDate) {
    ScopedFormatSettings spanish{SpanishFormatSettings()};
    // The clock is set to a day far from the working date, so the "N" row, which takes the current
    // date and time, cannot be confused with the rows built on the working date.
    SetNowOverride(EncodeDate(2026, 12, 12) + EncodeTime(9, 5, 0, 0));
    const TDateTime working = EncodeDate(2024, 3, 15);
    struct Case {
        const char* typed;
        const char* completed;
    };
    // Single letters are case-sensitive: "T" is the working date, "M" the last day of its month
    // and "A" the last day of its year. Digits are cut by length: one or two give the day, three
    // or four add the month, five or six a two-digit year, eight a full year. So "50324" splits
    // into 5, 03 and 24. Seven or nine characters fit no pattern and come back as typed, as does
    // "5/3". Two-digit years turn between 79, read as 2079, and 80, read as 1980.
    const Case cases[] = {
        {"5", "5/03/2024"},
        {"T", "15/03/2024"},
        {"M", "31/03/2024"},
        {"A", "31/12/2024"},
        {"N", "12/12/2026 09:05:00"},
        {"x", ""},
        {"t", ""},
        {"05", "05/03/2024"},
        {"5x", "5/03/2024"},
        {"xx", "15/03/2024"},
        {"503", "5/03/2024"},
        {"0503", "05/03/2024"},
        {"50324", "5/03/2024"},
        {"050399", "05/03/1999"},
        {"050380", "05/03/1980"},
        {"050379", "05/03/2079"},
        {"05032001", "05/03/2001"},
        {"0503200", "0503200"},
        {"050320011", "050320011"},
        {"5/3", "5/3"},
        {"", ""},
        // Lengths and places count characters: "º" and "ñ" are one each.
        {"º", ""},
        {"5º", "5/03/2024"},
        {"ñ12", "ñ/12/2024"},
        {"ñ5032", "ñ/50/2032"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompletarFecha(c.typed, working), c.completed) << c.typed;
    // The text is split at the comma or the hyphen: the left part is completed as a date and the
    // time is appended unchanged after a space.
    EXPECT_EQ(CompletarFechaHora("5,10:30", working), "5/03/2024 10:30");
    EXPECT_EQ(CompletarFechaHora("0503-8:00", working), "05/03/2024 8:00");
    // February of a leap year ends on the 29th.
    EXPECT_EQ(CompletarFecha("M", EncodeDate(2024, 2, 3)), "29/02/2024");
    // The override is global, so it is removed for the tests that follow. A failed EXPECT does not
    // end the test, so this line is still reached.
    SetNowOverride(std::nullopt);
}

TEST_F(DictFields, DateFieldsCompleteWhatIsTypedWithTheWorkingDate) {
    // The working date is stored as text and is read with the Spanish day/month order that the
    // fixture has set.
    SetVariable("FECHA_TRABAJO", "15/03/2024");
    Field& momento = data.FieldByName("MOMENTO");
    momento.SetText("5,10:30");
    EXPECT_EQ(momento.AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0, 0));
    Field& dia = data.FieldByName("DIA");
    dia.SetText("050399");
    EXPECT_EQ(dia.AsDateTime(), EncodeDate(1999, 3, 5));
    dia.SetText("M");
    EXPECT_EQ(dia.AsDateTime(), EncodeDate(2024, 3, 31));
    // Seven digits are not completed, so the conversion to a date receives them as typed and its
    // message quotes them.
    EXPECT_EQ(MessageOf([&] { dia.SetText("0503200"); }), "'0503200' no es una fecha válida.");
    // Without a working date (or with one that is no date) it is today.
    SetNowOverride(EncodeDate(2026, 12, 12));
    for (const char* working : {"", "mañana"}) {
        SetVariable("FECHA_TRABAJO", working);
        // The typed "1" takes month and year from the overridden clock, giving 1/12/2026; the
        // override keeps the expected date independent of the day the test runs.
        dia.SetText("1");
        EXPECT_EQ(dia.AsDateTime(), EncodeDate(2026, 12, 1)) << working;
    }
    SetNowOverride(std::nullopt);
}

TEST_F(DictFields, AZeroDateShowsEmpty) {
    auto& momento = dynamic_cast<TZorDateTimeField&>(data.FieldByName("MOMENTO"));
    momento.SetAsDateTime(EncodeDate(2024, 3, 5));
    for (const char* zero :
         {"00/00/00", "0/00/00", "0/0/00", "00/00/0000", "0/00/0000", "0/0/0000"}) {
        // The inner quotes make the whole format a literal, so a real date is rendered as the zero
        // text. The field must therefore blank the formatted text itself, whatever date lies
        // behind it.
        momento.DisplayFormat = std::string("'") + zero + "'";
        EXPECT_EQ(momento.DisplayText(), "") << zero;
    }
    // The same value with an ordinary format is shown again, so the blank results above came from
    // the text and not from a lost date.
    momento.DisplayFormat = "d/m/yyyy";
    EXPECT_EQ(momento.DisplayText(), "5/3/2024");
}

// A password column read through a Firebird dataset.
class PasswordField : public FbClientFixture {
protected:
    // ShownTo changes only the user name. An embedded Firebird connection accepts a name such as
    // ANA without that user having been created.
    PasswordField() : FbClientFixture(FbAccess::Embedded) {}

    class DictFbDataSet : public FbDataSet {
    public:
        FieldClass GetFieldClass(FieldType type) const override { return ZorFieldClass(type); }
    };

    // What the field shows to user on the connection.
    std::string ShownTo(const std::string& user, const std::string& password) {
        // Each call opens its own connection, since the user name has to be set before Open. The
        // declaration order matters too: the dataset is destroyed before the transaction, and the
        // transaction before the database.
        FbDatabase database;
        Configure(database);
        database.SetParam("user_name", user);
        database.Open();
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        DictFbDataSet dataSet;
        dataSet.SetDatabase(&database);
        dataSet.SetTransaction(&transaction);
        // The cast gives the parameter a type and length, the alias gives the field its name, and
        // rdb$database is used because it holds exactly one row.
        dataSet.SetSelectSQL("select cast(:P as varchar(20)) as CLAVE from rdb$database");
        dataSet.ParamByName("P").SetValue(Variant(password));
        dataSet.Open();
        auto& clave = dynamic_cast<TZorIBStringField&>(dataSet.FieldByName("CLAVE"));
        // The flag can be set only after Open, when the field for CLAVE exists.
        clave.EsContrasena = true;
        // Kept as a separate string because it is returned after the dataset has been closed.
        std::string shown = clave.DisplayText();
        EXPECT_EQ(clave.Value(), Variant(password)) << "the value itself is never masked";
        dataSet.Close();
        transaction.Commit();
        database.Close();
        return shown;
    }
};

TEST_F(PasswordField, MaskedOneStarPerCharacterExceptForSysdba) {
    EXPECT_EQ(ShownTo("ANA", "clave"), "*****");
    EXPECT_EQ(ShownTo("ANA", "a\xC3\xB1o"), "***") << "one star per character, not per byte";
    EXPECT_EQ(ShownTo("sysdba", "clave"), "*****") << "only SYSDBA written so";
    EXPECT_EQ(ShownTo("SYSDBA", "clave"), "clave");
}

// Masking needs the user of a Firebird connection to decide. A memory dataset has none, so the
// flag alone leaves the text readable.
TEST_F(DictFields, APasswordOutsideFirebirdIsShown) {
    Texto().EsContrasena = true;
    Texto().SetAsString("clave");
    EXPECT_EQ(Texto().DisplayText(), "clave");
}

TEST_F(DictFields, LookupSettingsDropTheDescriptionStatementWhenTheyChange) {
    TZorIBStringField& field = Texto();
    StringList desc;
    desc.SetText("select max(NOMBRE) from CLIENTES where CODIGO = :TEXTO");
    // Shown only with a description column.
    field.SetOjearDescSql(desc);
    EXPECT_FALSE(field.VerDescripcion());
    field.SetOjearDescCampo("NOMBRE");
    EXPECT_TRUE(field.OjearDescSqlLines().Empty())
        << "a new description column drops the statement";
    // The statement is written again before each change, so that every setter is seen dropping it
    // by itself and not merely finding it already empty.
    field.SetOjearDescSql(desc);
    EXPECT_TRUE(field.VerDescripcion());

    field.SetOjearTabla("CLIENTES");
    EXPECT_TRUE(field.OjearDescSqlLines().Empty());
    EXPECT_FALSE(field.VerDescripcion());

    field.SetOjearDescSql(desc);
    field.SetOjearTabla("CLIENTES");
    EXPECT_TRUE(field.VerDescripcion()) << "the same table changes nothing";

    field.SetOjearSQLText("select CODIGO, NOMBRE from CLIENTES");
    EXPECT_TRUE(field.OjearDescSqlLines().Empty());
    EXPECT_FALSE(field.VerDescripcion());

    // Without a Firebird dataset there is no transaction: nothing is built.
    EXPECT_TRUE(field.GetOjearDescSql().Empty());
    EXPECT_TRUE(Minutos().GetOjearDescSql().Empty());
}

TEST_F(DictFields, AssignFieldCopiesTheDefinitionAndTheDictionarySettings) {
    TZorIBStringField& source = Texto();
    source.SetDisplayLabel("Texto");
    source.Required = true;
    source.EditMask = "!>aaa";
    source.EmptyStrIsNull = false;
    source.SetCodigo(true);
    source.EsCif = true;
    source.EsContrasena = true;
    source.Ayuda = "ayuda";
    source.Salto = 2;
    source.SetOjearTabla("CLIENTES");
    source.SetOjearSQLText("A=Alta\nB=Baja");
    source.SetOjearDescCampo("NOMBRE");
    StringList desc;
    desc.SetText("select 1 from rdb$database");
    // Set last on purpose: changing the table, the lookup SQL or the description column drops the
    // statement. Set earlier, it would be empty in the source and the check on the copy would
    // prove nothing.
    source.SetOjearDescSql(desc);

    // The copy belongs to no dataset, so its name, size and settings can only have come from
    // AssignField.
    TZorIBStringField copy;
    copy.AssignField(source);
    EXPECT_EQ(copy.FieldName(), "TEXTO");
    EXPECT_EQ(copy.DisplayLabel(), "Texto");
    EXPECT_EQ(copy.Size, 30);
    EXPECT_TRUE(copy.Required);
    EXPECT_EQ(copy.EditMask, "!>aaa");
    EXPECT_FALSE(copy.EmptyStrIsNull);
    EXPECT_TRUE(copy.Codigo());
    EXPECT_TRUE(copy.EsCif);
    EXPECT_TRUE(copy.EsContrasena);
    EXPECT_EQ(copy.Ayuda, "ayuda");
    EXPECT_EQ(copy.Salto, 2);
    EXPECT_EQ(copy.OjearTabla(), "CLIENTES");
    // Text ends each line with a line break, hence the final one that was not in the assigned
    // text.
    EXPECT_EQ(copy.OjearSQL().Text(), "A=Alta\nB=Baja\n");
    EXPECT_EQ(copy.OjearDescCampo(), "NOMBRE");
    EXPECT_TRUE(copy.OjearDescSqlLines().Empty())
        << "the copy builds its own description statement";

    // Number and date fields carry settings that text fields lack, such as MaxValue and DelayPost,
    // so their copies are checked separately.
    TZorIntegerField minutes;
    Minutos().DisplayFormat = "#,##0";
    Minutos().MaxValue = 100;
    Minutos().SetOjearTabla("HORAS");
    minutes.AssignField(Minutos());
    EXPECT_EQ(minutes.DisplayFormat, "#,##0");
    EXPECT_EQ(minutes.MaxValue, 100);
    EXPECT_EQ(minutes.OjearTabla(), "HORAS");

    auto& momento = dynamic_cast<TZorDateTimeField&>(data.FieldByName("MOMENTO"));
    momento.DisplayFormat = "dd/mm/yy";
    momento.DelayPost = true;
    TZorDateTimeField stamp;
    stamp.AssignField(momento);
    EXPECT_EQ(stamp.DisplayFormat, "dd/mm/yy");
    EXPECT_TRUE(stamp.DelayPost);
}

// The description beside a code, read through the foreign key of the
// dataset's table.
class ValueDescription : public FbClient {
protected:
    class Clientes : public FbDataSet, public TZorTableNamed {
    public:
        FieldClass GetFieldClass(FieldType type) const override { return ZorFieldClass(type); }
        // The table name is the starting point for the description: from CLIENTES, the foreign key
        // on PAIS leads to PAISES and its key CODIGO.
        std::string GetTableName() const override { return "CLIENTES"; }
    };

    void SetUp() override {
        FbClient::SetUp();
        // PAISES is created and filled first because CLIENTES refers to it. The reference names no
        // column, so it points to the primary key, CODIGO.
        Execute({
            "create table PAISES (CODIGO varchar(3) not null primary key, ISO varchar(2), NOMBRE "
            "varchar(40))",
            "create table CLIENTES (CODIGO varchar(10) not null primary key, PAIS varchar(3) "
            "references PAISES)",
            "insert into PAISES values ('ESP', 'ES', 'Espa\xC3\xB1"
            "a')",
            "insert into PAISES values ('FRA', 'FR', 'Francia')",
            "insert into CLIENTES values ('C1', 'ESP')",
        });
        clientes.SetDatabase(&database_);
        clientes.SetTransaction(&transaction_);
        clientes.SetSelectSQL("select CODIGO, PAIS from CLIENTES");
        clientes.ModifySQL = "update CLIENTES set PAIS = :PAIS where CODIGO = :OLD_CODIGO";
        clientes.Open();
    }

    TZorIBStringField& Pais() {
        return dynamic_cast<TZorIBStringField&>(clientes.FieldByName("PAIS"));
    }

    // Being a member of the derived class, it is destroyed before the base class and the database_
    // and transaction_ it was given.
    Clientes clientes;
};

TEST_F(ValueDescription, FollowsTheValueAndTheDescriptionColumn) {
    Pais().SetOjearDescCampo("NOMBRE");
    // An aggregate without grouping returns one row even when no code matches, so an unknown
    // country reads as Null and not as a missing row. The parameter has the name of the field
    // whose value it takes.
    EXPECT_EQ(Pais().GetOjearDescSql().Text(),
              "select max(NOMBRE) from PAISES where CODIGO = :PAIS\n");
    EXPECT_TRUE(Pais().VerDescripcion());
    EXPECT_EQ(Pais().GetOjearDescripcion(),
              "Espa\xC3\xB1"
              "a");
    clientes.Edit();
    Pais().SetAsString("FRA");
    EXPECT_EQ(Pais().GetOjearDescripcion(), "Francia");
    // Another description column: the next value is described by the new
    // statement, not by the one prepared before.
    Pais().SetOjearDescCampo("ISO");
    Pais().SetAsString("ESP");
    EXPECT_EQ(Pais().GetOjearDescripcion(), "ES");
    // No row of PAISES has this code, so the description must become empty and not keep the last
    // one found.
    Pais().SetAsString("XXX");
    EXPECT_EQ(Pais().GetOjearDescripcion(), "");
    // The edit is dropped and not posted: "XXX" would break the foreign key to PAISES.
    clientes.Cancel();
}

}  // namespace
}  // namespace zor::test
