#include <algorithm>
#include <vector>

#include "platform/report/reportexports.h"

namespace zor::report {
namespace {

bool Exported(BandType band) {
    return band == BandType::MasterHeader || band == BandType::MasterData || band == BandType::ColumnHeader;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

void WriteLine(std::vector<const PreparedObject*>& cells, std::string& out) {
    if (cells.empty()) return;
    std::stable_sort(cells.begin(), cells.end(), [](const PreparedObject* a, const PreparedObject* b) {
        return a->x != b->x ? a->x < b->x : a->y < b->y;
    });
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        out += Quoted(cells[i]->text);
    }
    out += '\n';
    cells.clear();
}

}  // namespace

bool IsExportCell(const PreparedObject& object) {
    switch (object.kind) {
        case ObjectKind::Memo:
        case ObjectKind::Barcode:
        case ObjectKind::Shape:
        case ObjectKind::CheckBox: return true;
        default: return false;
    }
}

std::string ExportCsv(const PreparedReport& report) {
    std::string out;
    std::vector<const PreparedObject*> cells;
    int bandPrint = -1;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedObject& object : page.objects) {
            if (!Exported(object.band)) continue;
            if (!IsExportCell(object)) continue;
            if (object.bandPrint != bandPrint) WriteLine(cells, out);
            bandPrint = object.bandPrint;
            cells.push_back(&object);
        }
    }
    WriteLine(cells, out);
    return out;
}

}  // namespace zor::report
