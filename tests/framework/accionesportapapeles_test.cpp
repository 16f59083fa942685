// The clipboard and file actions on a form's controls: the hex copy of a
// blob and its one question, the grid's column dialog answered with the
// keyboard, the picture's paste that keeps the picture without one on the
// clipboard, the spreadsheet routines where no field file applies, blobs
// written to files under the extension of their content and read back
// byte for byte, and the memo and edits served as edits.

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/clipboard/accionesportapapeles.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbimage.h"
#include "framework/dialogs/unitdlginput.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/exportfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// Copies by length, so zero bytes inside the content are kept.
std::vector<std::uint8_t> AsVector(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// One record seen through a grid, a picture and an edit on the same data source, plus a memo and a
// line edit tied to no field. The actions are given no control: they work on the one with the
// focus, so each test focuses a control before it runs an action.
class Portapapeles : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        // The order of the fields counts: NOMBRE in second place is the "2" that the column dialog
        // proposes, and OCULTO comes last so that hiding it shifts no other column.
        datos_.GetFieldDefs().Add("CODIGO", FieldType::Integer);
        datos_.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
        datos_.GetFieldDefs().Add("DATOS", FieldType::Blob);
        datos_.GetFieldDefs().Add("FOTO", FieldType::Blob);
        datos_.GetFieldDefs().Add("OCULTO", FieldType::Integer);
        datos_.Open();
        datos_.FieldByName("OCULTO").Visible = false;
        datos_.Append();
        // OCULTO gets no value, so when a copy includes it, it appears as an empty cell.
        datos_.FieldByName("CODIGO").SetAsInteger(7);
        datos_.FieldByName("NOMBRE").SetAsString("Núñez");
        datos_.Post();
        // Hooked up after the first record is posted, so the count leaves that post out.
        datos_.AfterPost = [this](DataSet&) { ++posts_; };
        source_.SetDataSet(&datos_);
        grid_ = form_->Poner(new grid::TZorDBGrid(form_));
        grid_->SetDataSource(&source_);
        imagen_ = form_->Poner(new TZorDBImage(form_));
        imagen_->setMinimumHeight(60);
        imagen_->SetDataSource(&source_);
        imagen_->SetDataField("FOTO");
        edit_ = form_->Poner(new TZorDBEdit(form_));
        edit_->SetDataSource(&source_);
        edit_->SetDataField("NOMBRE");
        memo_ = form_->Poner(new QPlainTextEdit(form_));
        linea_ = form_->Poner(new QLineEdit(form_));
        // The export dialog's proposed file name is built in this folder, which is the test's own
        // temporary one.
        Carpeta().SetExport(dir_.Path().string());
        acciones_ = std::make_unique<TAccionesPortapapeles>(*principal_);
    }
    void PonerBytes(const std::string& bytes) {
        datos_.Edit();
        Blob("DATOS").SetAsBytes(AsVector(bytes));
        datos_.Post();
        // The post just made ran AfterPost as well; back at 0, the count holds only what the
        // actions post.
        posts_ = 0;
    }
    // The cast to a reference throws std::bad_cast if the named field is not a blob.
    BlobField& Blob(const char* name) { return dynamic_cast<BlobField&>(datos_.FieldByName(name)); }
    void EnfocarColumna(const char* name) {
        Enfocar(grid_);
        grid_->SetSelectedIndex(datos_.FieldByName(name).Index());
        // An ASSERT inside a helper returns from the helper only; the calling test is marked as
        // failed but goes on.
        ASSERT_EQ(principal_->GetCampoFoco(), &datos_.FieldByName(name));
    }
    static QString Texto() { return QApplication::clipboard()->text(); }

    TempDir dir_;
    MemoryData datos_;
    DataSource source_;
    int posts_ = 0;
    std::unique_ptr<TAccionesPortapapeles> acciones_;
    grid::TZorDBGrid* grid_ = nullptr;
    TZorDBImage* imagen_ = nullptr;
    TZorDBEdit* edit_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QLineEdit* linea_ = nullptr;
};

TEST_F(Portapapeles, HexCopyOfABlobHasEightyDigitsALine) {
    EnfocarColumna("DATOS");
    std::string cuarenta;
    // Bytes D8 to FF: 40 bytes of two digits each, exactly one full line of 80.
    for (int i = 0; i < 40; ++i) cuarenta += static_cast<char>(0xD8 + i);
    std::string digitos;
    for (int i = 0; i < 40; ++i) digitos += QString::number(0xD8 + i, 16).toUpper().right(2).toStdString();
    // An empty blob gives empty text, a full line gets its break even when nothing follows, and a
    // 41st byte starts a line without a break. That byte, 0A, also shows that the leading zero is
    // kept.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {{"", ""}, {cuarenta, digitos + "\r\n"}, {cuarenta + "\x0A", digitos + "\r\n0A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        PonerBytes(c.bytes);
        // A text to be overwritten: for the empty blob, only its disappearance shows that the copy
        // reached the clipboard.
        QApplication::clipboard()->setText("antes");
        prompter_.Queue(true);
        EXPECT_TRUE(acciones_->Copiar());
        EXPECT_EQ(prompter_.Asked.back(), "MsgSiNo: ¿Copiar en formato HEX?");
        EXPECT_EQ(Texto().toStdString(), c.text);
    }
    // Answered no: the content as text.
    PonerBytes("texto del campo");
    prompter_.Queue(false);
    EXPECT_TRUE(acciones_->Copiar());
    EXPECT_EQ(Texto(), "texto del campo");
    // No answer is left over, so each question that was prepared for was really asked.
    EXPECT_EQ(prompter_.Pending(), 0U);
}

void Cancelar(TDlgInput& dialog) {
    QLineEdit* columna = Descendants<TZorDBEdit>(dialog.PanelCenter).at(0)->Edit();
    QTest::mouseClick(columna, Qt::LeftButton);
    QTest::keyClick(columna, Qt::Key_Escape);
}

TEST_F(Portapapeles, TheGridAsksUpToWhichColumnAndCutChangesNothing) {
    EnfocarColumna("NOMBRE");
    // The steps are used up in order, one for each dialog: "0", "-1" and a cancel for the three
    // copies, then a cancel for the cut.
    DialogScript<TDlgInput> usuario({
        [](TDlgInput& dialog) {
            QLineEdit* columna = Descendants<TZorDBEdit>(dialog.PanelCenter).at(0)->Edit();
            EXPECT_EQ(columna->text(), "2") << "the selected column counted from 1";
            GrabShot(&dialog);
            QTest::mouseClick(columna, Qt::LeftButton);
            QTest::keyClick(columna, Qt::Key_A, Qt::ControlModifier);
            Teclear(columna, "0");
            QTest::keyClick(columna, Qt::Key_Return);
        },
        [](TDlgInput& dialog) {
            QLineEdit* columna = Descendants<TZorDBEdit>(dialog.PanelCenter).at(0)->Edit();
            QTest::mouseClick(columna, Qt::LeftButton);
            QTest::keyClick(columna, Qt::Key_A, Qt::ControlModifier);
            Teclear(columna, "-1");
            QTest::keyClick(columna, Qt::Key_Return);
        },
        Cancelar,
        Cancelar,
    });
    // Blobs are left out of the copy; the hidden field only with -1.
    const char* const copias[] = {"CODIGO\tNOMBRE\t\r\n7\tNúñez\t\r\n",
                                  "CODIGO\tNOMBRE\tOCULTO\t\r\n7\tNúñez\t\t\r\n", "sin copia"};
    // With "0" the visible columns that are not blobs are copied, with "-1" OCULTO joins them, and
    // the cancelled dialog leaves the clipboard as it was. Copiar returns true even then, since
    // the action counts as handled.
    for (const char* copia : copias) {
        EnfocarColumna("NOMBRE");
        QApplication::clipboard()->setText("sin copia");
        EXPECT_TRUE(acciones_->Copiar());
        EXPECT_EQ(Texto(), QString::fromUtf8(copia));
    }

    // A cut on a blob column asks no hex question and leaves the data.
    PonerBytes("datos");
    EnfocarColumna("DATOS");
    QApplication::clipboard()->setText("sin copia");
    EXPECT_TRUE(acciones_->Cortar());
    EXPECT_EQ(usuario.Shown(), 4);
    EXPECT_TRUE(prompter_.Asked.empty());
    EXPECT_EQ(Blob("DATOS").AsBytes(), AsVector("datos"));
    // The record was not left in edit either, so there is no pending change to post or cancel.
    EXPECT_EQ(datos_.State(), DataSetState::Browse);
    EXPECT_EQ(Texto(), "sin copia");
}

TEST_F(Portapapeles, PastingNoPictureKeepsThePictureAndStillPosts) {
    QImage azul(30, 20, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    QApplication::clipboard()->setImage(azul);
    Enfocar(imagen_);
    EXPECT_TRUE(acciones_->Pegar());
    // The paste posts the record itself; the caller has nothing left to save.
    EXPECT_EQ(posts_, 1);
    EXPECT_EQ(imagen_->Imagen().size(), QSize(30, 20));
    EXPECT_FALSE(Blob("FOTO").IsNull());

    // Setting text replaces the image, so the next paste finds no picture on the clipboard.
    QApplication::clipboard()->setText("sin imagen");
    EXPECT_TRUE(acciones_->Pegar());
    EXPECT_EQ(posts_, 2);
    EXPECT_EQ(datos_.State(), DataSetState::Browse);
    EXPECT_EQ(imagen_->Imagen().size(), QSize(30, 20));

    // Copy asks the hex question (the field is a blob); cut never does.
    prompter_.Queue(false);
    EXPECT_TRUE(acciones_->Copiar());
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
    // Removes the copied picture, so the one found after the cut can only come from the cut.
    QApplication::clipboard()->setText("otra cosa");
    EXPECT_TRUE(acciones_->Cortar());
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{"MsgSiNo: ¿Copiar en formato HEX?"}));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(30, 20));
    EXPECT_EQ(imagen_->Imagen().size(), QSize(30, 20)) << "the picture stays";
    // One more than after the two pastes, for the copy and the cut together.
    EXPECT_EQ(posts_, 3);
}

TEST_F(Portapapeles, OrdinaryFieldsGoToTheSpreadsheetRoutines) {
    Enfocar(edit_);
    // The message shows where the import was sent: it names the data module's spreadsheet routine.
    // An exception of another type would not be caught here and would fail the test.
    try {
        acciones_->Importar();
        ADD_FAILURE() << "imported";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.what()), "Función TDMPrincipal.DBImportarExcelExecute no soportada.");
    }
    EnfocarColumna("NOMBRE");
    // An empty optional stands for a cancelled file dialog: the export stops there, and what is
    // checked is the request it made.
    prompter_.Queue(std::optional<std::string>());
    EXPECT_TRUE(acciones_->Exportar());
    ASSERT_EQ(prompter_.Peticiones.size(), 1U);
    EXPECT_EQ(prompter_.Peticiones[0].caption, "Exportar a hoja de cálculo");
    EXPECT_EQ(prompter_.Peticiones[0].fileName, (dir_ / "Clientes.xls").string());
}

TEST_F(Portapapeles, BlobsGoToFilesNamedByTheirContentUnchanged) {
    EnfocarColumna("DATOS");
    // The extension follows from the first bytes, not from the field's name. Content that starts
    // like none of the pictures gets .txt, even with a zero byte inside, and its filter offers
    // pictures and text files alike.
    const struct {
        std::string bytes;
        const char* extension;
        const char* filter;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1A\n\0\xFF", 10), ".png", "Imágenes PNG (*.png);;Todos los ficheros (*)"},
        {"\xFF\xD8\xFF\xE0\0", ".jpg", "Imágenes JPEG (*.jpg *.jpeg);;Todos los ficheros (*)"},
        {"BM\x00\x01", ".bmp", "Mapas de bits (*.bmp);;Todos los ficheros (*)"},
        {std::string("GIF89a\x01\0\x01\0", 10), ".gif", "Imágenes GIF (*.gif);;Todos los ficheros (*)"},
        {std::string("l\xEDnea\r\n\0fin", 10), ".txt",
         "Ficheros gráficos (*.bmp *.jpg *.png *.gif);;Ficheros de texto (*.txt *.log *.dat);;"
         "Todos los ficheros (*)"},
    };
    const fs::path file = dir_ / "campo";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        PonerBytes(c.bytes);
        // The file already exists and is longer than the field: if the export only wrote over its
        // start, the old tail would show up in the comparison.
        WriteFile(file, "un fichero anterior, más largo que el campo");
        prompter_.Queue(std::optional<std::string>(file.string()));
        EXPECT_TRUE(acciones_->Exportar());
        EXPECT_EQ(prompter_.Peticiones.back().defaultExtension, c.extension);
        EXPECT_EQ(prompter_.Peticiones.back().filter, c.filter);
        EXPECT_EQ(ReadFile(file), c.bytes);
    }

    // And back, byte for byte, posted.
    std::string todos;
    // Each byte value once, among them zero, CR, LF and 1A, which a conversion as text could
    // change or stop at.
    for (int i = 0; i < 256; ++i) todos += static_cast<char>(i);
    WriteFile(file, todos);
    prompter_.Queue(std::optional<std::string>(file.string()));
    EXPECT_TRUE(acciones_->Importar());
    // The field still holds the text from the last case, yet .bmp is proposed: an import does not
    // choose the extension by the present content.
    EXPECT_EQ(prompter_.Peticiones.back().defaultExtension, ".bmp");
    EXPECT_EQ(Blob("DATOS").AsBytes(), AsVector(todos));
    // The count was last reset before the final export, so this one post is the import's, and the
    // export added none.
    EXPECT_EQ(posts_, 1);
    // A cancelled dialog changes nothing.
    prompter_.Queue(std::optional<std::string>());
    EXPECT_TRUE(acciones_->Importar());
    EXPECT_EQ(datos_.State(), DataSetState::Browse);
    EXPECT_EQ(posts_, 1);
}

TEST_F(Portapapeles, MemosAndEditsAreServedAsEdits) {
    Enfocar(memo_);
    memo_->setPlainText("primera línea\nsegunda");
    memo_->selectAll();
    // In a memo the cut does remove the text, unlike on the grid and the picture, where it leaves
    // the data alone.
    EXPECT_TRUE(acciones_->Cortar());
    EXPECT_EQ(memo_->toPlainText(), "");
    EXPECT_EQ(Texto(), "primera línea\nsegunda");
    EXPECT_TRUE(acciones_->Pegar());
    EXPECT_EQ(memo_->toPlainText(), "primera línea\nsegunda");

    const fs::path file = dir_ / "notas.txt";
    prompter_.Queue(std::optional<std::string>(file.string()));
    EXPECT_TRUE(acciones_->Exportar());
    EXPECT_EQ(prompter_.Peticiones.back().defaultExtension, ".txt");
    // The file ends with a line break that the memo does not have. The import below keeps such a
    // break, so a text exported and read back can gain one.
    EXPECT_EQ(ReadFile(file), "primera línea\nsegunda\n");
    WriteFile(file, "otra nota\n");
    prompter_.Queue(std::optional<std::string>(file.string()));
    EXPECT_TRUE(acciones_->Importar());
    EXPECT_EQ(memo_->toPlainText(), "otra nota\n");

    // The framework edit copies and lets the key go on; any other edit
    // copies and keeps it.
    Enfocar(edit_);
    edit_->Edit()->selectAll();
    EXPECT_FALSE(acciones_->Copiar());
    EXPECT_EQ(Texto(), "Núñez");
    Enfocar(linea_);
    linea_->setText("suelta");
    // A QLineEdit copies only its selected text, so without this there would be nothing to copy.
    linea_->selectAll();
    EXPECT_TRUE(acciones_->Copiar());
    EXPECT_EQ(Texto(), "suelta");
    // The two file requests are listed in Asked as well, so equal sizes mean that no other
    // question, such as the hex one, was asked.
    EXPECT_TRUE(prompter_.Asked.size() == prompter_.Peticiones.size());
}

}  // namespace
}  // namespace zor::test
