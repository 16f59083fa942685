#include "platform/spreadsheet/workbook.h"

#include <algorithm>
#include <stdexcept>

namespace zor::sheet {

size_t TsWorksheet::Index() const { return workbook_->IndexOf(*this); }

TsCell& TsWorksheet::WriteCell(uint32_t row, uint32_t col, TsCell cell) {
    TsCell& slot = cells_[{row, col}];
    // A value written later keeps the cell's comment and hyperlink.
    cell.Comment = std::move(slot.Comment);
    cell.Hyperlink = std::move(slot.Hyperlink);
    slot = std::move(cell);
    return slot;
}

void TsWorksheet::WriteComment(uint32_t row, uint32_t col, std::string text) {
    cells_[{row, col}].Comment = std::move(text);
}

void TsWorksheet::WriteHyperlink(uint32_t row, uint32_t col, std::string target) {
    cells_[{row, col}].Hyperlink = std::move(target);
}

const TsCell* TsWorksheet::FindCell(uint32_t row, uint32_t col) const {
    auto found = cells_.find({row, col});
    return found == cells_.end() ? nullptr : &found->second;
}

bool TsWorksheet::HasComments() const {
    return std::any_of(cells_.begin(), cells_.end(), [](const auto& c) { return !c.second.Comment.empty(); });
}

bool TsWorksheet::HasHyperlinks() const {
    return std::any_of(cells_.begin(), cells_.end(), [](const auto& c) { return !c.second.Hyperlink.empty(); });
}

TsWorksheet& TsWorkbook::AddWorksheet(std::string name) {
    sheets_.push_back(std::make_unique<TsWorksheet>(*this, std::move(name)));
    return *sheets_.back();
}

size_t TsWorkbook::IndexOf(const TsWorksheet& sheet) const {
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == &sheet) return i;
    throw std::logic_error("TsWorkbook::IndexOf: the sheet is not in this book");
}

void ForEachRow(const TsWorksheet& sheet, const std::function<void(uint32_t, const RowCells&)>& visit) {
    const TsWorkbook& book = sheet.Workbook();
    RowCells cells;
    if (book.HasOption(boVirtualMode) && book.OnWriteCellData) {
        std::vector<TsCell> values(sheet.VirtualColCount);
        for (uint32_t row = 0; row < sheet.VirtualRowCount; ++row) {
            cells.clear();
            for (uint32_t col = 0; col < sheet.VirtualColCount; ++col) {
                values[col] = book.OnWriteCellData(sheet, row, col);
                if (values[col].Type != TsCellType::Blank || !values[col].Comment.empty() ||
                    !values[col].Hyperlink.empty())
                    cells.emplace_back(col, &values[col]);
            }
            if (!cells.empty()) visit(row, cells);
        }
        return;
    }
    const auto& stored = sheet.Cells();
    for (auto it = stored.begin(); it != stored.end();) {
        const uint32_t row = it->first.first;
        cells.clear();
        for (; it != stored.end() && it->first.first == row; ++it) cells.emplace_back(it->first.second, &it->second);
        visit(row, cells);
    }
}

}  // namespace zor::sheet
