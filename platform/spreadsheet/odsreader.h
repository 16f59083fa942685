#pragma once
// The ods reader: sheets (tables without a table source), cell values by
// their value type, comments, hyperlinks and, without boPassThrough, the
// pictures of cells and sheets. With the option, embedded objects and
// pictures, the frames and their graphic and paragraph styles go to the
// pass-through store instead.

#include "platform/spreadsheet/passthrough.h"

#include <filesystem>
#include <string>

namespace zor::sheet {

class ZipReader;
class TsWorksheet;
class WorkbookReadBudget;

class TsSpreadOpenDocReader : public TsBasicSpreadReaderWriter {
public:
    explicit TsSpreadOpenDocReader(TsWorkbook& workbook, OpenDocPassThrough* passThrough = nullptr)
        : TsBasicSpreadReaderWriter(workbook), passThrough_(passThrough) {}

    // Raises zor::Exception for a damaged or foreign package.
    void ReadFromFile(const std::filesystem::path& path);
    void ReadFromMemory(std::string bytes);

private:
    void ReadPackage(const ZipReader& package);
    void ReadTable(const ZipReader& package, const pugi::xml_node& table, TsWorksheet& sheet,
                   WorkbookReadBudget& budget);
    void ODSReadDrawFrame(const ZipReader& package, const pugi::xml_node& node, TsWorksheet& sheet, int64_t row,
                          int64_t col, WorkbookReadBudget& budget);
    bool PassThroughOn() const;

    OpenDocPassThrough* passThrough_;
};

}  // namespace zor::sheet
