#include "database/zorsylk.h"

#include "platform/core/cp1252.h"
#include "platform/core/exception.h"
#include "platform/core/numbertext.h"
#include "platform/data/dataset.h"
#include "platform/data/fields.h"

#include <cmath>
#include <string>
#include <string_view>

namespace zor {

namespace {

constexpr std::string_view kStreamWriteError = "Stream write error";

// The file header and picture 0, which the date cells select.
constexpr std::string_view kPrologue =
    "ID;PWXL;N;E\r\n"
    "P;Pdd/mm/yyyy\r\n";
constexpr std::string_view kEpilogue = "E\r\n";

// Inside a text cell a single ";" ends the cell and a line end ends the
// record, so the spreadsheet programs read (and write) ";;" for a semicolon
// and ESC " :" for a line break.
constexpr std::string_view kLineBreak = "\x1b :";

enum class CellKind { Number, Date, Text };

struct Column {
    const Field* field;
    CellKind kind;
    int digits;  // significant digits of a floating-point number
};

CellKind KindOf(FieldType type) {
    switch (type) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint:
        case FieldType::Float:
        case FieldType::BCD:
            return CellKind::Number;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return CellKind::Date;
        default:
            return CellKind::Text;
    }
}

Column MakeColumn(const Field& field) {
    const auto* floatField = dynamic_cast<const FloatField*>(&field);
    return {&field, KindOf(field.DataType()), floatField ? floatField->Precision : 15};
}

// The sheet's numbers always take "."; these settings are the writer's own,
// so the process-wide ones are never switched, whatever the locale.
const FormatSettings& SheetNumberSettings() {
    static const FormatSettings settings = [] {
        FormatSettings result;
        result.decimalSeparator = '.';
        result.thousandSeparator = ',';
        return result;
    }();
    return settings;
}

// The field's text value, with "." for decimals.
std::string NumberText(const Column& column) {
    switch (column.field->DataType()) {
        case FieldType::Float:
            return FloatToStr(column.field->AsFloat(), SheetNumberSettings(), column.digits);
        case FieldType::BCD:
            // A NUMERIC(18,2) value beyond a currency's range is read as a double.
            if (VarType(column.field->Value()) == varDouble)
                return FloatToStr(column.field->AsFloat(), SheetNumberSettings(), 15);
            return CurrToStr(column.field->AsCurrency(), SheetNumberSettings());
        default:
            return std::to_string(column.field->AsLargeInt());
    }
}

// A date as the spreadsheet's serial day number: the stored value itself,
// days from 30 December 1899 with the time of day as the fraction.
std::string DateText(const Column& column) {
    return FloatToStr(column.field->AsDateTime(), SheetNumberSettings(), 15);
}

void AppendQuoted(std::string& record, std::string_view text) {
    record += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';') {
            record += ";;";
        } else if (c == '\r' || c == '\n') {
            record += kLineBreak;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // ESC starts the reader's own escapes and the other controls
            // mean nothing in a cell: none may reach it.
            record += ' ';
        } else {
            record += c;
        }
    }
    record += '"';
}

// The row stands only on the first cell of a row; the cells after it stay
// on that row.
void AppendPosition(std::string& record, int row, int column, bool firstOfRow) {
    if (firstOfRow) {
        record += 'Y';
        record += std::to_string(row);
        record += ';';
    }
    record += 'X';
    record += std::to_string(column);
}

// A number or a date the sheet cannot hold (NaN, an infinity) would be
// written as a bare word the readers take for a formula name or refuse.
bool Unwritable(const Column& column) {
    if (column.kind == CellKind::Date) return !std::isfinite(column.field->AsDateTime());
    const FieldType type = column.field->DataType();
    return (type == FieldType::Float || type == FieldType::BCD) &&
           !std::isfinite(column.field->AsFloat());
}

void AppendCell(std::string& record, const Column& column, int row, int columnNumber,
                bool firstOfRow) {
    if (column.field->IsNull() || (column.kind != CellKind::Text && Unwritable(column))) {
        record += "C;";
        AppendPosition(record, row, columnNumber, firstOfRow);
    } else if (column.kind == CellKind::Date) {
        // The "F" record gives the cell picture 0; the "C" record after it,
        // without coordinates, fills that same cell.
        record += "F;P0;";
        AppendPosition(record, row, columnNumber, firstOfRow);
        record += "\r\nC;K";
        record += DateText(column);
    } else {
        record += "C;";
        AppendPosition(record, row, columnNumber, firstOfRow);
        record += ";K";
        if (column.kind == CellKind::Number)
            record += NumberText(column);
        else
            AppendQuoted(record, column.field->DisplayText());
    }
    record += "\r\n";
}

// The records are built as UTF-8 and converted on the way out. A character
// Windows-1252 cannot hold becomes "?", as Windows converts it; a byte that
// is no UTF-8 (a binary blob's) is written as it stands.
void Write(std::ostream& stream, std::string_view utf8) {
    const std::string bytes = Utf8ToCp1252(utf8);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw Exception(std::string(kStreamWriteError));
}

}  // namespace

int DataSetToSYLK(DataSet& dataSet, std::ostream& stream, bool allFields,
                  std::vector<int> columns) {
    dataSet.First();
    Write(stream, kPrologue);

    if (columns.empty()) {
        for (int index = 0; index < dataSet.FieldCount(); ++index)
            if (allFields || dataSet.Fields(index).Visible) columns.push_back(index);
    }
    std::vector<Column> sheetColumns;
    sheetColumns.reserve(columns.size());
    for (int index : columns) sheetColumns.push_back(MakeColumn(dataSet.Fields(index)));

    std::string record;
    int row = 1;
    for (std::size_t i = 0; i < sheetColumns.size(); ++i) {
        record += "C;";
        AppendPosition(record, row, static_cast<int>(i) + 1, i == 0);
        record += ";K";
        AppendQuoted(record, sheetColumns[i].field->DisplayName());
        record += "\r\n";
    }
    Write(stream, record);

    int count = 0;
    for (; !dataSet.Eof(); dataSet.Next()) {
        ++row;
        ++count;
        record.clear();
        for (std::size_t i = 0; i < sheetColumns.size(); ++i)
            AppendCell(record, sheetColumns[i], row, static_cast<int>(i) + 1, i == 0);
        Write(stream, record);
    }
    Write(stream, kEpilogue);
    return count;
}

}  // namespace zor
