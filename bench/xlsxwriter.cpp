// An .xlsx of 100,000 rows of ten cells (five numbers, five texts) written
// through the workbook model and the OOXML writer, and in the same
// iteration by python3-xlsxwriter from the same values already in memory.
// Both are measured in CPU time (the peer by its own process clock), which a
// busy machine disturbs less than the wall clock; "ratio" is the peer's time
// over ours. Where the peer is not installed it is skipped with a message
// and only our writer is measured.

#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxwriter.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zor::sheet;
namespace fs = std::filesystem;

constexpr int kRows = 100000;
constexpr int kColumns = 10;

// The same values as the peer's script below.
void Fill(TsWorksheet& sheet) {
    for (int c = 0; c < kColumns; ++c) sheet.WriteText(0, c, "Campo " + std::to_string(c));
    for (int i = 0; i < kRows; ++i) {
        const auto row = static_cast<uint32_t>(i + 1);
        sheet.WriteNumber(row, 0, i);
        sheet.WriteText(row, 1, "Cliente Núñez " + std::to_string((i * 7919) % 5000));
        sheet.WriteNumber(row, 2, static_cast<double>((i * 104729LL) % 500000) / 100);
        sheet.WriteText(row, 3, "Pedido " + std::to_string(i));
        sheet.WriteNumber(row, 4, 45292 + i / 24);
        sheet.WriteText(row, 5, "Provincia " + std::to_string(i % 52));
        sheet.WriteNumber(row, 6, (i * 31) % 1000);
        sheet.WriteText(row, 7, "Ref-" + std::to_string(i * 3));
        sheet.WriteNumber(row, 8, i % 2);
        sheet.WriteText(row, 9, "Nota de la línea " + std::to_string(i));
    }
}

fs::path ScratchFile(const char* stem, const char* extension) {
    return fs::temp_directory_path() / (std::string(stem) + std::to_string(getpid()) + extension);
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

const char* kXlsxWriterScript = R"(
import sys, time
try:
    import xlsxwriter
except ImportError:
    print("missing")
    sys.exit(0)
rows, columns = int(sys.argv[2]), int(sys.argv[3])
values = [[i, "Cliente Núñez %d" % ((i * 7919) % 5000), ((i * 104729) % 500000) / 100, "Pedido %d" % i,
           45292 + i // 24, "Provincia %d" % (i % 52), (i * 31) % 1000, "Ref-%d" % (i * 3), i % 2,
           "Nota de la línea %d" % i] for i in range(rows)]
began = time.process_time()
book = xlsxwriter.Workbook(sys.argv[1])
sheet = book.add_worksheet("Datos")
for c in range(columns):
    sheet.write_string(0, c, "Campo %d" % c)
for r, row in enumerate(values, 1):
    for c, v in enumerate(row):
        if isinstance(v, str):
            sheet.write_string(r, c, v)
        else:
            sheet.write_number(r, c, v)
book.close()
print(time.process_time() - began)
)";

// The peer's CPU seconds; 0 when python3-xlsxwriter is not installed, -1
// when the script did not run.
double RunPeer(const fs::path& script, const fs::path& file) {
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' " +
                                std::to_string(kRows) + " " + std::to_string(kColumns);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char answer[64] = {};
    const bool read = std::fgets(answer, sizeof answer, pipe) != nullptr;
    if (pclose(pipe) != 0 || !read) return -1;
    if (std::string(answer).rfind("missing", 0) == 0) return 0;
    return std::stod(answer);
}

void BM_OurWriterAndXlsxWriter(benchmark::State& state) {
    const fs::path ours = ScratchFile("zor_bench_xlsx_", ".xlsx");
    const fs::path script = ScratchFile("zor_bench_xlsxwriter_", ".py");
    const fs::path theirs = ScratchFile("zor_bench_xlsxwriter_", ".xlsx");
    std::ofstream(script) << kXlsxWriterScript;
    double ourTotal = 0, peerTotal = 0;
    bool peer = true;
    for (auto _ : state) {
        const double began = ProcessCpuSeconds();
        {
            TsWorkbook book;
            Fill(book.AddWorksheet("Datos"));
            TsSpreadOOXMLWriter(book).WriteToFile(ours);
        }
        const double own = ProcessCpuSeconds() - began;
        state.SetIterationTime(own);
        ourTotal += own;
        if (!peer) continue;
        const double seconds = RunPeer(script, theirs);
        if (seconds < 0) {
            state.SkipWithError("python3 did not run the peer's script");
            break;
        }
        if (seconds == 0) {
            peer = false;
            state.SetLabel("python3-xlsxwriter is not installed: the peer is skipped");
            continue;
        }
        peerTotal += seconds;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ourTotal / iterations;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(ours)) / (1024 * 1024);
    if (peer && peerTotal > 0) {
        state.counters["peer_s"] = peerTotal / iterations;
        state.counters["peer_file_MB"] = static_cast<double>(fs::file_size(theirs)) / (1024 * 1024);
        state.counters["ratio"] = peerTotal / ourTotal;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    for (const fs::path& file : {ours, script, theirs}) fs::remove(file);
}
BENCHMARK(BM_OurWriterAndXlsxWriter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
