/*
 * Writes a dataset to an .xls file through a workbook that holds no cells of its own. The field
 * and record counts are checked against the sheet's limits before writing starts; then the writer
 * asks for each cell through OnWriteCellData, and CellOf builds it from the dataset row. A text
 * too long for a cell shows up only during writing, and is reported again with the name of its
 * field.
 */
#include "platform/dataexport/xlsexport.h"

#include "platform/core/formatsettings.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/dataexport/exportrows.h"
#include "platform/spreadsheet/biff8writer.h"
#include "platform/spreadsheet/workbook.h"

namespace zor {
namespace {

using namespace zor::sheet;

constexpr const char* kUseSylk = " Exporte los datos a un fichero SYLK (.slk).";

// A date or time pattern of the format settings in the spreadsheet programs'
// notation: minutes are "m", literal text goes in double quotes, and the
// separators are the settings' own.
std::string SpreadsheetPattern(const std::string& pattern, const FormatSettings& settings) {
    // With "-" as the date separator, "dd/mm/yyyy hh:nn" becomes "dd-mm-yyyy hh:mm", and "ss.zzz"
    // becomes "ss.000".
    std::string code;
    for (char c : pattern) {
        switch (c) {
            case 'n': case 'N': code += 'm'; break;
            case 'z': case 'Z': code += '0'; break;
            case '\'': code += '"'; break;
            case '/': code += settings.dateSeparator; break;
            case ':': code += settings.timeSeparator; break;
            default: code += c;
        }
    }
    return code;
}

TsFormatCodes FormatCodesOf(const FormatSettings& settings) {
    TsFormatCodes codes;
    codes.ShortDate = SpreadsheetPattern(settings.shortDateFormat, settings);
    codes.LongTime = SpreadsheetPattern(settings.longTimeFormat, settings);
    // The combined format takes the short time pattern, while cells holding just a time use the
    // long one.
    codes.ShortDateTime = codes.ShortDate + " " + SpreadsheetPattern(settings.shortTimeFormat, settings);
    return codes;
}

// The cast gives null for a field that is not numeric, which then counts as not being currency.
bool MarkedCurrency(const Field& field) {
    const auto* numeric = dynamic_cast<const NumericField*>(&field);
    return numeric && numeric->IsCurrency;
}

TsCell CellOf(const DataSet& dataSet, int row, const Field& field) {
    const Variant value = dataSet.RowValue(row, field);
    // Null and unset values give a default cell, with neither a number nor a text put in it.
    if (value.IsNull() || value.IsEmpty()) return {};
    TsCell cell;
    switch (field.DataType()) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint:
        case FieldType::Float:
        case FieldType::BCD:
            // Every numeric type goes through a double here, large integers and BCD included, so
            // beyond 2^53 neighbouring integers can come out equal.
            cell = TsCell::OfNumber(value.AsDouble());
            if (MarkedCurrency(field)) cell.NumberFormat = TsNumberFormat::Currency;
            return cell;
        case FieldType::Boolean: return TsCell::OfBool(value.AsBoolean());
        case FieldType::Date:
            cell = TsCell::OfDate(value.AsDateTime());
            cell.NumberFormat = TsNumberFormat::ShortDate;
            return cell;
        case FieldType::Time:
            cell = TsCell::OfDate(value.AsDateTime());
            cell.NumberFormat = TsNumberFormat::LongTime;
            return cell;
        // Date and time fields set a number format of their own; a DateTime keeps the one OfDate
        // gives it.
        case FieldType::DateTime: return TsCell::OfDate(value.AsDateTime());
        case FieldType::Unknown:
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Blob: break;
    }
    return TsCell::OfText(dataSet.RowText(row, field));
}

std::string Thousands(long long value) {
    std::string digits = std::to_string(value);
    // Working from the right keeps the positions still to come unchanged by each insertion:
    // 1234567 becomes 1234.567 and then 1.234.567. Stopping above 0 avoids a leading point in 100.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ".");
    return digits;
}

}  // namespace

int ExportDataSetToXls(DataSet& dataSet, const std::filesystem::path& path) {
    const int fieldCount = dataSet.FieldCount();
    // Checked first because it needs no records, so a dataset that is too wide fails before
    // anything is fetched.
    if (fieldCount > kXlsMaxFields)
        throw XlsExportLimitError("Los datos tienen " + std::to_string(fieldCount) +
                                  " campos y una hoja .xls admite como máximo " + std::to_string(kXlsMaxFields) +
                                  "." + kUseSylk);
    // The fetch aims at one record past the limit, which is enough to see that there are too many
    // without reading the rest.
    const ExportRows rows = FetchExportRows(dataSet, kXlsMaxRecords);
    if (rows.Count > kXlsMaxRecords)
        throw XlsExportLimitError("Los datos tienen más de " + Thousands(kXlsMaxRecords) +
                                  " registros, los que admite una hoja .xls." + kUseSylk);

    TsWorkbook book;
    book.Options = boVirtualMode;
    book.FormatCodes = FormatCodesOf(GetFormatSettings());
    TsWorksheet& sheet = book.AddWorksheet("Sheet");
    // One row more than the records, for the field names in row 0.
    sheet.VirtualRowCount = static_cast<uint32_t>(rows.Count) + 1;
    sheet.VirtualColCount = static_cast<uint32_t>(fieldCount);
    // The callback refers to `dataSet` and `rows` by reference and runs inside WriteToFile, so
    // both must stay alive and unchanged until that returns.
    book.OnWriteCellData = [&](const TsWorksheet&, uint32_t row, uint32_t col) {
        const Field& field = dataSet.Fields(static_cast<int>(col));
        if (row == 0) return TsCell::OfText(field.FieldName());
        // Sheet row 1 is the first exported record: when rows.First is 4, sheet row 1 reads
        // dataset row 4 and sheet row 2 reads row 5.
        return CellOf(dataSet, rows.First + static_cast<int>(row) - 1, field);
    };
    try {
        TsSpreadBIFF8Writer(book).WriteToFile(path);
    } catch (const TsBIFF8LimitError& error) {
        // Other limits have no single text to blame, so their error goes on to the caller as it
        // is.
        if (error.Which != TsBIFF8LimitError::Limit::TextLength) throw;
        const Field& field = dataSet.Fields(static_cast<int>(error.Col));
        const std::size_t length = Utf8Length(dataSet.RowText(rows.First + static_cast<int>(error.Row) - 1, field));
        throw XlsExportLimitError("El campo " + field.FieldName() + " tiene un texto de " +
                                  Thousands(static_cast<long long>(length)) +
                                  " caracteres y una celda .xls admite como máximo " +
                                  Thousands(static_cast<long long>(kBIFF8MaxTextLength)) + "." + kUseSylk);
    }
    return rows.Count;
}

}  // namespace zor
