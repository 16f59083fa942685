// The self-update's write of the newer program: reading a 30 MB stored copy
// from EJECUTABLES, inflating it and saving it (temporary file, fsync,
// rename) with ActualizarFichero, beside a plain zlib inflate of the same
// bytes in memory, and beside that inflate written to a file with fsync, the
// floor of any update that must survive a crash.

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/scratchdatabase.h"
#include "database/actualizarfichero.h"
#include "platform/firebird/fbstatement.h"

namespace {

namespace fs = std::filesystem;

// 31,457,280 bytes, the inflated size. It sizes the output buffers and is the basis of the
// throughput in all three benchmarks.
constexpr std::size_t kProgramSize = 30u << 20;

// Bytes that compress about as a program does: stretches of noise and
// stretches repeated from earlier on.
std::string ProgramLikeBytes() {
    // The fixed seed makes every run store and inflate the same bytes.
    std::mt19937 random(2026);
    std::string bytes;
    bytes.reserve(kProgramSize);
    while (bytes.size() < kProgramSize) {
        // Between 16 and 255 bytes.
        const std::size_t run = 16 + random() % 240;
        // The first 4096 bytes are noise, so there is something to repeat; after that about two
        // runs in three are copies. The limit also keeps the subtraction below from wrapping, as a
        // run is at most 255 bytes.
        if (bytes.size() > 4096 && random() % 3 != 0) {
            const std::size_t from = random() % (bytes.size() - run);
            bytes.append(bytes, from, run);
        } else {
            for (std::size_t i = 0; i < run; ++i) bytes += static_cast<char>(random());
        }
    }
    // The last run can overshoot by up to 254 bytes, which are cut off here.
    bytes.resize(kProgramSize);
    return bytes;
}

struct StoredProgram {
    std::vector<uint8_t> compressed;
    zor::bench::ScratchDatabase scratch{"selfupdate"};
    fs::path folder = fs::temp_directory_path() / ("zorbench-selfupdate-" + std::to_string(::getpid()));

    // Prepares everything the three benchmarks share: the compressed bytes in memory, the same
    // bytes in a table row, and the folder for the written files.
    StoredProgram() {
        const std::string program = ProgramLikeBytes();
        // compress2 takes the buffer's capacity in size and replaces it with the length written,
        // hence the worst-case allocation first and the shrink afterwards.
        uLongf size = compressBound(program.size());
        compressed.resize(size);
        compress2(compressed.data(), &size, reinterpret_cast<const Bytef*>(program.data()),
                  program.size(), Z_DEFAULT_COMPRESSION);
        compressed.resize(size);
        scratch.Run(
            "create table EJECUTABLES (EJEC_NOMBRE varchar(60) not null primary key, "
            "EJEC_VERSION varchar(30), EJEC_FECHA timestamp, EJEC_BINARY blob sub_type 0, "
            "DEPENDE_DE varchar(60), DEPENDE_DE_VERSION varchar(60))");
        scratch.transaction.StartTransaction();
        zor::FbStatement insert(&scratch.database, &scratch.transaction);
        insert.SetSQL("insert into EJECUTABLES (EJEC_NOMBRE, EJEC_VERSION, EJEC_FECHA, EJEC_BINARY) "
                      "values ('ZORVOPDF', '2.1.0.5', current_timestamp, :B)");
        insert.ParamByName("B").SetAsBytes(compressed);
        insert.ExecQuery();
        // The commit ends this transaction, so that a benchmark can start the same object again
        // and find the row.
        scratch.transaction.Commit();
        fs::create_directories(folder);
    }
    ~StoredProgram() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Generating and compressing 30 MB happens once, on the first call. The benchmarks call this
// before their loops, so it is not timed.
StoredProgram& Stored() {
    static StoredProgram stored;
    return stored;
}

void BM_UpdateWriterFromTable(benchmark::State& state) {
    StoredProgram& stored = Stored();
    // One transaction spans all iterations, so starting and committing it is not measured.
    stored.scratch.transaction.StartTransaction();
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts without the file, and the deletion is kept out of the time. On the
        // first pass there may be nothing to remove, which is not an error for fs::remove.
        fs::remove(stored.folder / "zorvopdf");
        state.ResumeTiming();
        benchmark::DoNotOptimize(zor::ActualizarFichero("zorvopdf", "", stored.folder.string(),
                                                        stored.scratch.transaction, false, true));
    }
    stored.scratch.transaction.Commit();
    // Counts inflated bytes, not the compressed ones read from the table, so the three throughputs
    // can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kProgramSize));
}
BENCHMARK(BM_UpdateWriterFromTable)->Unit(benchmark::kMillisecond);

void BM_PlainInflate(benchmark::State& state) {
    const StoredProgram& stored = Stored();
    std::vector<uint8_t> program(kProgramSize);
    for (auto _ : state) {
        // Set again on each pass, because uncompress overwrites it with the length it produced.
        uLongf size = program.size();
        benchmark::DoNotOptimize(
            uncompress(program.data(), &size, stored.compressed.data(), stored.compressed.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kProgramSize));
}
BENCHMARK(BM_PlainInflate)->Unit(benchmark::kMillisecond);

void BM_PlainInflateAndSync(benchmark::State& state) {
    const StoredProgram& stored = Stored();
    std::vector<uint8_t> program(kProgramSize);
    const fs::path file = stored.folder / "plain";
    for (auto _ : state) {
        uLongf size = program.size();
        uncompress(program.data(), &size, stored.compressed.data(), stored.compressed.size());
        // O_TRUNC empties the file of the previous pass, so each one writes the full content
        // again.
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
        // The fsync that follows makes the pass wait for the storage, beyond the copy into the
        // system's cache.
        benchmark::DoNotOptimize(::write(descriptor, program.data(), size));
        ::fsync(descriptor);
        ::close(descriptor);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kProgramSize));
}
BENCHMARK(BM_PlainInflateAndSync)->Unit(benchmark::kMillisecond);

}  // namespace
