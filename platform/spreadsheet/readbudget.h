#pragma once
// What the read of one workbook builds in the model, whatever the package's
// bytes: sheets, cells with their texts, comments and links, the copies of
// repeated cells, pictures and defined names. A 42 KB package can name one
// 30 MB shared string from two thousand cells, or a million empty sheets;
// past the budget the file is refused as damaged.

#include "platform/core/buildbudget.h"

#include <cstdint>
#include <string>

namespace zor::sheet {

class WorkbookReadBudget {
public:
    static constexpr uint64_t kMaxBytes = uint64_t(64) << 20;
    // A cell's place in its sheet's map, beside its texts.
    static constexpr uint64_t kCellCost = 160;
    // A sheet with its store, its maps and its name's copies.
    static constexpr uint64_t kSheetCost = 4096;

    // packageLabel as ZipReader::Label gives it: "'libro.xlsx'" or "en memoria".
    explicit WorkbookReadBudget(const std::string& packageLabel)
        : budget_(kMaxBytes, "La hoja de cálculo " + packageLabel +
                                 " está dañada: sus hojas, celdas y textos pasan de " + MegabytesText(kMaxBytes) +
                                 ".") {}

    void Sheet(uint64_t nameBytes) { budget_.Spend(kSheetCost + nameBytes); }
    // copies cells holding texts of textBytes together.
    void Cells(uint64_t copies, uint64_t textBytes) {
        const uint64_t each = kCellCost + textBytes;
        if (copies != 0 && each > kMaxBytes / copies) budget_.Spend(kMaxBytes + 1);
        budget_.Spend(copies * each);
    }
    // Texts, pictures and other bytes the model keeps.
    void Bytes(uint64_t bytes) { budget_.Spend(bytes); }

private:
    BuildBudget budget_;
};

}  // namespace zor::sheet
