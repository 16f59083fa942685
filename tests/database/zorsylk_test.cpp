// DataSetToSYLK: the bytes written for each kind of cell (golden files, under
// the C and the Spanish locale), the column choice, the empty dataset and a
// failing stream.

#include "database/zorsylk.h"

#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/core/numbertext.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"
#include "platform/firebird/fbdataset.h"
#include "tests/support/fbfixture.h"
#include "tests/support/scopedlocale.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <sstream>

namespace zor::test {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(ZOR_TEST_SOURCE_DIR) / "golden" / "sylk";

std::string Export(DataSet& data, bool allFields = false, std::vector<int> columns = {},
                   int* count = nullptr) {
    std::ostringstream stream;
    const int written = DataSetToSYLK(data, stream, allFields, std::move(columns));
    if (count) *count = written;
    return stream.str();
}

// One column of every type. In a Row an empty text and 0 mean Null.
class Sheet : public ::testing::Test {
protected:
    Sheet() {
        FieldDefs& defs = data.GetFieldDefs();
        defs.Add("TEXTO", FieldType::String, 60);
        defs.Add("CORTO", FieldType::Smallint);
        defs.Add("ENTERO", FieldType::Integer);
        defs.Add("GRANDE", FieldType::Largeint);
        defs.Add("REAL", FieldType::Float);
        defs.Add("IMPORTE", FieldType::BCD);
        defs.Add("SI", FieldType::Boolean);
        defs.Add("FECHA", FieldType::Date);
        defs.Add("HORA", FieldType::Time);
        defs.Add("MOMENTO", FieldType::DateTime);
        defs.Add("NOTAS", FieldType::Memo);
        data.Open();
        data.FieldByName("TEXTO").SetDisplayLabel("Texto; nombre");
        data.FieldByName("IMPORTE").SetDisplayLabel("Importe €");
    }
    struct Row {
        const char* text;
        int smallint;
        int integer;
        std::int64_t large;
        double real;
        const char* amount;  // BCD as text with "."
        int yesNo;           // 1 true, 2 false
        TDateTime date, time, moment;
        const char* notes;
    };
    void Add(const Row& row) {
        data.Append();
        if (*row.text) data.FieldByName("TEXTO").SetAsString(row.text);
        if (row.smallint) data.FieldByName("CORTO").SetAsInteger(row.smallint);
        if (row.integer) data.FieldByName("ENTERO").SetAsInteger(row.integer);
        if (row.large) data.FieldByName("GRANDE").SetAsLargeInt(row.large);
        if (row.real) data.FieldByName("REAL").SetAsFloat(row.real);
        if (*row.amount) {
            FormatSettings point = GetFormatSettings();
            point.decimalSeparator = '.';
            data.FieldByName("IMPORTE").SetAsFloat(*TryStrToFloat(row.amount, point));
        }
        if (row.yesNo) data.FieldByName("SI").SetAsBoolean(row.yesNo == 1);
        if (row.date) data.FieldByName("FECHA").SetAsDateTime(row.date);
        if (row.time) data.FieldByName("HORA").SetAsDateTime(row.time);
        if (row.moment) data.FieldByName("MOMENTO").SetAsDateTime(row.moment);
        if (*row.notes) data.FieldByName("NOTAS").SetAsString(row.notes);
        data.Post();
    }
    void AddEdgeCases() {
        Add({"Ana", 7, -42, 9007199254740993, 1234.5, "12.3456", 1, EncodeDate(2024, 2, 29),
             EncodeTime(10, 30, 0, 0),
             // 2 January 1900 at noon: serial 3.5
             ComposeDateTime(EncodeDate(1900, 1, 2), EncodeTime(12, 0, 0, 0)), "sin más"});
        Add({"", 0, 0, 0, 0, "", 0, 0, 0, 0, ""});
        // 0.1 + 0.2 is written with 15 digits, as 0.3; -1 is 29 December 1899.
        Add({"a;b;;c", -1, 1, -1, 0.1 + 0.2, "-0.5", 2, EncodeDate(1900, 3, 1), 0,
             EncodeDate(1899, 12, 29), "uno\r\ndos\ntres\rcuatro;"});
        // Ω and → have no Windows-1252 byte; quotes inside a text stay single.
        Add({"5 € – ñ, \"di\" Ω→", 0, 0, 0, 1e20, "0.0001", 0, 0, EncodeTime(23, 59, 59, 999), 0,
             "\"entre comillas\""});
    }
    MemoryData data;
};

// Spanish number punctuation for the C++ streams.
struct SpanishNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// The process's locale (the C library's, and the C++ streams' numbers) and
// the system's format settings, for a scope. The streams get their Spanish
// punctuation as a facet: a named std::locale goes through newlocale, which
// leaks its search path when LOCPATH is set (glibc 2.36).
class ScopedProcessLocale {
public:
    ScopedProcessLocale(const char* name, bool spanishStreams, const FormatSettings& settings)
        : settings_(settings) {
        // The test locales are compiled into the build folder.
        setenv("LOCPATH", ZOR_TEST_LOCALE_DIR, 1);
        locale_.emplace(LC_ALL, name);
        if (spanishStreams) std::locale::global(std::locale(std::locale::classic(), new SpanishNumbers));
    }
    ~ScopedProcessLocale() { std::locale::global(previousStreams_); }

private:
    ScopedFormatSettings settings_;
    std::locale previousStreams_;
    std::optional<ScopedLocale> locale_;
};

FormatSettings PointSettings() {
    FormatSettings settings = SpanishFormatSettings();
    settings.decimalSeparator = '.';
    settings.thousandSeparator = ',';
    return settings;
}

TEST_F(Sheet, EveryKindOfCellUnderEveryLocale) {
    AddEdgeCases();
    const std::string golden = ReadFile(kGolden / "cells.slk");
    ASSERT_FALSE(golden.empty());
    struct Case {
        const char* locale;
        bool spanishStreams;
        FormatSettings settings;
    };
    const Case cases[] = {{"C", false, PointSettings()},
                          {"es_ES.UTF-8", true, SpanishFormatSettings()}};
    for (const Case& c : cases) {
        ScopedProcessLocale scope(c.locale, c.spanishStreams, c.settings);
        ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), c.locale);
        int count = 0;
        EXPECT_EQ(Export(data, false, {}, &count), golden) << c.locale;
        EXPECT_EQ(count, 4);
        EXPECT_TRUE(data.Eof());
        EXPECT_EQ(GetFormatSettings().decimalSeparator, c.settings.decimalSeparator)
            << "the process-wide settings are left alone";
    }
}

TEST_F(Sheet, EmptyDatasetHasTheTitlesOnly) {
    int count = -1;
    EXPECT_EQ(Export(data, false, {0, 4, 7}, &count), ReadFile(kGolden / "empty.slk"));
    EXPECT_EQ(count, 0);
}

TEST_F(Sheet, ColumnsFollowTheListOrTheVisibleFields) {
    AddEdgeCases();
    data.FieldByName("ENTERO").Visible = false;
    data.FieldByName("TEXTO").Visible = false;
    // The list's order, a hidden field included.
    EXPECT_EQ(Export(data, false, {9, 2, 0}), ReadFile(kGolden / "columns.slk"));

    const std::string visible = Export(data, false);
    EXPECT_EQ(visible.find("ENTERO"), std::string::npos);
    EXPECT_EQ(visible.find("Texto;; nombre"), std::string::npos);
    EXPECT_NE(visible.find("C;Y1;X1;K\"CORTO\""), std::string::npos) << "the first visible field";
    const std::string all = Export(data, true);
    EXPECT_NE(all.find("C;Y1;X1;K\"Texto;; nombre\""), std::string::npos);
    EXPECT_NE(all.find("C;X3;K\"ENTERO\""), std::string::npos);
}

TEST_F(Sheet, ColumnIndexBeyondTheFieldsRaises) {
    EXPECT_ANY_THROW(Export(data, false, {0, 11}));
}

TEST_F(Sheet, FailingStreamRaises) {
    AddEdgeCases();
    std::ostringstream stream;
    stream.setstate(std::ios::badbit);
    try {
        DataSetToSYLK(data, stream, false);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Stream write error");
    }
}

// NUMERIC(18,2) holds more than a currency: such a value (read as a double)
// is written like a floating-point number instead of stopping the export.
TEST_F(FbClient, SylkNumericBeyondACurrency) {
    Execute({"create table BIGN (ID integer not null, N numeric(18,2))",
             "insert into BIGN values (1, 92233720368547758.07)", "insert into BIGN values (2, -12.5)"});
    transaction_.StartTransaction();
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    dataSet.SetSelectSQL("select N from BIGN order by ID");
    dataSet.Open();
    ASSERT_EQ(dataSet.FieldByName("N").DataType(), FieldType::BCD);
    const std::string sheet = Export(dataSet);
    EXPECT_NE(sheet.find("C;Y2;X1;K9.22337203685478E16\r\n"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("C;Y3;X1;K-12.5\r\n"), std::string::npos) << sheet;
}

}  // namespace
}  // namespace zor::test
