/*
 * Writes a dataset as CSV text, one line at a time. The range of rows is settled first by
 * FetchExportRows; then each value gets its text from ValueText according to the field type and
 * passes through Quoted before it joins the line. Numbers and dates use fixed separators instead
 * of the program's format settings.
 */
#include "platform/dataexport/csvexport.h"

#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/core/numbertext.h"
#include "platform/data/dataset.h"
#include "platform/dataexport/exportrows.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace zor {
namespace {

// The text a"b becomes "a""b", while plain text comes back unchanged. An empty text is not quoted,
// so it looks the same as Null.
std::string Quoted(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// to_chars ignores the locale and writes the shortest digits that read back as the same double, so
// 0.1 stays 0.1; 32 characters hold the longest such text.
std::string Number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

FormatSettings PlainSettings() {
    FormatSettings settings;
    settings.decimalSeparator = '.';
    settings.dateSeparator = '-';
    settings.timeSeparator = ':';
    return settings;
}

std::string DateTimeText(TDateTime value, FieldType type) {
    static const FormatSettings plain = PlainSettings();
    // The date test wins over the time test: a DateTime of exactly 0 is written as a date, 0.25 as
    // a time alone and 45000.25 as both.
    const bool date = type == FieldType::Date || (type == FieldType::DateTime && value == std::floor(value));
    const bool time = type == FieldType::Time || (type == FieldType::DateTime && value >= 0 && value < 1);
    if (date) return FormatDateTime("yyyy/mm/dd", value, plain);
    if (time) return FormatDateTime("hh:nn:ss", value, plain);
    return FormatDateTime("yyyy/mm/dd hh:nn:ss", value, plain);
}

std::string ValueText(const DataSet& dataSet, int row, const Field& field) {
    const Variant value = dataSet.RowValue(row, field);
    if (value.IsNull() || value.IsEmpty()) return {};
    switch (field.DataType()) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint: return std::to_string(value.AsInt64());
        case FieldType::Float: return Number(value.AsDouble());
        case FieldType::BCD: {
            static const FormatSettings plain = PlainSettings();
            return CurrToStr(value.AsCurrency(), plain);
        }
        case FieldType::Boolean: return value.AsBoolean() ? "TRUE" : "FALSE";
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: return DateTimeText(value.AsDateTime(), field.DataType());
        case FieldType::Unknown:
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Blob: break;
    }
    // Text, memo, blob and unknown fields leave the switch to end here.
    return dataSet.RowText(row, field);
}

}  // namespace

int DataSetToCSV(DataSet& dataSet, std::ostream& stream) {
    // INT_MAX sets no limit, so the remaining records are all fetched before the header is
    // written.
    const ExportRows rows = FetchExportRows(dataSet, INT_MAX);
    std::string line;
    auto put = [&] {
        line += "\r\n";
        if (!stream.write(line.data(), static_cast<std::streamsize>(line.size()))) throw Exception("Stream write error");
        line.clear();
    };
    for (int i = 0; i < dataSet.FieldCount(); ++i) line += (i ? "," : "") + Quoted(dataSet.Fields(i).FieldName());
    put();
    for (int r = 0; r < rows.Count; ++r) {
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            line += (i ? "," : "") + Quoted(ValueText(dataSet, rows.First + r, dataSet.Fields(i)));
        put();
    }
    // A stream may buffer what it is given, so a failure can show only at this flush.
    if (!stream.flush()) throw Exception("Stream write error");
    return rows.Count;
}

}  // namespace zor
