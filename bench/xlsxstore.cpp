// Reading a 100 MB xlsx package with 500 media parts through the
// pass-through store, its parts kept in memory against temporary files:
// time and the reading process's peak memory. Beside it, the package's raw
// throughput (unzip -t) and openpyxl loading and saving it (which drops the
// chart and pictures the store keeps).

#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/zippackage.h"
#include "spreadsheetstore/ptstorehooks.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace zor;
using namespace zor::sheet;
namespace fs = std::filesystem;

// 500 parts of 204,800 bytes make 102,400,000 bytes, nearly all of the package.
constexpr int kMedia = 500;
constexpr size_t kMediaSize = 200 * 1024;

// Builds the package at the first call and returns the same path afterwards. The relationships
// chain the parts together: the root one leads to the workbook, whose rId1 leads to the sheet, so
// these names and IDs must agree.
const fs::path& Package() {
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() / "bench_xlsxstore.xlsx";
        const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
        // Ends in a slash so that a relationship type can be appended; the workbook's r namespace
        // is the same text with that slash cut off.
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        ZipWriter zip(file);
        std::string types = header + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                     "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                                     "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                                     "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                                     "</Types>";
        zip.AddBytes("[Content_Types].xml", types);
        zip.AddBytes("_rels/.rels", header + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                             "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        zip.AddBytes("xl/workbook.xml", header + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                                 "xmlns:r=\"" + rel.substr(0, rel.size() - 1) + "\"><sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        zip.AddBytes("xl/_rels/workbook.xml.rels", header + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                                            "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
        std::string rows;
        // Row 7 becomes a row with the single cell A7 holding 7.
        for (int r = 1; r <= 1000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c></row>";
        zip.AddBytes("xl/worksheets/sheet1.xml", header + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows + "</sheetData></worksheet>");
        // The fixed seed gives the same bytes in every run, and random bytes hardly compress, so
        // the package keeps its size.
        std::mt19937_64 random(42);
        for (int i = 0; i < kMedia; ++i) {
            std::string bytes(kMediaSize, '\0');
            // Fills eight bytes at a time; 204,800 is a multiple of 8, so no zero tail is left.
            // Another size could leave up to seven zero bytes.
            for (size_t b = 0; b + 8 <= bytes.size(); b += 8) {
                const uint64_t value = random();
                std::memcpy(bytes.data() + b, &value, 8);
            }
            zip.AddBytes("xl/media/image" + std::to_string(i + 1) + ".png", std::move(bytes), false);
        }
        // A zip's directory is at its end, so the package is readable only once it is closed.
        zip.Close();
        // atexit takes a plain function, so the lambda captures nothing and builds the path again;
        // it must match the name above.
        std::atexit([] { std::error_code ignored; fs::remove(fs::temp_directory_path() / "bench_xlsxstore.xlsx", ignored); });
        return file;
    }();
    return path;
}

// Runs the work in a child process and gives its peak resident memory in
// bytes, so each variant's peak is its own.
double PeakOfChild(void (*work)()) {
    // The child sends its peak through this pipe: end 0 reads, end 1 writes. A failure gives a
    // negative result, -1 without a pipe and -1024 when no number arrives.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The mark is read after the work has returned and freed its workbook, which is fine
        // because VmHWM keeps the highest value reached. It also includes the pages the child
        // shares with its parent from the fork.
        work();
        std::ifstream status("/proc/self/status");
        std::string line;
        long kilobytes = 0;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0) kilobytes = std::strtol(line.c_str() + 6, nullptr, 10);
        if (write(pipeEnds[1], &kilobytes, sizeof kilobytes) != sizeof kilobytes) _exit(1);
        // _exit skips the exit handlers; a normal exit would run the one that deletes the package,
        // and the next iteration would find no file.
        _exit(0);
    }
    // The parent must close its own write end, or the read below would wait forever if the child
    // died without writing.
    close(pipeEnds[1]);
    long kilobytes = 0;
    if (read(pipeEnds[0], &kilobytes, sizeof kilobytes) != sizeof kilobytes) kilobytes = -1;
    close(pipeEnds[0]);
    int status = 0;
    // Reaps the child so that no zombie stays behind; failure is judged by the short read, not by
    // this status.
    waitpid(child, &status, 0);
    return double(kilobytes) * 1024;
}

// The options are a template argument because PeakOfChild takes a plain function pointer, which
// cannot carry a value.
template <uint32_t Options>
void ReadWithStore() {
    TsWorkbook book;
    book.Options = boPassThrough | Options;
    TsSpreadOOXMLReader(book, &PTStoreHooksOOXML()).ReadFromFile(Package());
    benchmark::DoNotOptimize(book.PTStore());
}

template <uint32_t Options>
void BM_ReadKeepingParts(benchmark::State& state) {
    // Builds the package in the parent before any fork. Otherwise each child would build its own,
    // adding that work to the time and the peak.
    Package();
    double peak = 0;
    for (auto _ : state) peak = PeakOfChild(&ReadWithStore<Options>);
    state.counters["peak_bytes"] = peak;
    // This counter is multiplied by the iterations and divided by the time: 100 MB read 3 times in
    // 1.5 s shows as 200 MB/s.
    state.counters["bytes/s"] = benchmark::Counter(double(fs::file_size(Package())), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_UnzipTest(benchmark::State& state) {
    const std::string command = "unzip -tqq '" + Package().string() + "' >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip -t failed");
    state.counters["bytes/s"] = benchmark::Counter(double(fs::file_size(Package())), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OpenpyxlLoadSave(benchmark::State& state) {
    const fs::path copy = fs::temp_directory_path() / "bench_xlsxstore_openpyxl.xlsx";
    // The newline inside the double quotes reaches Python as a line break between its two
    // statements. The package is argv[1] and the copy argv[2].
    const std::string command = "/usr/bin/python3 -c \"import sys, openpyxl\nopenpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])\" '" +
                                Package().string() + "' '" + copy.string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("openpyxl failed");
    // Removing a file that does not exist is no error, so this also holds after a failed run.
    fs::remove(copy);
}

// The work happens in a child process, so these benchmarks report wall time; the CPU time of this
// process would miss it.
BENCHMARK(BM_ReadKeepingParts<boFileStream>)->Name("BM_ReadKeepingParts/file")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadKeepingParts<boBufStream>)->Name("BM_ReadKeepingParts/buffered")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadKeepingParts<0>)->Name("BM_ReadKeepingParts/memory")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_UnzipTest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenpyxlLoadSave)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
