#pragma once
// The Excel 97-2003 writer: the model's sheets as a BIFF8 workbook in a
// compound file. It writes values (numbers, texts, Booleans, dates and
// blanks) with the book's number formats; a book with comments, hyperlinks,
// pictures or defined names is refused rather than written without them.
//
// The cells go to a temporary file as they are walked (virtual mode included)
// and only the shared string table stays in memory; the file is assembled
// when every sheet is done, so a refused book leaves the file of that name
// as it was. A write failure removes the unfinished file.

#include "platform/core/exception.h"
#include "platform/spreadsheet/passthrough.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace zor::sheet {

inline constexpr std::uint32_t kBIFF8MaxRows = 65536;
inline constexpr std::uint32_t kBIFF8MaxCols = 256;
// UTF-16 code units of one text cell.
inline constexpr std::size_t kBIFF8MaxTextLength = 32767;

// A cell beyond the format's rows or columns, or a text longer than a cell
// holds. Row and Col are the cell's, from 0.
class TsBIFF8LimitError : public Exception {
public:
    enum class Limit { Rows, Cols, TextLength };
    TsBIFF8LimitError(Limit limit, std::uint32_t row, std::uint32_t col);
    const char* ClassName() const noexcept override { return "TsBIFF8LimitError"; }
    Limit Which;
    std::uint32_t Row;
    std::uint32_t Col;
};

class TsSpreadBIFF8Writer : public TsBasicSpreadReaderWriter {
public:
    explicit TsSpreadBIFF8Writer(TsWorkbook& workbook) : TsBasicSpreadReaderWriter(workbook) {}

    // Raises TsBIFF8LimitError as above and zor::Exception for what the
    // format cannot hold or the disk refuses.
    void WriteToFile(const std::filesystem::path& path);
};

}  // namespace zor::sheet
