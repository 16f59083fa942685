// ods packages whose parts the fuzzer chooses (support/packageinput.h),
// read with the pass-through store as the program reads a workbook with
// charts: either the reader refuses the package with one of the system's
// errors, or it reads, writes the workbook again and reads back what it
// wrote, with the same sheets and the same number of
// values on each.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exception.h"
#include "packageinput.h"
#include "ptstorehooks.h"
#include "workbook.h"
#include "odsreader.h"
#include "odswriter.h"

using namespace zor::sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto in = zor::fuzz::WorkFolder() / "in.ods";
    const auto out = zor::fuzz::WorkFolder() / "out.ods";
    if (!zor::fuzz::WritePackage(in, zor::fuzz::SplitParts(data + 1, size - 1), (data[0] & 1) != 0)) return 0;
    TsWorkbook book;
    book.Options = boPassThrough;
    try {
        TsSpreadOpenDocReader(book, &zor::PTStoreHooksOpenDoc()).ReadFromFile(in);
    } catch (const zor::Exception&) {
        return 0;
    }
    TsSpreadOpenDocWriter(book, &zor::PTStoreHooksOpenDoc()).WriteToFile(out);
    TsWorkbook again;
    again.Options = boPassThrough;
    TsSpreadOpenDocReader(again, &zor::PTStoreHooksOpenDoc()).ReadFromFile(out);
    if (again.GetWorksheetCount() != book.GetWorksheetCount()) std::abort();
    const auto values = [](const TsWorksheet& sheet) {
        std::size_t count = 0;
        for (const auto& [position, cell] : sheet.Cells()) count += cell.Type != TsCellType::Blank;
        return count;
    };
    for (std::size_t index = 0; index < book.GetWorksheetCount(); ++index)
        if (values(again.GetWorksheetByIndex(index)) != values(book.GetWorksheetByIndex(index))) std::abort();
    return 0;
}
