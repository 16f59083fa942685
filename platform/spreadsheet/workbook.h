#pragma once
// The workbook model the readers fill and the writers walk: sheets of cells
// holding a number, a text, a Boolean, a date or nothing, with their comments
// and hyperlinks, the book's defined names and embedded pictures. It keeps
// what every file format of the system needs, nothing format-specific.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zor::sheet {

// Workbook options; the values are those the stored option sets use.
enum TsWorkbookOption : uint32_t {
    boVirtualMode = 0x001,  // cells come from OnWriteCellData while writing
    boBufStream = 0x002,    // large parts go to buffered temporary files
    boFileStream = 0x004,   // large parts go to temporary files
    boPassThrough = 0x200,  // keep what the model does not hold (charts, media, frames)
};

enum class TsCellType { Blank, Number, Text, Bool, Date };

// How a number or date cell is shown. General leaves it to the writer: a
// date with no fraction shows as a date, one below 1.0 as a time, any other
// as a date and time. The codes each format stands for are the book's
// (TsWorkbook::FormatCodes).
enum class TsNumberFormat : uint8_t { General, Currency, ShortDate, LongTime, ShortDateTime };

// Format codes in the spreadsheet programs' notation ("m" is minutes after
// "h"); the defaults are the Spanish regional ones.
struct TsFormatCodes {
    std::string Currency = "#,##0.00 \"€\"";
    std::string ShortDate = "dd/mm/yyyy";
    std::string LongTime = "hh:mm:ss";
    std::string ShortDateTime = "dd/mm/yyyy hh:mm";
};

struct TsCell {
    TsCellType Type = TsCellType::Blank;
    double Number = 0;     // the number, or the date as a day count from 1899-12-30
    bool Bool = false;
    TsNumberFormat NumberFormat = TsNumberFormat::General;
    std::string Text;
    std::string Comment;   // empty: none
    std::string Hyperlink; // empty: none

    static TsCell OfNumber(double value) { TsCell c; c.Type = TsCellType::Number; c.Number = value; return c; }
    static TsCell OfText(std::string value) { TsCell c; c.Type = TsCellType::Text; c.Text = std::move(value); return c; }
    static TsCell OfBool(bool value) { TsCell c; c.Type = TsCellType::Bool; c.Bool = value; return c; }
    static TsCell OfDate(double value) { TsCell c; c.Type = TsCellType::Date; c.Number = value; return c; }
};

// A picture of the book (bytes and file extension, "png", "jpeg"...).
struct TsEmbeddedImage {
    std::string Extension;
    std::string Data;
};

// A picture placed on a sheet with its top-left corner in a cell.
struct TsSheetImage {
    uint32_t Row = 0;
    uint32_t Col = 0;
    size_t ImageIndex = 0;  // into the book's embedded images
    double WidthMm = 20;
    double HeightMm = 20;
};

// A picture in a page header or footer; Section is "LH", "CH", "RH", "LF",
// "CF" or "RF".
struct TsHeaderFooterImage {
    std::string Section;
    size_t ImageIndex = 0;
};

struct TsDefinedName {
    std::string Name;
    std::string Formula;  // "Hoja1!$A$1:$B$3"
};

class TsWorkbook;

// What the pass-through layer hangs on a book or a sheet. The model only owns
// it; what it holds is the store's business.
class TsPassThroughStore {
public:
    virtual ~TsPassThroughStore() = default;
};

class TsWorksheet {
public:
    using CellMap = std::map<std::pair<uint32_t, uint32_t>, TsCell>;

    TsWorksheet(TsWorkbook& workbook, std::string name) : workbook_(&workbook), name_(std::move(name)) {}

    TsWorkbook& Workbook() const { return *workbook_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Position in the book, from 0.
    size_t Index() const;

    TsCell& WriteCell(uint32_t row, uint32_t col, TsCell cell);
    void WriteNumber(uint32_t row, uint32_t col, double value) { WriteCell(row, col, TsCell::OfNumber(value)); }
    void WriteText(uint32_t row, uint32_t col, std::string value) { WriteCell(row, col, TsCell::OfText(std::move(value))); }
    void WriteBool(uint32_t row, uint32_t col, bool value) { WriteCell(row, col, TsCell::OfBool(value)); }
    void WriteDate(uint32_t row, uint32_t col, double value) { WriteCell(row, col, TsCell::OfDate(value)); }
    // A comment or hyperlink on a cell that holds nothing yet makes it a blank cell.
    void WriteComment(uint32_t row, uint32_t col, std::string text);
    void WriteHyperlink(uint32_t row, uint32_t col, std::string target);
    const TsCell* FindCell(uint32_t row, uint32_t col) const;
    // Cells in row-major order.
    const CellMap& Cells() const { return cells_; }

    bool HasComments() const;
    bool HasHyperlinks() const;

    std::vector<TsSheetImage>& Images() { return images_; }
    const std::vector<TsSheetImage>& Images() const { return images_; }
    bool HasImages() const { return !images_.empty(); }
    std::vector<TsHeaderFooterImage>& HeaderFooterImages() { return headerFooterImages_; }
    const std::vector<TsHeaderFooterImage>& HeaderFooterImages() const { return headerFooterImages_; }
    bool HasHeaderFooterImages() const { return !headerFooterImages_.empty(); }

    // The sheet owns its store; assigning another frees the previous one.
    TsPassThroughStore* PTStore() const { return store_.get(); }
    void SetPTStore(std::unique_ptr<TsPassThroughStore> store) { store_ = std::move(store); }

    // Virtual mode: the size of the sheet a writer asks OnWriteCellData for.
    uint32_t VirtualRowCount = 0;
    uint32_t VirtualColCount = 0;

private:
    TsWorkbook* workbook_;
    std::string name_;
    CellMap cells_;
    std::vector<TsSheetImage> images_;
    std::vector<TsHeaderFooterImage> headerFooterImages_;
    std::unique_ptr<TsPassThroughStore> store_;
};

class TsWorkbook {
public:
    TsWorkbook() = default;
    TsWorkbook(const TsWorkbook&) = delete;
    TsWorkbook& operator=(const TsWorkbook&) = delete;

    uint32_t Options = 0;
    TsFormatCodes FormatCodes;
    bool HasOption(TsWorkbookOption option) const { return (Options & option) != 0; }

    TsWorksheet& AddWorksheet(std::string name);
    size_t GetWorksheetCount() const { return sheets_.size(); }
    TsWorksheet& GetWorksheetByIndex(size_t index) const { return *sheets_.at(index); }
    size_t IndexOf(const TsWorksheet& sheet) const;

    std::vector<TsDefinedName>& DefinedNames() { return definedNames_; }
    const std::vector<TsDefinedName>& DefinedNames() const { return definedNames_; }
    std::vector<TsEmbeddedImage>& EmbeddedImages() { return images_; }
    const std::vector<TsEmbeddedImage>& EmbeddedImages() const { return images_; }

    TsPassThroughStore* PTStore() const { return store_.get(); }
    void SetPTStore(std::unique_ptr<TsPassThroughStore> store) { store_ = std::move(store); }

    // Virtual mode: the writer asks for each cell of a sheet's virtual size
    // instead of walking its stored cells; a blank answer writes no cell.
    std::function<TsCell(const TsWorksheet&, uint32_t row, uint32_t col)> OnWriteCellData;

private:
    std::vector<std::unique_ptr<TsWorksheet>> sheets_;
    std::vector<TsDefinedName> definedNames_;
    std::vector<TsEmbeddedImage> images_;
    std::unique_ptr<TsPassThroughStore> store_;
};

// The rows of a sheet that hold cells, in order, each with its cells ordered
// by column. In virtual mode (boVirtualMode with OnWriteCellData set) the
// cells come from the callback over the sheet's virtual size.
using RowCells = std::vector<std::pair<uint32_t, const TsCell*>>;
void ForEachRow(const TsWorksheet& sheet, const std::function<void(uint32_t row, const RowCells& cells)>& visit);

}  // namespace zor::sheet
