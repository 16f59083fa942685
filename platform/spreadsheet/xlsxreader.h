#pragma once
// The xlsx reader: sheets, cell values (shared and inline strings, numbers,
// Booleans, dates by their number format), comments, external and internal
// hyperlinks and defined names. With boPassThrough it hands the package to
// the pass-through store after each sheet and after the last one.

#include "platform/spreadsheet/passthrough.h"

#include <filesystem>
#include <string>

namespace zor::sheet {

class ZipReader;

class TsSpreadOOXMLReader : public TsBasicSpreadReaderWriter {
public:
    explicit TsSpreadOOXMLReader(TsWorkbook& workbook, OOXMLPassThrough* passThrough = nullptr)
        : TsBasicSpreadReaderWriter(workbook), passThrough_(passThrough) {}

    // Raises zor::Exception for a damaged or foreign package.
    void ReadFromFile(const std::filesystem::path& path);
    void ReadFromMemory(std::string bytes);

private:
    void ReadPackage(const ZipReader& package);

    OOXMLPassThrough* passThrough_;
};

}  // namespace zor::sheet
