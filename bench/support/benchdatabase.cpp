/*
 * Creates throwaway demo databases for the benchmarks, reached either through the embedded engine
 * or through a server on the loopback interface. Demo makes at most one per kind of access, on
 * first request, and remembers a failure as well. A DemoDatabase owns its folder, connection and
 * open transaction; Connect opens further connections to the same file, and Run executes a
 * statement in a transaction of its own. BareSixColumnFetch reads rows straight through Firebird's
 * client interface, as a baseline without the statement wrapper.
 */
#include "bench/support/benchdatabase.h"

#include <benchmark/benchmark.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <system_error>

#include "database/zorcreatedb.h"
#include "platform/core/cp1252.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbvalues.h"

namespace zor::bench {

namespace {

namespace fs = std::filesystem;

// Called only for loopback access, so embedded runs work without the variable. An empty value is
// refused like a missing one.
std::string ServerPassword() {
    const char* password = std::getenv("ZOR_FB_PASSWORD");
    if (password == nullptr || *password == 0)
        throw std::runtime_error("ZOR_FB_PASSWORD is not set: start the loopback server first");
    return password;
}

// The server runs as user firebird: it must be able to write the folder.
void HandToServer(const fs::path& folder) {
    // Only root can give a folder to another user. Any other user opens it to everybody instead,
    // adding to the permissions already there.
    if (geteuid() == 0) {
        const passwd* account = getpwnam("firebird");
        if (account == nullptr || chown(folder.c_str(), account->pw_uid, account->pw_gid) != 0)
            throw std::runtime_error("cannot hand " + folder.string() + " to user firebird");
        return;
    }
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
}

void AddLogin(FbDatabase& database, Access access) {
    database.SetLoginPrompt(false);
    database.AddParam("user_name=SYSDBA");
    if (access == Access::Loopback) database.AddParam("password=" + ServerPassword());
    database.AddParam("lc_ctype=WIN1252");
}

}  // namespace

// Maps a benchmark's numeric argument: 0 is embedded, any other value loopback.
Access AccessOf(std::int64_t argument) {
    return argument == 0 ? Access::Embedded : Access::Loopback;
}

const char* AccessName(Access access) {
    return access == Access::Embedded ? "embedded" : "loopback";
}

// The process id and the access name in the folder keep parallel runs, and the two kinds of one
// run, apart.
DemoDatabase::DemoDatabase(Access access)
    : access(access),
      folder_(fs::temp_directory_path() / ("zorbench-demo-" + std::to_string(getpid()) + "-" +
                                           AccessName(access))) {
    fs::create_directories(folder_);
    const fs::path file = folder_ / "demo.fdb";
    connection_ = access == Access::Loopback ? "localhost/3050:" + file.string() : file.string();
    // Must come before the creation, since it is the server's process that writes the file there.
    if (access == Access::Loopback) HandToServer(folder_);
    CreateZorDatabase(connection_,
                      {"SYSDBA", access == Access::Loopback ? ServerPassword() : std::string()},
                      true);
    Connect(database);
    transaction.SetDefaultDatabase(&database);
    // Read committed lets this long-lived transaction see what Run commits later; nowait makes a
    // lock conflict fail at once instead of blocking the benchmark.
    for (const char* param : {"read_committed", "rec_version", "nowait"})
        transaction.Params().Add(param);
    transaction.StartTransaction();
}

// The database is dropped while still connected, and only then is the folder deleted. No exception
// may leave the destructor.
DemoDatabase::~DemoDatabase() {
    try {
        if (transaction.Active()) transaction.Commit();
        database.DropDatabase();
    } catch (...) {
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void DemoDatabase::Connect(FbDatabase& other) const {
    other.SetDatabaseName(connection_);
    AddLogin(other, access);
    other.Open();
}

// Has committed by the time it returns, so the shared transaction can see the result without being
// restarted.
void DemoDatabase::Run(const std::string& sql) {
    FbTransaction own;
    own.SetDefaultDatabase(&database);
    own.StartTransaction();
    FbStatement statement(&database, &own);
    statement.SetParamCheck(false);
    statement.SetSQL(sql);
    statement.ExecQuery();
    statement.Close();
    own.Commit();
}

// The static map owns the databases until the program ends; callers must not delete the pointer.
// On failure it returns null and fills error, which a success leaves untouched.
DemoDatabase* Demo(Access access, std::string& error) {
    static std::map<Access, std::unique_ptr<DemoDatabase>> made;
    static std::map<Access, std::string> failed;
    if (auto found = made.find(access); found != made.end()) return found->second.get();
    if (auto found = failed.find(access); found != failed.end()) {
        error = found->second;
        return nullptr;
    }
    try {
        return made.emplace(access, std::make_unique<DemoDatabase>(access)).first->second.get();
    } catch (const std::exception& problem) {
        // Stored as well as returned, so later requests get the same message without a second
        // attempt.
        error = failed[access] = std::string(AccessName(access)) + ": " + problem.what();
        return nullptr;
    }
}

// The select must yield six columns in this order: 32-bit integer, varchar, 64-bit number of scale
// 2, timestamp, char, varchar. The values are decoded by position without checking their types.
// Returns the number of rows.
std::int64_t BareSixColumnFetch(FbDatabase& database, FbTransaction& transaction,
                                const std::string& select) {
    Firebird::ThrowStatusWrapper& status = fb::Status();
    Firebird::IStatement* statement =
        database.Attachment()->prepare(&status, transaction.Handle(), 0, select.c_str(),
                                       SQL_DIALECT_V6,
                                       Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<unsigned char> row(meta->getMessageLength(&status));
    unsigned offsets[6];
    unsigned nulls[6];
    // The offsets hold for every row, so they are read once, before the loop.
    for (unsigned i = 0; i < 6; ++i) {
        offsets[i] = meta->getOffset(&status, i);
        nulls[i] = meta->getNullOffset(&status, i);
    }
    // A char column carries no length in the row, so its size in bytes comes from the metadata.
    const unsigned charLength = meta->getLength(&status, 4);
    // A varchar is a two-byte length followed by that many bytes. memcpy reads it whatever its
    // alignment.
    const auto varying = [&](const unsigned char* data) {
        std::uint16_t length = 0;
        std::memcpy(&length, data, sizeof length);
        return Cp1252ToUtf8(
            std::string_view(reinterpret_cast<const char*>(data + sizeof length), length));
    };
    std::int64_t rows = 0;
    Firebird::IResultSet* cursor =
        statement->openCursor(&status, transaction.Handle(), nullptr, nullptr, meta, 0);
    while (cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK) {
        const unsigned char* data = row.data();
        // Reads the null flags for their cost only; the values are decoded either way.
        for (unsigned i = 0; i < 6; ++i) {
            std::int16_t null = 0;
            std::memcpy(&null, data + nulls[i], sizeof null);
            benchmark::DoNotOptimize(null);
        }
        std::int32_t id = 0;
        std::memcpy(&id, data + offsets[0], sizeof id);
        benchmark::DoNotOptimize(id);
        benchmark::DoNotOptimize(varying(data + offsets[1]));
        std::int64_t amount = 0;  // scale 2, held as a currency (scale 4)
        std::memcpy(&amount, data + offsets[2], sizeof amount);
        // 12.34 arrives as 1234 and becomes 123400.
        benchmark::DoNotOptimize(amount * 100);
        ISC_TIMESTAMP stamp{};
        std::memcpy(&stamp, data + offsets[3], sizeof stamp);
        benchmark::DoNotOptimize(fb::DecodeServerDate(stamp.timestamp_date) +
                                 fb::DecodeServerTime(stamp.timestamp_time));
        // The server pads char values with blanks, which are cut before the conversion; an
        // all-blank value becomes empty.
        std::string_view flag(reinterpret_cast<const char*>(data + offsets[4]), charLength);
        while (!flag.empty() && flag.back() == ' ') flag.remove_suffix(1);
        benchmark::DoNotOptimize(Cp1252ToUtf8(flag));
        benchmark::DoNotOptimize(varying(data + offsets[5]));
        ++rows;
    }
    // The cursor is closed before the statement it came from is freed.
    cursor->close(&status);
    meta->release();
    statement->free(&status);
    return rows;
}

}  // namespace zor::bench
