#pragma once
// An embedded database made for one benchmark run and dropped at its end,
// with the statements a benchmark needs to set it up.

#include <filesystem>
#include <string>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor::bench {

class ScratchDatabase {
public:
    // tag tells apart the files of several benchmarks run at once.
    explicit ScratchDatabase(const std::string& tag);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // Runs one statement in a committed transaction of its own, as written
    // (no ":name" rewriting, so execute blocks keep their variables).
    void Run(const std::string& sql);
    // Fills a table of the six-column shape (ID, NAME, AMOUNT, STAMP, FLAG,
    // NOTE) with rows made on the server.
    void FillSixColumns(const std::string& table, int rows);

    const std::filesystem::path& File() const { return file_; }

    FbDatabase database;
    FbTransaction transaction;

private:
    std::filesystem::path file_;
};

}  // namespace zor::bench
