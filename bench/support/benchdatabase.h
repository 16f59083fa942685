#pragma once
// What the benchmarks that compare the program's paths with bare ones share:
// the demo company database (schema, seed and demo rows), reached through
// the embedded engine or the loopback server, and a bare fetch over the OO
// API that decodes the same values the layer decodes.
//
// The loopback benchmarks need the server on 127.0.0.1 and its SYSDBA
// password in ZOR_FB_PASSWORD (start it as the README says); without them
// they report an error instead of a time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor::bench {

enum class Access { Embedded, Loopback };

// The access a benchmark argument names: 0 embedded, 1 loopback.
Access AccessOf(std::int64_t argument);
const char* AccessName(Access access);

class DemoDatabase {
public:
    explicit DemoDatabase(Access access);
    ~DemoDatabase();
    DemoDatabase(const DemoDatabase&) = delete;
    DemoDatabase& operator=(const DemoDatabase&) = delete;

    // Another connection to it, with the same parameters.
    void Connect(FbDatabase& other) const;
    // Runs one statement in a committed transaction of its own, as written.
    void Run(const std::string& sql);
    // The text a client attaches with.
    const std::string& ConnectionString() const { return connection_; }

    Access access;
    FbDatabase database;
    // Read committed, as the forms' transactions; started.
    FbTransaction transaction;

private:
    std::filesystem::path folder_;
    std::string connection_;
};

// The demo database of that access, made at first use and dropped at exit;
// null (and the reason in `error`) when it cannot be made.
DemoDatabase* Demo(Access access, std::string& error);

// Fetches every row of a select of the six-column shape (ID integer, NAME
// varchar, AMOUNT numeric(15,2), STAMP timestamp, FLAG char, NOTE varchar)
// straight from the OO API, decoding each value as the layer does: texts
// from WIN1252 to UTF-8 (CHAR trimmed), the amount to a currency, the
// timestamp to a date-time. Returns the rows read.
std::int64_t BareSixColumnFetch(FbDatabase& database, FbTransaction& transaction,
                                const std::string& select);

}  // namespace zor::bench
