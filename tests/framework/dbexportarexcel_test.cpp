// The export action on a dataset of the database, from the focused grid:
// the save dialog proposes the table's name in the export folder, a
// cancelled dialog writes nothing, the file replaces an older one and is
// read back by xlrd, the record stays current, the result dialog opens over
// the form; an unknown extension is refused before the file is touched;
// without a focused open dataset the action is not handled; Qt's own save
// dialog answered with the keyboard. On the demo database a dictionary
// title gives the ASCII name and every field, hidden or not, a column.

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "database/zoribdataset.h"
#include "database/zorleedicint.h"
#include "framework/base/dialogosfichero.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "framework/export/dbexportarexcel.h"
#include "framework/export/unitdlgexportresultado.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbquery.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/dmfixture.h"
#include "tests/framework/exportfixture.h"
#include "tests/support/fbfixture.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

#include <QFileDialog>

namespace zor::test {
namespace {

namespace fs = std::filesystem;

std::string Xlrd(const fs::path& file) {
    const CommandResult result = RunCommand("PYTHONIOENCODING=utf-8 " + std::string(ZOR_SYSTEM_PYTHON) + " '" +
                                            ZOR_TEST_SOURCE_DIR + "/../platform/spreadsheet/xlsdump.py' '" +
                                            file.string() + "' 2>&1");
    EXPECT_EQ(result.Status, 0) << result.Output;
    return result.Output;
}

TDlgExportResultado* Resultado() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<TDlgExportResultado*>(widget); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

class DBExportar : public ExportFixtureOn<FbClient> {
protected:
    void SetUp() override {
        ExportFixtureOn<FbClient>::SetUp();
        Execute({"create table CLIENTES (ID integer not null primary key, NOMBRE varchar(40))",
                 "insert into CLIENTES values (1, 'Año señal')", "insert into CLIENTES values (2, 'Núñez')",
                 "insert into CLIENTES values (3, null)"});
        query_.SetDatabase(&database_);
        query_.SetTransaction(&transaction_);
        query_.SetSQL("select ID, NOMBRE from CLIENTES order by ID");
        query_.Open();
        source_.SetDataSet(&query_);
        grid_ = form_->Poner(new grid::TZorDBGrid(form_));
        grid_->SetDataSource(&source_);
        Carpeta().SetExport(dir_.Path().string());
    }
    void TearDown() override {
        delete Resultado();
        ExportFixtureOn<FbClient>::TearDown();
    }

    TempDir dir_;
    FbQuery query_;
    DataSource source_;
    grid::TZorDBGrid* grid_ = nullptr;
};

TEST_F(DBExportar, WritesTheFocusedDatasetAndShowsTheResult) {
    Enfocar(grid_);
    query_.Next();
    prompter_.Queue(std::optional<std::string>());
    EXPECT_TRUE(DBExportarExcel(*principal_));
    ASSERT_EQ(prompter_.Peticiones.size(), 1U);
    const widgets::FileRequest& request = prompter_.Peticiones[0];
    EXPECT_EQ(request.fileName, (dir_ / "CLIENTES.xls").string());
    EXPECT_EQ(request.folder, dir_.Path().string());
    EXPECT_EQ(request.defaultExtension, ".xls");
    EXPECT_EQ(request.filter, "Hoja de cálculo (*.xls *.xlsx *.odf);;Fichero SYLK (*.slk);;"
                              "Comma separated values (*.csv);;Todos los ficheros (*)");
    EXPECT_TRUE(fs::is_empty(dir_.Path()));
    EXPECT_EQ(Resultado(), nullptr);

    const fs::path file = dir_ / "CLIENTES.xls";
    WriteFile(file, "anterior");
    prompter_.Queue(std::optional<std::string>(file.string()));
    EXPECT_TRUE(DBExportarExcel(*principal_));
    EXPECT_EQ(Xlrd(file),
              "sheet Sheet 4 2\n0,0 text ID\n0,1 text NOMBRE\n1,0 number 1.0\n1,1 text Año señal\n"
              "2,0 number 2.0\n2,1 text Núñez\n3,0 number 3.0\n");
    EXPECT_EQ(query_.RecNo(), 2);
    TDlgExportResultado* dialog = Resultado();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->LblMsg->text().toStdString(), "3 registros exportados al fichero " + file.string());
    EXPECT_FALSE(form_->isVisible());
    GrabShot(dialog);
}

TEST_F(DBExportar, AnUnknownExtensionIsRefusedBeforeTheFileIsTouched) {
    Enfocar(grid_);
    const fs::path file = dir_ / "clientes.ods";
    WriteFile(file, "anterior");
    prompter_.Queue(std::optional<std::string>(file.string()));
    try {
        DBExportarExcel(*principal_);
        ADD_FAILURE() << "exported";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "No se puede exportar a un fichero '.ods'. Elija un fichero .xls (hoja de cálculo), .slk (SYLK) o .csv.");
    }
    EXPECT_EQ(ReadFile(file), "anterior");
    EXPECT_EQ(Resultado(), nullptr);
}

TEST_F(DBExportar, WithoutAFocusedOpenDatasetItIsNotHandled) {
    auto* edit = form_->Poner(new QLineEdit(form_));
    Enfocar(edit);
    EXPECT_FALSE(DBExportarExcel(*principal_));
    Enfocar(grid_);
    query_.Close();
    EXPECT_FALSE(DBExportarExcel(*principal_));
    EXPECT_TRUE(prompter_.Asked.empty());
}

TEST_F(DBExportar, TheSaveDialogAddsTheDefaultExtension) {
    TDlgMsgPrompter dialogos;
    Enfocar(grid_);
    DialogScript<QFileDialog> usuario({[](QFileDialog& dialog) {
        auto* nombre = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nombre, nullptr);
        EXPECT_EQ(nombre->text(), "CLIENTES.xls");
        GrabShot(&dialog);
        nombre->setFocus();
        QTest::keyClick(nombre, Qt::Key_A, Qt::ControlModifier);
        Teclear(nombre, "clientes de Núñez");
        QTest::keyClick(nombre, Qt::Key_Return);
    }});
    EXPECT_TRUE(DBExportarExcel(*principal_));
    EXPECT_EQ(usuario.Shown(), 1);
    EXPECT_TRUE(fs::exists(dir_ / "clientes de Núñez.xls"));
    ASSERT_NE(Resultado(), nullptr);
}

// The demo database's batches, with a dictionary title of accents, a
// character beyond them and a "/".
class DBExportarDiccionario : public ExportFixtureOn<DataModule> {};

TEST_F(DBExportarDiccionario, TheTitleGivesTheNameAndEveryFieldItsColumn) {
    Execute("update Z_DIC_TABLAS set DESCRIPCION = 'Año señal/2026 €' where NOMBRE = 'SS_LOTE'");
    Execute("insert into SS_LOTE (CODIGO, NOMBRE) values ('L1', 'Facturas de Núñez')");
    ResetLeeDicIntCache();
    FbDatabase database;
    Connect(database);
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    TZorIBDataSet lotes;
    lotes.SetDatabase(&database);
    lotes.SetTransaction(&transaction);
    lotes.SetSelectSQL("select * from SS_LOTE");
    lotes.Open();
    lotes.FieldByName("NOMBRE").Visible = false;
    DataSource source;
    source.SetDataSet(&lotes);
    auto* grid = form_->Poner(new grid::TZorDBGrid(form_));
    grid->SetDataSource(&source);
    TempDir dir;
    Carpeta().SetExport(dir.Path().string());
    Enfocar(grid);

    const fs::path file = dir / "Ano senal_2026 E2.xls";
    prompter_.Queue(std::optional<std::string>(file.string()));
    EXPECT_TRUE(DBExportarExcel(*principal_));
    EXPECT_EQ(prompter_.Peticiones.at(0).fileName, file.string());
    // The header names every field, the hidden ones too.
    std::string header;
    for (int i = 0; i < lotes.FieldCount(); ++i)
        header += "0," + std::to_string(i) + " text " + lotes.Fields(i).FieldName() + "\n";
    const std::string dump = Xlrd(file);
    EXPECT_EQ(dump.substr(0, dump.find("\n") + 1), "sheet Sheet " + std::to_string(lotes.RecordCount() + 1) + " " +
                                                       std::to_string(lotes.FieldCount()) + "\n");
    EXPECT_NE(dump.find(header), std::string::npos) << dump;
    EXPECT_NE(dump.find("text Facturas de Núñez"), std::string::npos);
    delete Resultado();
    delete grid;
    lotes.Close();
    transaction.Commit();
}

}  // namespace
}  // namespace zor::test
