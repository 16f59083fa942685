// Stored program copies from anywhere (damaged streams, streams that
// inflate far beyond what they weigh) given to the update writer, against an
// embedded Firebird database made at start. Each update either writes the
// complete program, within the size limit, or raises one of the system's
// errors; then the old file is as it was and no temporary file is left.

#include <stdlib.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/actualizarfichero.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::uint64_t kLimit = std::uint64_t{1} << 20;
const char* const kOld = "programa anterior";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Database {
public:
    Database() {
        char folder[] = "/tmp/fuzz_actualizarfichero_XXXXXX";
        Check(mkdtemp(folder) != nullptr);
        folder_ = folder;
        // Removed at exit, after the engine has shut down: its exit handlers,
        // registered later, run first. The database object itself is never
        // destroyed, since dropping a database from an exit handler calls into
        // a client library that is already going.
        static std::string removed;
        removed = folder_.c_str();
        std::atexit([] { std::filesystem::remove_all(removed); });
        target_ = folder_ / "destino";
        fs::create_directory(target_);
        database_.SetDatabaseName((folder_ / "fuzz.fdb").string());
        database_.SetLoginPrompt(false);
        database_.AddParam("user_name=SYSDBA");
        database_.AddParam("lc_ctype=WIN1252");
        database_.AddParam("set_db_charset=WIN1252");
        database_.CreateDatabase();
        Execute(
            "create table EJECUTABLES (EJEC_NOMBRE varchar(100) not null primary key, "
            "EJEC_VERSION varchar(30), EJEC_FECHA timestamp, EJEC_BINARY blob sub_type 0, "
            "DEPENDE_DE varchar(100))");
        Execute(
            "insert into EJECUTABLES (EJEC_NOMBRE, EJEC_FECHA) values ('PROGRAMA.BIN', "
            "'2020-01-01 10:00:00')");
        transaction_.SetDefaultDatabase(&database_);
    }


    void Update(const std::vector<std::uint8_t>& copy) {
        transaction_.StartTransaction();
        {
            zor::FbStatement store(&database_, &transaction_);
            store.SetSQL("update EJECUTABLES set EJEC_BINARY = :B where EJEC_NOMBRE = 'PROGRAMA.BIN'");
            store.ParamByName("B").SetAsBytes(copy);
            store.ExecQuery();
        }
        const fs::path file = target_ / "PROGRAMA.BIN";
        { std::ofstream(file, std::ios::binary) << kOld; }
        try {
            Check(zor::ActualizarFichero("PROGRAMA.BIN", "", target_.string(), transaction_, false,
                                         true, kLimit) == 1);
            Check(fs::file_size(file) <= kLimit);
        } catch (const zor::Exception&) {
            Check(ReadAll(file) == kOld);
        }
        transaction_.Rollback();
        Check(std::distance(fs::directory_iterator(target_), fs::directory_iterator()) == 1);
    }

private:
    void Execute(const std::string& sql) {
        zor::FbTransaction transaction;
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
        zor::FbStatement statement(&database_, &transaction);
        statement.SetSQL(sql);
        statement.ExecQuery();
        transaction.Commit();
    }

    fs::path folder_;
    fs::path target_;
    zor::FbDatabase database_;
    zor::FbTransaction transaction_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Database& database = *new Database;
    database.Update(std::vector<std::uint8_t>(data, data + size));
    return 0;
}

// The client library and the embedded engine keep their character-set
// converters and login numbers to the end of the process; nothing of ours
// uses those libraries.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: the sanitizer's hook
    return "leak:__gconv_open\nleak:__gconv_lookup_cache\nleak:libtommath.so\nleak:libicuuc.so\n"
           "leak:libicui18n.so\nleak:libEngine12.so\n";
}
