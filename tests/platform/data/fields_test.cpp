// Typed fields: what each keeps of the text or value it is given, what it
// refuses and with which message, and the field lookup by name.

#include "platform/core/formatsettings.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// Checks how typed fields convert, store, show and refuse values, and how datasets find, create
// and keep their fields. The fixture opens an in-memory dataset with one column of each type under
// test and appends a record, so its tests can write to fields at once without posting. Spanish
// format settings are in force throughout the fixture, because the expected texts use a decimal
// comma and day-first dates. The later tests build their own datasets or definitions, since they
// add field objects before opening or follow fields across a close.
class Fields : public ::testing::Test {
protected:
    Fields() : spanish(SpanishFormatSettings()) {
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add("NAME", FieldType::String, 10);
        defs.Add("SMALL", FieldType::Smallint);
        defs.Add("COUNT", FieldType::Integer);
        defs.Add("BIG", FieldType::Largeint);
        defs.Add("RATE", FieldType::Float);
        // The size of 2 does not limit what is stored: a text case below reads back four decimals
        // from this field.
        defs.Add("PRICE", FieldType::BCD, 2);
        defs.Add("DONE", FieldType::Boolean);
        defs.Add("DAY", FieldType::Date);
        defs.Add("HOUR", FieldType::Time);
        defs.Add("STAMP", FieldType::DateTime);
        defs.Add("NOTES", FieldType::Memo);
        defs.Add("IMAGE", FieldType::Blob);
        data.Open();
        // Starts a new record, whose fields are all Null and can be written.
        data.Append();
    }
    // Declared before the dataset, so it is constructed first and destroyed last, and the dataset
    // lives wholly under these settings.
    ScopedFormatSettings spanish;
    MemoryData data;
};

struct TextCase {
    const char* what;
    const char* field;
    const char* text;
    const char* stored;  // AsString afterwards; null: the text is refused
    // Compared only when the text is refused, so it must be set whenever stored is null.
    const char* message;
};

// The limits are deliberate. 2147483648 is one more than a 32-bit integer holds, while 40000 is a
// good integer that only SMALL's range refuses, hence the different message. PRICE counts in
// ten-thousandths: its lowest value, -922337203685477,5808, is the lowest 64-bit integer in that
// scale. The 17-digit case would not survive a trip through a double, whose steps at that size are
// 1/64, so ,67 would come back as ,6719.
const TextCase kTextCases[] = {
    {"text kept as given", "NAME", "Peña", "Peña", nullptr},
    {"empty text reads back empty", "NAME", "", "", nullptr},
    {"integer with sign and blanks", "COUNT", " -42", "-42", nullptr},
    {"empty text clears a number", "COUNT", "", "", nullptr},
    {"integer refuses letters", "COUNT", "4x", nullptr, "'4x' no es un número entero válido para el campo 'COUNT'."},
    {"integer refuses 32-bit overflow", "COUNT", "2147483648", nullptr,
     "'2147483648' no es un número entero válido para el campo 'COUNT'."},
    {"smallint keeps its range", "SMALL", "40000", nullptr,
     "40000 no es un valor válido para el campo 'SMALL'. Debe estar entre -32768 y 32767."},
    {"largeint takes 64 bits", "BIG", "9000000000", "9000000000", nullptr},
    {"float with the locale's comma", "RATE", "12,5", "12,5", nullptr},
    {"float refuses the other separator", "RATE", "12.5", nullptr,
     "'12.5' no es un número válido para el campo 'RATE'."},
    {"BCD keeps four decimals exactly", "PRICE", "0,1", "0,1", nullptr},
    {"BCD keeps every digit a NUMERIC(18,2) holds", "PRICE", "123456789012345,67", "123456789012345,67", nullptr},
    {"BCD reads its own largest value back", "PRICE", "-922337203685477,5808", "-922337203685477,5808", nullptr},
    {"Boolean by its display text, ignoring case", "DONE", "true", "True", nullptr},
    {"Boolean by a prefix", "DONE", "f", "False", nullptr},
    {"Boolean refuses other text", "DONE", "quizá", nullptr, "'quizá' no es un valor lógico válido para el campo 'DONE'."},
    {"date in the short form", "DAY", "05/03/2024", "05/03/2024", nullptr},
    {"date refuses nonsense", "DAY", "31/02/2024", nullptr, "'31/02/2024' no es una fecha válida."},
    {"time", "HOUR", "10:30:00", "10:30:00", nullptr},
    {"date and time", "STAMP", "05/03/2024 10:30:00", "05/03/2024 10:30:00", nullptr},
    {"memo keeps line breaks", "NOTES", "una\r\ndos", "una\r\ndos", nullptr},
};

// The cases share one record and run in table order, so a field still holds what an earlier case
// wrote to it.
TEST_F(Fields, TextIsConvertedToTheFieldsTypeOrRefused) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        Field& field = data.FieldByName(c.field);
        if (c.stored) {
            field.SetAsString(c.text);
            EXPECT_EQ(field.AsString(), c.stored);
        } else {
            // Clears what an earlier case left, such as the "12,5" in RATE before "12.5" is
            // refused. Otherwise the last check could not tell an old value from a refused text
            // that was stored.
            field.SetAsString("");
            try {
                field.SetAsString(c.text);
                ADD_FAILURE() << "accepted " << c.text;
            } catch (const EDatabaseError& error) {
                EXPECT_EQ(error.Message(), c.message);
            }
            EXPECT_TRUE(field.IsNull() || field.AsString().empty()) << "the refused text was stored";
        }
    }
}

TEST_F(Fields, ValuesAreKeptInTheFieldsOwnType) {
    // The field converts on writing, so Value gives back the field's own type and not that of the
    // Variant passed in.
    data.FieldByName("COUNT").SetValue(Variant(7.5));  // rounds to even, as the runtime does
    EXPECT_EQ(VarType(data.FieldByName("COUNT").Value()), varInteger);
    EXPECT_EQ(data.FieldByName("COUNT").AsInteger(), 8);
    data.FieldByName("PRICE").SetAsFloat(2.5);
    EXPECT_EQ(VarType(data.FieldByName("PRICE").Value()), varCurrency);
    // Currency is held as an integer in ten-thousandths: 2.5 becomes 25000.
    EXPECT_EQ(data.FieldByName("PRICE").AsCurrency().scaled, 25000);
    data.FieldByName("NAME").SetValue(Variant(12));
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "12");
    // The whole part counts days and the fraction is the time of day: 45356 is 5 March 2024 and
    // .75 is 18:00.
    data.FieldByName("DAY").SetAsDateTime(45356.75);  // a date field drops the time
    EXPECT_EQ(data.FieldByName("DAY").AsDateTime(), 45356.0);
    data.FieldByName("HOUR").SetAsDateTime(45356.75);  // a time field drops the date
    EXPECT_EQ(data.FieldByName("HOUR").AsDateTime(), 0.75);
    // The bytes 0 and 255 show that the content is kept as binary, with no end at a zero and no
    // text conversion.
    static_cast<BlobField&>(data.FieldByName("IMAGE")).SetAsBytes({0, 255, 7});
    EXPECT_EQ(static_cast<BlobField&>(data.FieldByName("IMAGE")).AsBytes(), (std::vector<std::uint8_t>{0, 255, 7}));
    data.FieldByName("DONE").SetAsBoolean(true);
    // True reads as -1, the value a Variant Boolean has as a number, so code must not compare it
    // with 1.
    EXPECT_EQ(data.FieldByName("DONE").AsInteger(), -1);
}

TEST_F(Fields, NullIsNotZeroAndClearMakesNull) {
    // Has to come before any write, as it relies on the untouched record that the fixture
    // appended.
    for (Field* field : data.FieldList()) {
        SCOPED_TRACE(field->FieldName());
        EXPECT_TRUE(field->IsNull());
        EXPECT_TRUE(field->Value().IsNull());
        EXPECT_EQ(field->AsString(), "");
    }
    Field& count = data.FieldByName("COUNT");
    count.SetAsInteger(0);
    EXPECT_FALSE(count.IsNull());
    count.Clear();
    EXPECT_TRUE(count.IsNull());
    // A Null number also reads as 0, so only IsNull tells it from the 0 stored above.
    EXPECT_EQ(count.AsInteger(), 0);
    count.SetValue(Variant());  // unassigned is stored as Null
    EXPECT_TRUE(count.Value().IsNull());
}

TEST_F(Fields, DisplayTextAndPresentation) {
    DateTimeField& stamp = static_cast<DateTimeField&>(data.FieldByName("STAMP"));
    stamp.SetAsString("05/03/2024 10:30:00");
    stamp.DisplayFormat = "yyyy-mm-dd";
    EXPECT_EQ(stamp.DisplayText(), "2024-03-05");
    // DisplayFormat changes only the shown text of a date; the text for editing keeps the form
    // that can be typed back.
    EXPECT_EQ(stamp.Text(), "05/03/2024 10:30:00");
    EXPECT_EQ(stamp.DisplayLabel(), "STAMP");
    stamp.SetDisplayLabel("Fecha");
    EXPECT_EQ(stamp.DisplayLabel(), "Fecha");
    BCDField& price = static_cast<BCDField&>(data.FieldByName("PRICE"));
    price.SetAsString("12,5");
    price.DisplayFormat = "#0.00##";  // what the dictionary sets for a scale of 4
    EXPECT_EQ(price.DisplayText(), "12,50");
    // A number without an EditFormat uses its DisplayFormat for editing too, which gives "12,50";
    // setting one below drops the padding zero.
    EXPECT_EQ(price.Text(), "12,50");
    price.EditFormat = "0.####";
    EXPECT_EQ(price.Text(), "12,5");
    IntegerField& count = static_cast<IntegerField&>(data.FieldByName("COUNT"));
    count.SetAsInteger(1234567);
    // The pattern is written with a comma for thousands and a point for decimals whatever the
    // locale. The output takes the locale's separators, so 1234567 shows as 1.234.567.
    count.DisplayFormat = "#,##0";
    EXPECT_EQ(count.DisplayText(), "1.234.567");
    count.Clear();
    EXPECT_EQ(count.DisplayText(), "");
    // The width comes from the size of 10 in the definition.
    EXPECT_EQ(data.FieldByName("NAME").DisplayWidth(), 10);
    EXPECT_EQ(data.FieldByName("COUNT").FieldAlignment, Alignment::Right);
    EXPECT_EQ(data.FieldByName("SMALL").DataSize(), 2);
    // Field numbers start at 1 in the order of the definitions, and SMALL was added second.
    EXPECT_EQ(data.FieldByName("SMALL").FieldNo(), 2);
    EXPECT_TRUE(data.FieldByName("COUNT").IsValidChar('7'));
    // The comma is the decimal separator here, so RATE accepts it and an integer field does not.
    EXPECT_FALSE(data.FieldByName("COUNT").IsValidChar(','));
    EXPECT_TRUE(data.FieldByName("RATE").IsValidChar(','));
}

TEST_F(Fields, LookupByNameIgnoresCaseAndReportsAMissingField) {
    EXPECT_EQ(&data.FieldByName("price"), &data.FieldByName("PRICE"));
    // FindField answers null for an unknown name where FieldByName throws, so its result has to be
    // checked before use.
    EXPECT_EQ(data.FindField("nada"), nullptr);
    try {
        data.FieldByName("NADA");
        FAIL() << "found a missing field";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "No se encuentra el campo 'NADA'.");
    }
    // The list follows the order asked for, not that of the definitions: NAME comes second here
    // although it is the first column. Blanks around a name are ignored.
    std::vector<Field*> list = data.GetFieldList("count; name");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->FieldName(), "NAME");
    EXPECT_THROW(data.GetFieldList("NAME;NADA"), EDatabaseError);
}

// A text field that normalises in SetAsString, as the code fields of the
// dictionary do.
class UpperCaseField : public StringField {
public:
    // Must name the base class in the call: an unqualified SetAsString would call itself without
    // end.
    void SetAsString(const std::string& value) override { StringField::SetAsString(Utf8UpperCase(value)); }
};

// Every write of a text field but Null goes through SetAsString, however the
// code makes it (Value, a number, the typed text); an empty text is Null
// unless EmptyStrIsNull is switched off.
TEST(TextFields, EveryWriteGoesThroughSetAsStringAndEmptyIsNull) {
    MemoryData data;
    data.GetFieldDefs().Add("CODE", FieldType::String, 10);
    data.GetFieldDefs().Add("NOTES", FieldType::Memo);
    // The field objects are added before opening so that the dataset uses them instead of creating
    // plain ones; the name ties each to its definition.
    auto upper = std::make_unique<UpperCaseField>();
    upper->SetFieldName("CODE");
    // The dataset takes ownership and upper is empty afterwards, so the test goes on through the
    // returned reference, which must not outlive data.
    auto& code = static_cast<StringField&>(data.AddField(std::move(upper)));
    auto memo = std::make_unique<MemoField>();
    memo->SetFieldName("NOTES");
    auto& notes = static_cast<MemoField&>(data.AddField(std::move(memo)));
    data.Open();
    data.Append();

    code.SetValue(Variant("ab"));
    EXPECT_EQ(code.AsString(), "AB");
    code.SetText("cd");
    EXPECT_EQ(code.AsString(), "CD");
    code.SetAsInteger(12);
    // The number is stored as text, so Value holds "12" and not 12.
    EXPECT_EQ(code.Value(), Variant("12"));

    for (Field* field : std::initializer_list<Field*>{&code, &notes}) {
        SCOPED_TRACE(field->FieldName());
        // Writes "x" first, so that the Null seen afterwards can come only from the empty text,
        // both here and through SetValue below.
        field->SetAsString("x");
        field->SetAsString("");
        EXPECT_TRUE(field->IsNull());
        field->SetValue(Variant("x"));
        field->SetValue(Variant(""));
        EXPECT_TRUE(field->IsNull());
    }
    // With the switch off, an empty text is a value of its own, distinct from Null, and Clear is
    // still able to make the field Null.
    code.EmptyStrIsNull = false;
    notes.EmptyStrIsNull = false;
    code.SetAsString("");
    notes.SetValue(Variant(""));
    EXPECT_FALSE(code.IsNull());
    EXPECT_FALSE(notes.IsNull());
    EXPECT_EQ(notes.Value(), Variant(""));
    code.Clear();
    EXPECT_TRUE(code.IsNull());
}

TEST(FieldDefsTest, FindIgnoresCaseAndRefusesDuplicates) {
    FieldDefs defs;
    defs.Add("CODIGO", FieldType::String, 10, true);
    defs.Add("IMPORTE", FieldType::BCD, 2);
    // Definitions are numbered from 1 as they are added, so IMPORTE is 2.
    EXPECT_EQ(defs.Find("importe")->FieldNo, 2);
    EXPECT_EQ(defs.Find("otro"), nullptr);
    try {
        defs.Add("codigo", FieldType::Integer);
        FAIL() << "a second CODIGO";
    } catch (const EDatabaseError& error) {
        // The message quotes the name as the refused call wrote it, not as the first definition
        // did.
        EXPECT_EQ(error.Message(), "El campo 'codigo' está repetido.");
    }
}

// Persistent fields (made before opening) survive a close and bind to the
// definitions by name, and then only they are shown; the fields made at open
// go with the close. Closing empties a memory dataset.
TEST(FieldsPersistent, SurviveCloseAndCreatedOnesDoNot) {
    MemoryData created;
    created.GetFieldDefs().Add("A", FieldType::Integer);
    created.GetFieldDefs().Add("B", FieldType::String, 5);
    created.Open();
    EXPECT_EQ(created.FieldCount(), 2);
    created.Close();
    // Both fields were made by Open, so pointers to them must not be kept beyond Close.
    EXPECT_EQ(created.FieldCount(), 0);

    MemoryData data;
    data.GetFieldDefs().Add("A", FieldType::Integer);
    data.GetFieldDefs().Add("B", FieldType::String, 5);
    // Only B gets a field object of its own, so column A exists in the definitions but has no
    // field once open.
    auto field = std::make_unique<StringField>();
    field->SetFieldName("B");
    Field& b = data.AddField(std::move(field));
    data.Open();
    EXPECT_EQ(data.FieldCount(), 1);
    EXPECT_EQ(data.FindField("A"), nullptr);
    // The open dataset is bound to the column through this name, so renaming has to wait until it
    // is closed.
    EXPECT_THROW(b.SetFieldName("C"), EDatabaseError) << "renamed while open";
    data.Append();
    b.SetAsString("x");
    data.Post();
    data.Close();
    // The same object is still there after the close, so the reference b stays usable across both
    // openings.
    EXPECT_EQ(&data.FieldByName("B"), &b);
    data.Open();
    EXPECT_TRUE(data.IsEmpty());
    data.Close();

    // Added while closed, and named after no definition, so the fault comes to light only when
    // Open binds the fields.
    auto stray = std::make_unique<IntegerField>();
    stray->SetFieldName("Z");
    data.AddField(std::move(stray));
    try {
        data.Open();
        FAIL() << "opened with a field that has no column";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "No se encuentra el campo 'Z'.");
    }
    // A failed Open leaves the dataset closed, not half open.
    EXPECT_FALSE(data.Active());
}

}  // namespace
}  // namespace zor::test
