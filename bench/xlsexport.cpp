// Excel 97-2003 export of 65,535 records of 30 mixed fields (the most one
// sheet holds): rows/s and the peak memory the export adds, beside the same
// data through the SYLK writer, the CSV writer, and python3-xlwt writing the
// same values in BIFF8 (its own clock, the values already in memory).
//
// The peak is the resident-set high-water mark during one export above the
// resident set at its start (Linux resets the mark through clear_refs).

#include "database/zorsylk.h"
#include "platform/core/datetime.h"
#include "platform/data/memorydata.h"
#include "platform/dataexport/csvexport.h"
#include "platform/dataexport/xlsexport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace zor;
namespace fs = std::filesystem;

// A BIFF8 sheet has 65,536 rows, and one is left for the headings.
constexpr int kRows = 65535;
constexpr int kGroups = 5;  // six fields each: 30

MemoryData& Data() {
    static MemoryData data;
    if (!data.Active()) {
        for (int g = 0; g < kGroups; ++g) {
            const std::string n = std::to_string(g);
            data.GetFieldDefs().Add("ID" + n, FieldType::Integer);
            data.GetFieldDefs().Add("CLIENTE" + n, FieldType::String, 40);
            data.GetFieldDefs().Add("IMPORTE" + n, FieldType::Float);
            data.GetFieldDefs().Add("FECHA" + n, FieldType::DateTime);
            data.GetFieldDefs().Add("ACTIVO" + n, FieldType::Boolean);
            data.GetFieldDefs().Add("NOTAS" + n, FieldType::String, 60);
        }
        data.Open();
        const TDateTime start = EncodeDate(2024, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            data.Append();
            for (int g = 0; g < kGroups; ++g) {
                // Group g owns fields 6g to 6g+5 in the order they were defined, so the ID of
                // group 2 is field 12.
                data.Fields(6 * g).SetAsInteger(i + g);
                data.Fields(6 * g + 1).SetAsString("Cliente Núñez " + std::to_string((i * 7919 + g) % 5000));
                // The product needs 64 bits: 65,534 * 104,729 is beyond an int. Row 5 of group 1
                // gives 523,646 % 500,000 = 23,646, so 236.46. The script below uses the same
                // formulas, and they must change together.
                data.Fields(6 * g + 2).SetAsFloat(static_cast<double>((i * 104729LL + g) % 500000) / 100);
                data.Fields(6 * g + 3).SetAsDateTime(start + i / 24.0);
                data.Fields(6 * g + 4).SetAsBoolean((i + g) % 2 == 0);
                // Only rows 0, 3, 6 and so on have a note, 21,845 of them; elsewhere the field
                // stays unset, which the script mirrors with None.
                if (i % 3 == 0) data.Fields(6 * g + 5).SetAsString("pedido " + std::to_string(i) + ", revisar €");
            }
            data.Post();
        }
    }
    // Rewinds on every call, whether the rows were just appended or an earlier export moved the
    // cursor.
    data.First();
    return data;
}

// Gives the number after the key in the process status, in kilobytes, or 0 when no line starts
// with it. The key includes its colon; stol then skips the blanks and stops before the unit.
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Writing 5 lowers VmHWM to the current resident set. The temporary stream closes at the end of
// the statement, so the reset has happened before the caller reads anything.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs one export per iteration into the same temporary file, named after the process ID, and
// keeps the largest peak of them all.
template <typename Export>
void Measure(benchmark::State& state, Export&& run) {
    // Fetched before the loop, so building the records is neither timed nor counted in the peak.
    MemoryData& data = Data();
    const fs::path file = fs::temp_directory_path() / ("zor_bench_export_" + std::to_string(getpid()));
    long peakKb = 0;
    for (auto _ : state) {
        // The mark is reset before the starting size is read; otherwise the peak of an earlier
        // export would be charged to this one.
        ResetPeak();
        const long startKb = StatusKb("VmRSS:");
        run(data, file);
        // With 200,000 kB at the start and a mark of 230,000 kB, the export added 30,000 kB, shown
        // as 29.3 MB.
        peakKb = std::max(peakKb, StatusKb("VmHWM:") - startKb);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    // The size is that of the last export, read before the file is removed.
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1024 * 1024);
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove(file);
}

void BM_Xls(benchmark::State& state) {
    Measure(state, [](MemoryData& data, const fs::path& file) { ExportDataSetToXls(data, file); });
}
BENCHMARK(BM_Xls)->Unit(benchmark::kMillisecond);

void BM_Sylk(benchmark::State& state) {
    Measure(state, [](MemoryData& data, const fs::path& file) {
        // The stream is local to the lambda, so it is flushed and closed before Measure reads the
        // peak and the file size.
        std::ofstream out(file, std::ios::binary);
        DataSetToSYLK(data, out, true);
    });
}
BENCHMARK(BM_Sylk)->Unit(benchmark::kMillisecond);

void BM_Csv(benchmark::State& state) {
    Measure(state, [](MemoryData& data, const fs::path& file) {
        std::ofstream out(file, std::ios::binary);
        DataSetToCSV(data, out);
    });
}
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond);

// xlwt builds the same sheet from values already in Python and saves it;
// it reports the seconds of that and the peak memory it added.
const char* kXlwtScript = R"(
import datetime, resource, sys, time, xlwt
rows, groups = int(sys.argv[2]), int(sys.argv[3])
start = datetime.datetime(2024, 1, 1)
values = []
for i in range(rows):
    row = []
    for g in range(groups):
        row += [i + g, "Cliente Núñez %d" % ((i * 7919 + g) % 5000), ((i * 104729 + g) % 500000) / 100,
                start + datetime.timedelta(hours=i), (i + g) % 2 == 0,
                "pedido %d, revisar €" % i if i % 3 == 0 else None]
    values.append(row)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
began = time.perf_counter()
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet")
date = xlwt.easyxf(num_format_str="dd/mm/yyyy hh:mm")
for c in range(groups * 6):
    sheet.write(0, c, "F%d" % c)
for r, row in enumerate(values, 1):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, datetime.datetime):
            sheet.write(r, c, v, date)
        else:
            sheet.write(r, c, v)
book.save(sys.argv[1])
print(time.perf_counter() - began, (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before) / 1024)
)";

// Writes the script to a temporary file, runs it in Python and uses the two numbers it prints. The
// time is the script's own, so starting the interpreter and building the values are left out.
void BM_XlwtPeer(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path();
    const fs::path script = dir / ("zor_bench_xlwt_" + std::to_string(getpid()) + ".py");
    const fs::path file = dir / ("zor_bench_xlwt_" + std::to_string(getpid()) + ".xls");
    // The temporary stream closes here, so the script is complete on disk before Python opens it.
    std::ofstream(script) << kXlwtScript;
    double peakMb = 0;
    for (auto _ : state) {
        const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' " +
                                    std::to_string(kRows) + " " + std::to_string(kGroups);
        std::FILE* pipe = popen(command.c_str(), "r");
        double seconds = 0, mb = 0;
        // The tests run left to right: the pipe must open, both numbers must be read, and pclose
        // then waits for Python and gives its exit status, which must be zero.
        if (!pipe || std::fscanf(pipe, "%lf %lf", &seconds, &mb) != 2 || pclose(pipe) != 0) {
            state.SkipWithError("python3-xlwt did not run (scripts/test installs it)");
            // SkipWithError only marks the run as failed; leaving the loop is up to this code.
            break;
        }
        state.SetIterationTime(seconds);
        peakMb = std::max(peakMb, mb);
    }
    state.counters["peak_MB"] = peakMb;
    // After a failed run there may be no file, and file_size would throw on a missing one.
    if (fs::exists(file)) state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / (1024 * 1024);
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove(script);
    fs::remove(file);
}
// UseManualTime makes the reported time come from SetIterationTime instead of the clock around the
// whole Python process.
BENCHMARK(BM_XlwtPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
