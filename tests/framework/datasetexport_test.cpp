// The spreadsheet export of a dataset as the export action runs it: the
// write by extension with the dataset kept where it was
// (also after a failure), the refusal of an unknown extension before any
// file is touched, and the result dialog's open and move.

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/zorappopt.h"
#include "framework/export/datasetexport.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/dataexport/xlsexport.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

using namespace zor;
using namespace zor::test;
namespace fs = std::filesystem;

namespace {

// Leaves the cursor on the last record added. NOTAS is hidden after Open(), when its field exists,
// so that a format writing only visible fields can be told from one that writes them all.
void Fill(MemoryData& data, int records) {
    data.GetFieldDefs().Add("ID", FieldType::Integer);
    data.GetFieldDefs().Add("NOMBRE", FieldType::String, 20);
    data.GetFieldDefs().Add("NOTAS", FieldType::Memo);
    data.Open();
    data.FieldByName("NOTAS").Visible = false;
    for (int i = 1; i <= records; ++i) {
        data.Append();
        data.Fields(0).SetAsInteger(i);
        data.Fields(1).SetAsString("Cliente " + std::to_string(i));
        data.Post();
    }
}

TEST(ExportDataSetToFile, WritesByExtensionReplacingTheFileAndKeepingTheRecord) {
    TempDir dir;
    MemoryData data;
    Fill(data, 3);
    data.First();
    // The second of three records: a cursor left at either end by the export would be noticed.
    data.Next();
    for (const char* name : {"datos.xls", "datos.slk", "datos.csv"}) {
        SCOPED_TRACE(name);
        const fs::path file = dir / name;
        // The old content stands in the way on purpose. It must be gone afterwards, not appended
        // to or kept in front.
        WriteFile(file, "anterior");
        EXPECT_EQ(ExportDataSetToFile(data, file.string()), 3);
        EXPECT_EQ(data.RecNo(), 2);
        EXPECT_FALSE(data.ControlsDisabled());
        // A null override cursor means that each wait cursor pushed during the export has been
        // popped again.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_NE(ReadFile(file).substr(0, 8), "anterior");
    }
    // A binary workbook begins with the signature of an OLE compound file, so this is no text file
    // under an .xls name.
    EXPECT_EQ(ReadFile(dir / "datos.xls").substr(0, 4), "\xD0\xCF\x11\xE0");
    // SYLK writes the visible fields, the others every field.
    EXPECT_EQ(ReadFile(dir / "datos.csv").substr(0, 16), "ID,NOMBRE,NOTAS\r");
    EXPECT_EQ(ReadFile(dir / "datos.slk").find("NOTAS"), std::string::npos);
    EXPECT_EQ(ExportResultMessage(3, "/e/datos.xls"), "3 registros exportados al fichero /e/datos.xls");
}

TEST(ExportDataSetToFile, AFailedWriteLeavesTheControlsEnabledAndTheCursorReset) {
    TempDir dir;
    MemoryData data;
    Fill(data, 2);
    data.Last();
    data.Edit();
    // 40000 characters are more than the 32767 an Excel cell can hold. The memo is hidden, but the
    // .xls export writes hidden fields too, so the limit is still met.
    data.FieldByName("NOTAS").SetAsString(std::string(40000, 'n'));
    data.Post();
    try {
        ExportDataSetToFile(data, (dir / "largo.xls").string());
        // Only the limit error is caught. Any other exception leaves the test body, and the test
        // fails.
        ADD_FAILURE() << "written";
    } catch (const XlsExportLimitError&) {
    }
    EXPECT_EQ(data.RecNo(), 2);
    EXPECT_FALSE(data.ControlsDisabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // This failure comes from the folder that does not exist: SYLK leaves out the hidden memo, so
    // its length plays no part.
    EXPECT_THROW(ExportDataSetToFile(data, (dir / "no/existe/datos.slk").string()), Exception);
    EXPECT_FALSE(data.ControlsDisabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ExportDataSetToFile, AnUnknownExtensionIsRefusedBeforeTheFileIsDeleted) {
    TempDir dir;
    MemoryData data;
    Fill(data, 1);
    // An unsupported format, a supported one in capitals and no extension at all. The comparison
    // is case-sensitive, so datos.XLS is refused as well.
    for (const char* name : {"datos.ods", "datos.XLS", "datos"}) {
        SCOPED_TRACE(name);
        WriteFile(dir / name, "anterior");
        EXPECT_THROW(ExportDataSetToFile(data, (dir / name).string()), Exception);
        EXPECT_EQ(ReadFile(dir / name), "anterior");
    }
}

// An option tree with its folder options at hand. The reference points into the tree that root
// owns, so root must be declared first and live as long as carpeta is used.
struct Options {
    OptionPtr<TZorAppOpt> root =
        TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "Zorvo", &TZorAppOpt::StaticClass(), ".zcf");
    TZorAppOptCarpeta& carpeta = root->CARPETA();
};

TEST(AbrirEnHojaDeCalculo, StartsTheProgramWithTheFileAsOneArgument) {
    Options options;
    TempDir dir;
    // No program is set yet. The inner catch checks the message and throws again, so that
    // EXPECT_THROW can still check the type.
    EXPECT_THROW(
        try { AbrirEnHojaDeCalculo(options.carpeta, (dir / "a.xls").string()); } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      "Por favor, seleccione el acceso al programa de hoja de cálculo en las opciones del programa.");
            throw;
        },
        Exception);

    // A stand-in for the spreadsheet program: records its arguments.
    const fs::path program = dir / "hoja de calculo";
    // Writes the argument count and then each argument on its own line. The result is written
    // under a temporary name and renamed, so the wait below cannot read a half-written file. It
    // goes to the script's working directory.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$PWD/argv.tmp\" && mv \"$PWD/argv.tmp\" \"$PWD/argv.txt\"\n");
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directories(dir / "mis datos");
    const fs::path file = dir / "mis datos" / "Datos exportados.xls";
    WriteFile(file, "x");
    options.carpeta.AccesoExcel = program.string();
    AbrirEnHojaDeCalculo(options.carpeta, file.string());
    // Expecting the result beside the exported file also checks that the program was started in
    // that file's folder.
    const fs::path argv = dir / "mis datos" / "argv.txt";
    // The program runs on its own after the call returns, so the test polls for its file: 200
    // waits of 50 ms, at most about 10 seconds.
    for (int i = 0; i < 200 && !fs::exists(argv); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The count of 1 proves that the spaces in the folder and file names did not split the path.
    EXPECT_EQ(ReadFile(argv), "1\n" + file.string() + "\n");
}

TEST(MoverFicheroExportado, MovesUpdatesTheExportFolderAndKeepsAFileInItsOwnFolder) {
    Options options;
    TempDir dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    const fs::path file = dir / "a" / "datos.xls";
    WriteFile(file, "exportado");
    options.carpeta.SetExport((dir / "a").string());

    // Its own folder, written either way: nothing happens, the file stays.
    EXPECT_EQ(MoverFicheroExportado(options.carpeta, file.string(), (dir / "a").string()), file.string());
    // b/../a names the same folder as a, so the paths have to be compared by the folder they lead
    // to and not as text.
    EXPECT_EQ(MoverFicheroExportado(options.carpeta, file.string(), (dir / "b" / ".." / "a").string()),
              file.string());
    EXPECT_EQ(ReadFile(file), "exportado");

    // A file of the same name already waits in the target folder. The move replaces it, as the
    // content check shows.
    WriteFile(dir / "b" / "datos.xls", "otro");
    const std::string moved = MoverFicheroExportado(options.carpeta, file.string(), (dir / "b").string());
    EXPECT_EQ(moved, (dir / "b" / "datos.xls").string());
    EXPECT_EQ(ReadFile(moved), "exportado");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(options.carpeta.GetExport(), (dir / "b").string());

    // A failed move has to change nothing: the file stays where it was and the export folder
    // option keeps b.
    try {
        MoverFicheroExportado(options.carpeta, moved, (dir / "no existe").string());
        ADD_FAILURE() << "moved";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "No se puede mover el fichero datos.xls a la carpeta " + (dir / "no existe").string());
    }
    EXPECT_EQ(ReadFile(moved), "exportado");
    EXPECT_EQ(options.carpeta.GetExport(), (dir / "b").string());
}

}  // namespace
