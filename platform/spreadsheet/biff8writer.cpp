#include "platform/spreadsheet/biff8writer.h"

#include "platform/spreadsheet/biff8records.h"
#include "platform/spreadsheet/cfbwriter.h"
#include "platform/spreadsheet/workbook.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zor::sheet {

using namespace biff8;

namespace {

// Cell XFs after the 16 style XFs; one per number format.
constexpr std::uint16_t kXfGeneral = 15;
constexpr std::uint16_t kXfCurrency = 16;
constexpr std::uint16_t kXfShortDate = 17;
constexpr std::uint16_t kXfLongTime = 18;
constexpr std::uint16_t kXfShortDateTime = 19;
// Format ids from 164 are the file's own.
constexpr std::uint16_t kFirstFormatId = 164;
constexpr std::size_t kMaxSheetName = 31;

std::string LimitMessage(TsBIFF8LimitError::Limit limit, std::uint32_t row, std::uint32_t col) {
    const std::string cell = "fila " + std::to_string(row + 1) + ", columna " + std::to_string(col + 1);
    switch (limit) {
        case TsBIFF8LimitError::Limit::Rows: return "Una hoja .xls admite como máximo 65.536 filas (" + cell + ").";
        case TsBIFF8LimitError::Limit::Cols: return "Una hoja .xls admite como máximo 256 columnas (" + cell + ").";
        case TsBIFF8LimitError::Limit::TextLength: break;
    }
    return "Una celda .xls admite como máximo 32.767 caracteres (" + cell + ").";
}

std::uint16_t XfOf(TsNumberFormat format) {
    switch (format) {
        case TsNumberFormat::General: break;
        case TsNumberFormat::Currency: return kXfCurrency;
        case TsNumberFormat::ShortDate: return kXfShortDate;
        case TsNumberFormat::LongTime: return kXfLongTime;
        case TsNumberFormat::ShortDateTime: return kXfShortDateTime;
    }
    return kXfGeneral;
}

// A date cell left to the writer: whole days are dates, values below one
// day times, the rest both.
std::uint16_t DateXf(const TsCell& cell) {
    if (cell.NumberFormat != TsNumberFormat::General) return XfOf(cell.NumberFormat);
    if (cell.Number == std::floor(cell.Number)) return kXfShortDate;
    if (cell.Number >= 0 && cell.Number < 1) return kXfLongTime;
    return kXfShortDateTime;
}

std::string Font() {
    std::string body;
    Put16(body, 200);     // 10 pt in twips
    Put16(body, 0);       // no italic, strike-out...
    Put16(body, 0x7FFF);  // the window's text colour
    Put16(body, 400);     // normal weight
    Put16(body, 0);       // no super- or subscript
    Put8(body, 0);        // no underline
    Put8(body, 0);        // family
    Put8(body, 0);        // character set
    Put8(body, 0);
    PutShortString(body, u"Arial");
    return Record(rtFont, body);
}

std::string Xf(std::uint16_t format, bool style) {
    std::string body;
    Put16(body, 0);  // font 0
    Put16(body, format);
    // Locked; a style XF has no parent (0xFFF), a cell XF has style 0.
    Put16(body, style ? 0xFFF5 : 0x0001);
    Put8(body, 0x20);  // bottom-aligned
    Put8(body, 0);
    Put8(body, 0);
    // Which attributes a cell XF sets itself: the number format when it has one.
    Put8(body, style ? 0xF4 : (format ? 0x04 : 0));
    Put32(body, 0);       // no borders
    Put32(body, 0);
    Put16(body, 0x20C0);  // pattern colours: the system's foreground and background
    return Record(rtXf, body);
}

std::string FormatRecord(std::uint16_t id, const std::string& code) {
    std::string body;
    Put16(body, id);
    PutLongString(body, ToUtf16(code));
    return Record(rtFormat, body);
}

std::string Bof(std::uint16_t kind) {
    std::string body;
    Put16(body, 0x0600);  // BIFF8
    Put16(body, kind);
    Put16(body, 0x0DBB);  // build
    Put16(body, 0x07CC);  // year
    Put32(body, 0);
    Put32(body, 0x06);    // lowest version that can read the file: BIFF8
    return Record(rtBof, body);
}

std::string Short(std::uint16_t id, std::uint16_t value) {
    std::string body;
    Put16(body, value);
    return Record(id, body);
}

std::string Window1() {
    std::string body;
    for (std::uint16_t value : {0, 0, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258}) Put16(body, value);
    return Record(rtWindow1, body);
}

std::string Window2(bool selected) {
    std::string body;
    // Grid lines, headers, zeros, automatic grid colour, outline symbols;
    // the first sheet is the selected, shown one.
    Put16(body, selected ? 0x06B6 : 0x00B6);
    Put16(body, 0);
    Put16(body, 0);
    Put32(body, 0x40);
    Put16(body, 0);
    Put16(body, 0);
    Put32(body, 0);
    return Record(rtWindow2, body);
}

std::string Dimensions(std::uint32_t firstRow, std::uint32_t lastRowPlus1, std::uint16_t firstCol,
                       std::uint16_t lastColPlus1) {
    std::string body;
    Put32(body, firstRow);
    Put32(body, lastRowPlus1);
    Put16(body, firstCol);
    Put16(body, lastColPlus1);
    Put16(body, 0);
    return Record(rtDimensions, body);
}

// The sheets' substreams, one after another, in a temporary file.
class SheetFile {
public:
    SheetFile() : file_(std::tmpfile()) {
        if (!file_) Fail();
    }
    ~SheetFile() { std::fclose(file_); }
    SheetFile(const SheetFile&) = delete;
    SheetFile& operator=(const SheetFile&) = delete;

    std::uint64_t Size() const { return size_; }
    void Append(std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail();
        size_ += bytes.size();
    }
    void Overwrite(std::uint64_t at, std::string_view bytes) {
        if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 ||
            std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fseek(file_, 0, SEEK_END) != 0)
            Fail();
    }
    void CopyTo(CompoundFileWriter& out) {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) Fail();
        std::vector<char> buffer(1 << 16);
        for (std::uint64_t left = size_; left > 0;) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            if (std::fread(buffer.data(), 1, want, file_) != want) Fail();
            out.Write({buffer.data(), want});
            left -= want;
        }
    }

private:
    [[noreturn]] static void Fail() {
        throw Exception("No se puede escribir el fichero temporal de la hoja: " + std::string(std::strerror(errno)));
    }
    std::FILE* file_;
    std::uint64_t size_ = 0;
};

[[noreturn]] void RefuseWhatXlsCannotHold() {
    throw Exception("El formato .xls no guarda comentarios, hipervínculos, imágenes ni nombres definidos; "
                    "guarde el libro como .xlsx.");
}

void CheckNothingElse(const TsWorkbook& book) {
    bool others = !book.DefinedNames().empty();
    for (std::size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        const TsWorksheet& sheet = book.GetWorksheetByIndex(s);
        others = others || sheet.HasComments() || sheet.HasHyperlinks() || sheet.HasImages() ||
                 sheet.HasHeaderFooterImages();
    }
    if (others) RefuseWhatXlsCannotHold();
}

std::string CellRecord(std::uint32_t row, std::uint32_t col, const TsCell& cell, SharedStrings& strings) {
    std::string body;
    Put16(body, static_cast<std::uint16_t>(row));
    Put16(body, static_cast<std::uint16_t>(col));
    switch (cell.Type) {
        case TsCellType::Blank:
            Put16(body, XfOf(cell.NumberFormat));
            return Record(rtBlank, body);
        case TsCellType::Text: {
            std::u16string text = ToUtf16(cell.Text);
            if (text.size() > kBIFF8MaxTextLength)
                throw TsBIFF8LimitError(TsBIFF8LimitError::Limit::TextLength, row, col);
            Put16(body, kXfGeneral);
            Put32(body, strings.Add(std::move(text)));
            return Record(rtLabelSst, body);
        }
        case TsCellType::Bool:
            Put16(body, kXfGeneral);
            Put8(body, cell.Bool ? 1 : 0);
            Put8(body, 0);
            return Record(rtBoolErr, body);
        case TsCellType::Number:
        case TsCellType::Date:
            if (!std::isfinite(cell.Number)) {
                // The format has no infinities or NaN: the cell says #NUM!.
                Put16(body, kXfGeneral);
                Put8(body, 0x24);
                Put8(body, 1);
                return Record(rtBoolErr, body);
            }
            Put16(body, cell.Type == TsCellType::Date ? DateXf(cell) : XfOf(cell.NumberFormat));
            PutDouble(body, cell.Number);
            return Record(rtNumber, body);
    }
    return {};
}

// Writes one sheet's substream; returns where it begins in the file.
std::uint64_t WriteSheet(const TsWorksheet& sheet, bool first, SheetFile& out, SharedStrings& strings) {
    const std::uint64_t start = out.Size();
    out.Append(Bof(0x0010));
    const std::uint64_t dimensionsAt = out.Size();
    out.Append(Dimensions(0, 0, 0, 0));
    out.Append(Window2(first));
    std::uint32_t firstRow = UINT32_MAX, lastRow = 0, firstCol = UINT32_MAX, lastCol = 0;
    std::string records;
    // A virtual sheet has its declared rows even where every answer was
    // blank (a record of NULLs): such a row gets a BLANK cell in column A.
    const TsWorkbook& book = sheet.Workbook();
    const bool virtualRows = book.HasOption(boVirtualMode) && book.OnWriteCellData;
    std::uint32_t nextRow = 0;
    const auto blankRowsUpTo = [&](std::uint32_t end) {
        for (; virtualRows && nextRow < end && nextRow < kBIFF8MaxRows; ++nextRow) {
            records += CellRecord(nextRow, 0, TsCell(), strings);
            firstRow = std::min(firstRow, nextRow);
            lastRow = std::max(lastRow, nextRow);
            firstCol = 0;
        }
    };
    ForEachRow(sheet, [&](std::uint32_t row, const RowCells& cells) {
        blankRowsUpTo(row);
        nextRow = row + 1;
        for (const auto& [col, cell] : cells) {
            if (!cell->Comment.empty() || !cell->Hyperlink.empty()) RefuseWhatXlsCannotHold();
            if (row >= kBIFF8MaxRows) throw TsBIFF8LimitError(TsBIFF8LimitError::Limit::Rows, row, col);
            if (col >= kBIFF8MaxCols) throw TsBIFF8LimitError(TsBIFF8LimitError::Limit::Cols, row, col);
            records += CellRecord(row, col, *cell, strings);
            firstRow = std::min(firstRow, row);
            lastRow = std::max(lastRow, row);
            firstCol = std::min(firstCol, col);
            lastCol = std::max(lastCol, col);
        }
        if (records.size() >= (1 << 16)) {
            out.Append(records);
            records.clear();
        }
    });
    blankRowsUpTo(sheet.VirtualRowCount);
    out.Append(records);
    out.Append(Record(rtEof, {}));
    if (firstRow != UINT32_MAX)
        out.Overwrite(dimensionsAt, Dimensions(firstRow, lastRow + 1, static_cast<std::uint16_t>(firstCol),
                                               static_cast<std::uint16_t>(lastCol + 1)));
    return start;
}

}  // namespace

TsBIFF8LimitError::TsBIFF8LimitError(Limit limit, std::uint32_t row, std::uint32_t col)
    : Exception(LimitMessage(limit, row, col)), Which(limit), Row(row), Col(col) {}

void TsSpreadBIFF8Writer::WriteToFile(const std::filesystem::path& path) {
    const TsWorkbook& book = Workbook();
    CheckNothingElse(book);
    if (book.GetWorksheetCount() == 0) throw Exception("Un libro .xls necesita al menos una hoja.");
    std::vector<std::u16string> names;
    for (std::size_t s = 0; s < book.GetWorksheetCount(); ++s) {
        names.push_back(ToUtf16(book.GetWorksheetByIndex(s).Name()));
        if (names.back().empty() || names.back().size() > kMaxSheetName)
            throw Exception("El nombre de hoja '" + book.GetWorksheetByIndex(s).Name() +
                            "' no es válido en un libro .xls (de 1 a 31 caracteres).");
    }

    SharedStrings strings;
    SheetFile sheets;
    std::vector<std::uint64_t> sheetStarts;
    for (std::size_t s = 0; s < book.GetWorksheetCount(); ++s)
        sheetStarts.push_back(WriteSheet(book.GetWorksheetByIndex(s), s == 0, sheets, strings));

    std::string globals = Bof(0x0005);
    globals += Short(rtCodePage, 1200);  // texts are UTF-16
    globals += Window1();
    globals += Short(rtDateMode, 0);     // days counted from 1900
    // Five fonts, as readers expect (index 4 does not exist in BIFF).
    for (int i = 0; i < 5; ++i) globals += Font();
    const std::string* codes[] = {&book.FormatCodes.Currency, &book.FormatCodes.ShortDate,
                                  &book.FormatCodes.LongTime, &book.FormatCodes.ShortDateTime};
    for (std::uint16_t i = 0; i < 4; ++i) globals += FormatRecord(kFirstFormatId + i, *codes[i]);
    for (int i = 0; i < 15; ++i) globals += Xf(0, true);
    globals += Xf(0, false);
    for (std::uint16_t i = 0; i < 4; ++i) globals += Xf(kFirstFormatId + i, false);
    std::string style;
    Put16(style, 0x8000);  // built-in style "Normal" on XF 0
    Put8(style, 0);
    Put8(style, 0xFF);
    globals += Record(rtStyle, style);
    std::vector<std::size_t> offsetFields;
    for (const std::u16string& name : names) {
        std::string body;
        Put32(body, 0);  // the sheet's BOF, set below
        Put8(body, 0);   // visible
        Put8(body, 0);   // worksheet
        PutShortString(body, name);
        offsetFields.push_back(globals.size() + 4);
        globals += Record(rtBoundSheet, body);
    }
    globals += strings.Records(static_cast<std::uint32_t>(globals.size()));
    globals += Record(rtEof, {});
    for (std::size_t s = 0; s < names.size(); ++s)
        Patch32(globals, offsetFields[s], static_cast<std::uint32_t>(globals.size() + sheetStarts[s]));

    CompoundFileWriter file(path, u"Workbook");
    file.Write(globals);
    sheets.CopyTo(file);
    file.Finish();
}

}  // namespace zor::sheet
