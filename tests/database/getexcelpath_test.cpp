/*
 * Checks a stored program path against the file system: GetExcelPath returns it only when the
 * registry holds it for the machine scope and the file exists, and an empty string otherwise. The
 * tests store a value with RegSetValor, call GetExcelPath, then read the registry again to see
 * that a path without a file was removed by the lookup itself. Registry calls and lookup share one
 * FbTransaction on the fixture's database.
 */
#include "database/getexcelpath.h"

#include <gtest/gtest.h>

#include "database/zorregistry.h"
#include "tests/database/schemafixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

// GetExcelPath takes no key, so this one must match the key it reads; otherwise the paths stored
// here would not be found.
const char* const kKey = "VUDEDIDEROZ\\OPCIONES\\EXPORT";

TEST_F(Schema, GetExcelPathKeepsAnExistingFileAndForgetsAStaleOne) {
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    EXPECT_EQ(GetExcelPath(transaction), "");

    TempDir folder;
    const std::string program = (folder / "soffice").string();
    WriteFile(program, "#!/bin/sh\n");
    RegSetValor(kRegLocalMachine, kKey, "EXCEL_PATH", Variant(program), transaction);
    EXPECT_EQ(GetExcelPath(transaction), program);

    // Stored for another scope only: not this workstation's.
    RegDelValor(kRegLocalMachine, kKey, "EXCEL_PATH", transaction);
    RegSetValor(kRegCurrentUser, kKey, "EXCEL_PATH", Variant(program), transaction);
    EXPECT_EQ(GetExcelPath(transaction), "");

    const std::string gone = (folder / "no-existe").string();
    RegSetValor(kRegLocalMachine, kKey, "EXCEL_PATH", Variant(gone), transaction);
    EXPECT_EQ(GetExcelPath(transaction), "");
    Variant value;
    EXPECT_FALSE(RegGetValor(kRegLocalMachine, kKey, "EXCEL_PATH", value, transaction));
}

TEST_F(Schema, GetExcelPathForgetsAPathNoFileCanHave) {
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    TempDir folder;
    // A name longer than the file system allows: no file, not an error.
    const std::string path = (folder / std::string(300, 'x')).string();
    RegSetValor(kRegLocalMachine, kKey, "EXCEL_PATH", Variant(path), transaction);
    EXPECT_EQ(GetExcelPath(transaction), "");
    Variant value;
    EXPECT_FALSE(RegGetValor(kRegLocalMachine, kKey, "EXCEL_PATH", value, transaction));
}

}  // namespace
}  // namespace zor::test
