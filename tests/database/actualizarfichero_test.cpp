// The update writer against the company database's table EJECUTABLES and
// real folders: by date, by version, from a source folder, dependents, and
// failures that must leave the old file as it was.

#include "database/actualizarfichero.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "tests/database/schemafixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// compressBound gives the worst-case size; compress2 then puts the real length in size, and the
// resize trims the unused tail.
std::vector<uint8_t> Compress(const std::string& content) {
    uLongf size = compressBound(content.size());
    std::vector<uint8_t> bytes(size);
    EXPECT_EQ(compress2(bytes.data(), &size, reinterpret_cast<const Bytef*>(content.data()),
                        content.size(), Z_BEST_COMPRESSION),
              Z_OK);
    bytes.resize(size);
    return bytes;
}

// A program file's bytes with the version marker our executables carry.
std::string Program(const std::string& version, const std::string& body) {
    // The literals are split because a hex escape takes in every hex digit that follows: E and F
    // would otherwise be read as part of \x7f and \x01. The marker stands between two copies of
    // body, and a NUL ends the version.
    return std::string(
               "\x7f"
               "ELF") +
           body +
           std::string(
               "\x01"
               "FILEVERSION=") +
           version + std::string(1, '\0') + body;
}

// Each test stores its rows in one open transaction and passes that same transaction to the
// writer, so the rows are seen without a commit. Source and target are separate folders, which
// lets a test tell a copy from the table from a copy from the folder.
class UpdateWriter : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
    }
    void TearDown() override {
        // The rollback discards the rows the test stored, so the next test does not meet them.
        if (transaction.Active()) transaction.Rollback();
    }

    void Store(const std::string& name, const std::vector<uint8_t>& bytes, TDateTime date,
               const std::string& version = "", const std::string& dependsOn = "") {
        FbStatement insert(&database_, &transaction);
        insert.SetSQL(
            "insert into EJECUTABLES (EJEC_NOMBRE, EJEC_VERSION, EJEC_FECHA, EJEC_BINARY, "
            "DEPENDE_DE) "
            "values (:N, :V, :F, :B, :D)");
        insert.ParamByName("N").SetAsString(name);
        // An empty version or parent is stored as NULL, not as an empty string. Rows without a
        // version are the ones the tests use for the comparison by date.
        if (version.empty())
            insert.ParamByName("V").Clear();
        else
            insert.ParamByName("V").SetAsString(version);
        insert.ParamByName("F").SetAsDateTime(date);
        insert.ParamByName("B").SetAsBytes(bytes);
        if (dependsOn.empty())
            insert.ParamByName("D").Clear();
        else
            insert.ParamByName("D").SetAsString(dependsOn);
        insert.ExecQuery();
    }

    // The results the tests rely on are 1 for a file written, 0 for one already current and -1 for
    // one found neither in the table nor in the source folder.
    int Update(const std::string& name, bool skipTable = false, bool skipDependents = false) {
        return ActualizarFichero(name, source.Path().string(), target.Path().string(), transaction,
                                 skipTable, skipDependents);
    }

    // Directory order is unspecified, hence the sort. As the whole folder is listed, comparing
    // with the exact names also catches a temporary file left behind.
    std::vector<std::string> TargetFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(target.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::time_t Seconds(const fs::path& file) {
        return std::chrono::system_clock::to_time_t(
            std::chrono::file_clock::to_sys(fs::last_write_time(file)));
    }
    // Treats the date as local wall-clock time. tm counts years from 1900 and months from 0, so 14
    // March 2026 becomes 126 and 2; tm_isdst at -1 lets mktime work out whether summer time
    // applies.
    static std::time_t SecondsOf(TDateTime date) {
        std::tm local{};
        const DateParts day = DecodeDate(date);
        const TimeParts time = DecodeTime(date);
        local.tm_year = day.year - 1900;
        local.tm_mon = day.month - 1;
        local.tm_mday = day.day;
        local.tm_hour = time.hour;
        local.tm_min = time.minute;
        local.tm_sec = time.second;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
    static void ShiftDate(const fs::path& file, int seconds) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(seconds));
    }

    FbTransaction transaction;
    TempDir source;
    TempDir target;
    const TDateTime stamp = ComposeDateTime(EncodeDate(2026, 3, 14), EncodeTime(9, 26, 53, 0));
};

TEST_F(UpdateWriter, ByDateWritesAMissingFileAndThenFindsItCurrent) {
    const std::string content = "datos del programa " + std::string(20000, 'x');
    // Stored in capitals and asked for in lower case: the lookup ignores case, and the new file
    // takes the name as asked.
    Store("ZORPRUEBA.BIN", Compress(content), stamp);
    EXPECT_EQ(Update("zorprueba.bin"), 1);
    const fs::path written = target / "zorprueba.bin";
    EXPECT_EQ(ReadFile(written), content);
    EXPECT_EQ(Seconds(written), SecondsOf(stamp));
    EXPECT_NE(fs::status(written).permissions() & fs::perms::owner_exec, fs::perms::none);
    // The file just written is the one compared: no rewrite on every start.
    EXPECT_EQ(Update("zorprueba.bin"), 0);
    // Ten seconds either way count as current, eleven do not.
    ShiftDate(written, 10);
    EXPECT_EQ(Update("ZORPRUEBA.BIN"), 0);
    // The shifts add up: +10, then -20 leaves the file 10 seconds early, and the next -1 makes it
    // 11.
    ShiftDate(written, -20);
    EXPECT_EQ(Update("ZORPRUEBA.BIN"), 0);
    ShiftDate(written, -1);
    EXPECT_EQ(Update("ZORPRUEBA.BIN"), 1);
    EXPECT_EQ(Seconds(written), SecondsOf(stamp));
    // Rewriting the file also sets its modification time to now, away from the stored date.
    WriteFile(written, "viejo");
    EXPECT_EQ(Update("ZORPRUEBA.BIN"), 1);
    EXPECT_EQ(ReadFile(written), content);
    // The later calls asked in capitals, yet the file keeps its lower-case name and has no twin.
    EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"zorprueba.bin"}));
}

TEST_F(UpdateWriter, ByVersionReplacesTheFileWhateverTheCaseOfItsName) {
    WriteFile(target / "ZorApp", Program("1.0.0", "viejo"));
    // Same version but another body and date. The result 0 and the untouched body show that the
    // version alone decides here.
    Store("ZORAPP", Compress(Program("1.0.0", "igual")), stamp, "1.0.0");
    EXPECT_EQ(Update("ZorApp"), 0);
    EXPECT_EQ(ReadFile(target / "ZorApp"), Program("1.0.0", "viejo"));

    FbStatement change(&database_, &transaction);
    change.SetSQL("update EJECUTABLES set EJEC_VERSION = '1.1.0', EJEC_BINARY = :B");
    change.ParamByName("B").SetAsBytes(Compress(Program("1.1.0", "nuevo")));
    change.ExecQuery();
    // The name asked for differs in case from the one on disk. The existing ZorApp must be
    // replaced under its own name, not joined by a second file on a case-sensitive system.
    EXPECT_EQ(Update("zorapp"), 1);
    EXPECT_EQ(ReadFile(target / "ZorApp"), Program("1.1.0", "nuevo"));
    EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"ZorApp"}));
}

TEST_F(UpdateWriter, ACorruptStoredCopyLeavesTheOldFile) {
    const std::string old = Program("", "programa anterior");
    const std::vector<uint8_t> good = Compress(std::string(50000, 'n'));
    // Three kinds of damage: a valid stream cut in half, bytes that are not zlib at all, and an
    // empty value.
    const std::vector<std::vector<uint8_t>> corrupt = {
        std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
        std::vector<uint8_t>{'n', 'o', ' ', 'z', 'l', 'i', 'b'},
        {},
    };
    for (std::size_t index = 0; index < corrupt.size(); ++index) {
        SCOPED_TRACE(index);
        WriteFile(target / "DANADO.BIN", old);
        // Empties the table so that each round finds only its own damaged copy.
        FbStatement clear(&database_, &transaction);
        clear.SetSQL("delete from EJECUTABLES");
        clear.ExecQuery();
        Store("DANADO.BIN", corrupt[index], stamp);
        try {
            Update("DANADO.BIN");
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "La copia guardada del fichero está dañada: DANADO.BIN");
        }
        EXPECT_EQ(ReadFile(target / "DANADO.BIN"), old);
        // The old file must be the only one left, so a partly written new file has to be gone too.
        EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"DANADO.BIN"}));
    }
}

// zlib stream of `size` bytes of `byte`, made a block at a time.
std::vector<uint8_t> CompressedRun(std::size_t size, char byte) {
    // Zeroed fields leave the allocator pointers null, which makes zlib use its own; deflateInit
    // reads them.
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    const std::string block(65536, byte);
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> out(65536);
    for (std::size_t done = 0;;) {
        const std::size_t take = std::min(block.size(), size - done);
        done += take;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
        stream.avail_in = static_cast<uInt>(take);
        // The last block carries Z_FINISH. For 8 << 20 bytes that is the 128th block of 65536; a
        // size of 0 finishes at once with no input.
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output buffer may mean that more is pending, so deflate is called
        // again until it leaves room.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            EXPECT_NE(deflate(&stream, flush), Z_STREAM_ERROR);
            bytes.insert(bytes.end(), out.data(), out.data() + out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&stream);
    return bytes;
}

// The peak resident memory of the process since the last reset, in bytes.
std::size_t PeakResident() {
    // The line gives the value in kB after the six characters of "VmHWM:"; stoull skips the blanks
    // and stops at the unit. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

void ResetPeakResident() {
    // On Linux, writing 5 here lowers the recorded peak to the current resident size. The
    // temporary stream closes at the end of the statement, which is when the write reaches the
    // kernel.
    std::ofstream("/proc/self/clear_refs") << "5";
}

TEST_F(UpdateWriter, AStoredCopyInflatingPastTheLimitIsRefused) {
    const std::string old = Program("", "programa anterior");
    WriteFile(target / "BOMBA.BIN", old);
    // Eight MiB of one repeated byte compress to very little, so the stored size gives no hint;
    // the limit of 1 << 20 has to be applied to the inflated bytes.
    Store("BOMBA.BIN", CompressedRun(8 << 20, '\0'), stamp);
    try {
        ActualizarFichero("BOMBA.BIN", "", target.Path().string(), transaction, false, false,
                          std::uint64_t{1} << 20);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "El fichero BOMBA.BIN guardado en la base de datos pasa de 1 MB descomprimido: "
                  "no se actualiza.");
    }
    EXPECT_EQ(ReadFile(target / "BOMBA.BIN"), old);
    EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"BOMBA.BIN"}));
}

// The stored copy is inflated as it is read, into the new file: a large
// program never sits whole in memory.
TEST_F(UpdateWriter, ALargeProgramIsWrittenInLittleMemory) {
    constexpr std::size_t kSize = std::size_t{256} << 20;
    Store("GRANDE.BIN", CompressedRun(kSize, 'z'), stamp);
    // Reset after the row is stored, so that building and inserting the compressed data does not
    // count. The peak cannot fall between the two readings, which keeps the unsigned difference
    // from wrapping.
    ResetPeakResident();
    const std::size_t before = PeakResident();
    EXPECT_EQ(Update("GRANDE.BIN"), 1);
    const std::size_t growth = PeakResident() - before;
    // The program is 256 MiB, so holding even a quarter of it in memory would fail.
    EXPECT_LT(growth, std::size_t{64} << 20) << growth;
    EXPECT_EQ(fs::file_size(target / "GRANDE.BIN"), kSize);
    std::ifstream written(target / "GRANDE.BIN", std::ios::binary);
    // Checks only the last byte, so the test need not load the whole file.
    written.seekg(static_cast<std::streamoff>(kSize - 1));
    EXPECT_EQ(written.get(), 'z');
    EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"GRANDE.BIN"}));
}

TEST_F(UpdateWriter, AFolderThatCannotBeWrittenRaisesAndWritesNothing) {
    Store("ZORPRUEBA.BIN", Compress("x"), stamp);
    const std::string missing = (target / "no-existe").string();
    // One folder does not exist, the other exists but takes no new files, even from root.
    for (const std::string& folder : {missing, std::string("/proc")}) {
        try {
            ActualizarFichero("zorprueba.bin", "", folder, transaction, false, false);
            ADD_FAILURE() << "no error for " << folder;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(),
                      "NO SE PUEDE ACTUALIZAR EL EJECUTABLE EN LA CARPETA " + folder + ".");
        }
    }
    // Also shows that the missing folder was not created inside target.
    EXPECT_TRUE(TargetFiles().empty());
}

TEST_F(UpdateWriter, FromTheSourceFolderWhenTheTableHasNoRow) {
    EXPECT_EQ(Update("nada.bin"), -1);
    EXPECT_TRUE(TargetFiles().empty());

    WriteFile(source / "copia.bin", "de la carpeta");
    EXPECT_EQ(Update("copia.bin"), 1);
    EXPECT_EQ(ReadFile(target / "copia.bin"), "de la carpeta");
    // The copy just made from the folder counts as current, so it is not made again.
    EXPECT_EQ(Update("copia.bin"), 0);

    // A row the caller tells to skip counts as none.
    Store("SOLOBD.BIN", Compress("de la tabla"), stamp);
    EXPECT_EQ(Update("solobd.bin", true), -1);
    EXPECT_EQ(Update("solobd.bin"), 1);
}

TEST_F(UpdateWriter, DependentsOneLevelDeep) {
    // A name with a quote: the dependents are found by parameter.
    Store("L'APP.BIN", Compress("app"), stamp);
    Store("DEP1.BIN", Compress("dep1"), stamp, "", "L'APP.BIN");
    Store("DEP2.BIN", Compress("dep2"), stamp, "", "L'APP.BIN");
    Store("NIETO.BIN", Compress("nieto"), stamp, "", "DEP1.BIN");
    EXPECT_EQ(Update("l'app.bin"), 1);
    // NIETO.BIN depends on DEP1.BIN, not on the file asked for, and its absence shows that
    // dependents of dependents are not followed.
    EXPECT_EQ(TargetFiles(), (std::vector<std::string>{"DEP1.BIN", "DEP2.BIN", "l'app.bin"}));
    EXPECT_EQ(ReadFile(target / "DEP2.BIN"), "dep2");
    // With dependents skipped, the result is that of the main file alone, which is already
    // current.
    EXPECT_EQ(Update("l'app.bin", false, true), 0);

    // A dependent found nowhere.
    WriteFile(source / "PADRE.BIN", "padre");
    Store("HIJO.BIN", Compress("hijo"), stamp, "", "PADRE.BIN");
    try {
        // Skipping the table holds for the dependent's content too: HIJO.BIN is listed by its row
        // but is not in the source folder. That raises an error naming it, where a missing main
        // file would only return -1.
        Update("PADRE.BIN", true);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Error al actualizar el fichero HIJO.BIN");
    }
}

}  // namespace
}  // namespace zor::test
