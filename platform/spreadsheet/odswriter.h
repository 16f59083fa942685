#pragma once
// The ods writer: the model's sheets, cells, comments, hyperlinks and
// pictures as an OpenDocument spreadsheet. With boPassThrough and active
// stores, the kept embedded objects, pictures, frames and their automatic
// styles are written back in place: frames inside their cells, rows holding
// frames never folded into repeated empty rows, sheet shapes in
// <table:shapes>.

#include "platform/spreadsheet/passthrough.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace zor::sheet {

class TempPartFile;
class TsWorkbook;
class TsWorksheet;
struct TsCell;

class TsSpreadOpenDocWriter : public TsBasicSpreadReaderWriter {
public:
    explicit TsSpreadOpenDocWriter(TsWorkbook& workbook, const OpenDocPassThrough* passThrough = nullptr)
        : TsBasicSpreadReaderWriter(workbook), passThrough_(passThrough) {}

    void WriteToFile(const std::filesystem::path& path);

private:
    bool PassThroughOn() const;
    bool StoreWorkbook() const;
    bool StoreSheet(const TsWorksheet& sheet) const;
    bool OwnPictures(const TsWorksheet& sheet) const;

    std::string Manifest() const;
    void WriteContent(TempPartFile& out);
    void WriteSheet(TempPartFile& out, const TsWorksheet& sheet);
    void ODSWriteShapes(TempPartFile& out, const TsWorksheet& sheet);
    void WriteEmptyRows(TempPartFile& out, const TsWorksheet& sheet, uint32_t first, uint32_t count);
    void WriteCell(std::string& out, const TsWorksheet& sheet, uint32_t row, uint32_t col, const TsCell& cell,
                   bool rowHasFrames);
    std::string ODSWriteCellAnnotation(const TsWorksheet& sheet, int64_t row, int64_t col, const TsCell& cell,
                                       bool rowHasFrames) const;
    std::string FreeStyleName(const std::string& prefix);

    const OpenDocPassThrough* passThrough_;
    std::set<std::string> styleNames_;   // kept and own automatic style names
    std::string dateStyle_, dateTimeStyle_, graphicStyle_;
    std::vector<std::string> pictureNames_;  // per embedded image; empty when not written
};

}  // namespace zor::sheet
