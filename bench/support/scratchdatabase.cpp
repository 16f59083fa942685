/*
 * Creates an embedded database file in the temporary folder and drops it when the object dies. Run
 * starts and commits the public transaction itself, so callers leave it inactive beforehand, and
 * FillSixColumns sends one execute block through Run.
 */
#include "bench/support/scratchdatabase.h"

#include <unistd.h>

#include <system_error>

#include "platform/firebird/fbstatement.h"

namespace zor::bench {

ScratchDatabase::ScratchDatabase(const std::string& tag)
    : file_(std::filesystem::temp_directory_path() /
            ("zorbench-" + tag + "-" + std::to_string(getpid()) + ".fdb")) {
    database.SetDatabaseName(file_.string());
    database.SetLoginPrompt(false);
    database.AddParam("user_name=SYSDBA");
    database.AddParam("lc_ctype=WIN1252");
    database.CreateDatabase();
    transaction.SetDefaultDatabase(&database);
}

ScratchDatabase::~ScratchDatabase() {
    // A destructor must not throw, so a failed commit or drop is swallowed and the file is still
    // removed below.
    try {
        if (transaction.Active()) transaction.Commit();
        database.DropDatabase();
    } catch (...) {
    }
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void ScratchDatabase::Run(const std::string& sql) {
    transaction.StartTransaction();
    FbStatement statement(&database, &transaction);
    statement.SetParamCheck(false);
    statement.SetSQL(sql);
    statement.ExecQuery();
    transaction.Commit();
}

void ScratchDatabase::FillSixColumns(const std::string& table, int rows) {
    // Row 1 is named Cliente 919, as 7919 mod 1000 is 919.
    Run("execute block as declare i integer = 0; begin while (i < " + std::to_string(rows) +
        ") do begin insert into " + table +
        " values (:i, 'Cliente ' || mod(:i * 7919, 1000), :i / 4.0, "
        "dateadd(:i second to timestamp '2026-01-01 00:00:00'), 'S', 'Año ' || :i); i = i + 1; "
        "end end");
}

}  // namespace zor::bench
