// Writing an ods sheet of 1,048,576 rows by 16 columns with 1,000 kept
// frames, against the same sheet without frames. The frames are indexed by
// row, so the writer's check of each row for frames should cost little.

#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/odswriter.h"
#include "platform/spreadsheet/workbook.h"
#include "spreadsheetstore/ptstore.h"
#include "spreadsheetstore/ptstorehooks.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace zor;
using namespace zor::sheet;

// Times the writing of one large generated sheet to a temporary ods file, with or without frames,
// through a shared function. Cell values come from a callback while the writer runs, and the
// frames and their style are put in stores handed to the sheet and the book before the timed loop.
// Both variants pass the same hooks to the writer, so the difference between them is the kept
// frames.
constexpr uint32_t kRows = 1'048'576;
constexpr uint32_t kCols = 16;
constexpr int kFrames = 1000;

void WriteSheet(benchmark::State& state, bool frames) {
    const auto path = std::filesystem::temp_directory_path() / "bench_odsframes.ods";
    TsWorkbook book;
    book.Options = boVirtualMode | boPassThrough;
    TsWorksheet& sheet = book.AddWorksheet("Datos");
    sheet.VirtualRowCount = kRows;
    sheet.VirtualColCount = kCols;
    // Each value depends on its position alone: row 2, column 3 gives 2 x 16 + 3 = 35, and the
    // last cell 16,777,215.
    book.OnWriteCellData = [](const TsWorksheet&, uint32_t row, uint32_t col) {
        return TsCell::OfNumber(double(row) * kCols + col);
    };
    if (frames) {
        auto bookStore = std::make_unique<TPTWBStoreOpenDoc>(&book, &typeid(TsSpreadOpenDocWriter),
                                                             &typeid(TsSpreadOpenDocReader));
        // The frames below name this style in draw:style-name, so the two names must stay equal.
        bookStore->Estilos().push_back({"gr1",
                                        "<style:style style:name=\"gr1\" style:family=\"graphic\">"
                                        "<style:graphic-properties draw:stroke=\"none\"/></style:style>",
                                        1});
        // The move leaves bookStore null, so its styles have to be added before this line.
        book.SetPTStore(std::move(bookStore));
        auto sheetStore = std::make_unique<TPTWSStoreOpenDoc>(&sheet, &typeid(TsSpreadOpenDocWriter),
                                                              &typeid(TsSpreadOpenDocReader));
        // Integer division puts a frame every 1,048 rows: frame 999 lands on row 1,046,952, column
        // 7, inside the sheet.
        for (int i = 0; i < kFrames; ++i)
            sheetStore->AddFrame(int64_t(i) * (kRows / kFrames), i % kCols,
                                 "<draw:frame draw:name=\"F" + std::to_string(i) +
                                     "\" draw:style-name=\"gr1\" svg:width=\"5mm\" svg:height=\"5mm\"/>");
        sheet.SetPTStore(std::move(sheetStore));
    }
    for (auto _ : state) {
        TsSpreadOpenDocWriter writer(book, &PTStoreHooksOpenDoc());
        writer.WriteToFile(path);
    }
    // The rate flag multiplies the rows of one write by the iterations and divides by the elapsed
    // time.
    state.counters["rows/s"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    std::filesystem::remove(path);
}

void BM_WriteWithoutFrames(benchmark::State& state) { WriteSheet(state, false); }
void BM_WriteWith1000Frames(benchmark::State& state) { WriteSheet(state, true); }

// One iteration means a single full write per run, measured in wall-clock time.
BENCHMARK(BM_WriteWithoutFrames)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WriteWith1000Frames)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
