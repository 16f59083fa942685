#pragma once
// The xlsx writer: the model's sheets, cells, comments, hyperlinks, defined
// names and pictures as an Office Open XML package. With boPassThrough and a
// store that is active for it, the kept charts, media and drawings are
// written in place of its own pictures.

#include "platform/spreadsheet/passthrough.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zor::sheet {

class TsWorkbook;
class TsWorksheet;

class TsSpreadOOXMLWriter : public TsBasicSpreadReaderWriter {
public:
    explicit TsSpreadOOXMLWriter(TsWorkbook& workbook, const OOXMLPassThrough* passThrough = nullptr)
        : TsBasicSpreadReaderWriter(workbook), passThrough_(passThrough) {}

    void WriteToFile(const std::filesystem::path& path);

    // Relationship ids of a sheet's parts; -1 where the sheet has none.
    struct RelIds {
        int Comments = -1;
        int Drawing = -1;
        int HeaderFooterVml = -1;
        int FirstHyperlink = -1;
    };
    RelIds OOXMLGetRelIds(const TsWorksheet& sheet) const;

private:
    bool PassThroughOn() const;
    bool StoreDrawing(const TsWorksheet& sheet) const;
    bool OwnDrawing(const TsWorksheet& sheet) const;
    bool StoreWorkbook() const;

    std::string ContentTypes() const;
    std::string WorkbookXml() const;
    std::string WorkbookRels() const;
    std::string SharedStringsXml() const;
    std::string OOXMLWriteWorksheet(const TsWorksheet& sheet);
    std::string OOXMLWriteSheetRels(const TsWorksheet& sheet) const;
    std::string CommentsXml(const TsWorksheet& sheet) const;
    std::string CommentsVml(const TsWorksheet& sheet) const;
    std::string HeaderFooterVml(const TsWorksheet& sheet) const;
    std::string HeaderFooterVmlRels(const TsWorksheet& sheet) const;
    std::string DrawingXml(const TsWorksheet& sheet) const;
    std::string DrawingRels(const TsWorksheet& sheet) const;
    std::string ImageRels(const std::vector<size_t>& images) const;
    void CollectSharedStrings();
    void PlanMedia(const std::set<std::string>& taken);

    const OOXMLPassThrough* passThrough_;
    // Views into the workbook's cells, which outlive a write: each text once,
    // in first-use order, and its index for the cells.
    std::vector<std::string_view> sharedStrings_;
    std::unordered_map<std::string_view, size_t> sharedStringIndex_;
    std::vector<std::string> mediaNames_;  // per embedded image; empty when not written
};

}  // namespace zor::sheet
