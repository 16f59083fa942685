#pragma once

// The body of the xlsx and ods reader targets: a package whose parts the
// fuzzer chooses (packageinput.h), read from memory with the pass-through store as the
// program reads a workbook with charts. Either the reader refuses it with one
// of the system's errors, or the workbook is written again and read back
// with the same sheets and the same number of values on each.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "fuzz/support/packageinput.h"
#include "platform/core/exception.h"
#include "platform/spreadsheet/workbook.h"

namespace zor::fuzz {

template <class Reader, class Writer, class Hooks>
int WorkbookRoundTrip(const std::uint8_t* data, std::size_t size, const std::string& extension, Hooks* hooks) {
    using namespace zor::sheet;
    if (size == 0) return 0;
    const auto out = WorkFolder() / ("out" + extension);
    std::optional<std::string> package = PackageBytes(SplitParts(data + 1, size - 1), (data[0] & 1) != 0);
    if (!package) return 0;
    TsWorkbook book;
    book.Options = boPassThrough;
    try {
        Reader(book, hooks).ReadFromMemory(std::move(*package));
    } catch (const zor::Exception&) {
        return 0;
    }
    Writer(book, hooks).WriteToFile(out);
    TsWorkbook again;
    again.Options = boPassThrough;
    Reader(again, hooks).ReadFromFile(out);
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

}  // namespace zor::fuzz
