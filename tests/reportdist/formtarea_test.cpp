// The task form on the demo company's database: the images of the e-mail
// body follow the HTML texts when a task is posted (a table of cases), in
// the task row's transaction; an image name taken from the HTML never
// reaches a statement; the documents' grid leaves alone what the document
// form saved; the template questions commit, refresh or roll back.

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "database/zormemorytable.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/imagenesemail.h"
#include "reportdist/sentenciastarea.h"
#include "reportdist/unitformdocumento.h"
#include "reportdist/unitformtarea.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// The batches and their tasks, as the batch form shows them.
class TFormLotesDePrueba : public TFormCabLinDet {
public:
    explicit TFormLotesDePrueba(QWidget* owner) : TFormCabLinDet(owner) {
        Cab.SetSelectSQL("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
        Lin.SetSelectSQL("select COD_LOTE, NRO_LINEA, NOMBRE from SS_TAREA where COD_LOTE = :CODIGO");
    }
};

class FormTarea : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        RegistrarFormTarea();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        RegistrarFormDocumento();
        if (!factory.IsRegistered("TFormLotesDePrueba"))
            factory.Register<TFormLotesDePrueba>("TFormLotesDePrueba",
                                                 {"TFormLotesDePrueba", "TFormCabLinDet", "TFormChild", "TFormBase",
                                                  "TZorFormBase", "TForm"});
        carpeta_ = fs::path(TestHome().toStdString()) / "img";
        fs::create_directories(carpeta_);
    }

    TFormTarea* AbrirTarea(const std::string& lote) {
        auto* form = Abrir<TFormTarea>("TFormTarea", "COD_LOTE=" + lote);
        EXPECT_NE(form, nullptr);
        // The lines follow the header 300 ms after it opened.
        QTest::qWait(700);
        return form;
    }

    // A picture file of the given bytes; its path.
    std::string Fichero(const fs::path& relative, const std::string& bytes) {
        const fs::path path = carpeta_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    static void Escribir(TFormTarea& form, const char* field, const std::string& text) {
        form.Cab.Edit();
        form.Cab.FieldByName(field).SetAsString(text);
        form.Cab.Post();
    }

    // The image rows of a task: line, name and content length (NULL).
    std::vector<Row> Imagenes(const std::string& lote, int tarea = 10000) {
        return Rows("select NRO_LINEA, NOMBRE_FICHERO, octet_length(CONTENIDO) from SS_TAREA_EMAIL_IMAGENES "
                    "where COD_LOTE = '" + lote + "' and NRO_LIN_TAREA = " + std::to_string(tarea) +
                    " order by NRO_LINEA");
    }

    std::vector<std::string> Errores() const {
        std::vector<std::string> errors;
        for (const std::string& asked : prompter_.Asked)
            if (asked.rfind("MsgError: ", 0) == 0) errors.push_back(asked.substr(10));
        return errors;
    }

    fs::path carpeta_;
};

// A small PNG picture with a word on it.
std::string Png(const char* word, Qt::GlobalColor colour) {
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8(word));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string Img(const std::string& src) { return "<p>Hola <img src=\"" + src + "\"></p>"; }

TEST(ImagenesEmail, NamesOfTheReferences) {
    struct Caso {
        const char* que;
        std::string html;
        std::vector<std::string> nombres;
    };
    const std::string largo = "/" + std::string(299, 'd');
    const Caso casos[] = {
        {"a file URL is decoded and loses its scheme", Img("file:///C:/img/a%20b.png"), {"C:/img/a b.png"}},
        {"a plain path stays", Img("/srv/logo.png"), {"/srv/logo.png"}},
        {"web and inline sources are no local images",
         Img("http://x/a.png") + Img("HTTPS://x/b.png") + Img("data:image/png;base64,AAAA") + Img("httpsx.png"),
         {}},
        {"a long reference keeps its last 254 characters", Img(largo), {largo.substr(300 - 254)}},
        {"in order of appearance", Img("b.png") + Img("a.png"), {"b.png", "a.png"}},
    };
    for (const Caso& caso : casos) {
        std::vector<std::string> nombres;
        for (const std::string& reference : ImagenesReferenciadas(caso.html))
            nombres.push_back(NombreImagenEmail(reference));
        EXPECT_EQ(nombres, caso.nombres) << caso.que;
    }
    // Characters, not bytes: a name of accented letters is cut between them.
    const std::string acentos = "/" + [] {
        std::string text;
        for (int i = 0; i < 299; ++i) text += "ñ";
        return text;
    }();
    const std::string nombre = NombreImagenEmail(acentos);
    EXPECT_EQ(nombre.size(), 254u * 2);
    EXPECT_EQ(nombre.substr(0, 2), "ñ");
}

TEST(SentenciasTarea, TheDocumentsGridWritesWhatItEdited) {
    const std::string soloNombre = SentenciaModificarDocumento({"NOMBRE", "NOMBRE"});
    EXPECT_EQ(soloNombre,
              "Update SS_DOC A Set \nA.NOMBRE = :NOMBRE,\nA.COD_FORMATO_EXPORT = :COD_FORMATO_EXPORT\n"
              "Where A.COD_LOTE = :OLD_COD_LOTE AND A.NRO_LIN_TAREA = :OLD_NRO_LIN_TAREA AND "
              "A.NRO_LINEA = :OLD_NRO_LINEA");
    const std::string comando = SentenciaModificarDocumento({"COMANDO"});
    EXPECT_NE(comando.find("A.COMANDO = :COMANDO"), std::string::npos);
    EXPECT_EQ(comando.find("DISENO_LAZ"), std::string::npos);
    EXPECT_EQ(comando.find("DESCRIPCION"), std::string::npos);
}

TEST_F(FormTarea, ImagesFollowTheBody) {
    TFormTarea* form = AbrirTarea("1");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Cab.FieldByName("NRO_LINEA").AsInteger(), 10000);
    const std::string logoBytes = Png("logo", Qt::darkBlue);
    const std::string logo = Fichero("a b.png", logoBytes);
    // A reference of 300 characters: "file://" and the path.
    const std::size_t carpeta = (carpeta_ / "").string().size();
    const std::string largo =
        Fichero(fs::path(std::string(300 - 7 - carpeta - 1 - 140, 'x')) / std::string(140, 'y'), "largo");
    ASSERT_EQ(("file://" + largo).size(), 300u);

    // Three references: an existing file through a file URL, the
    // Windows file URL, as bodies written on Windows hold, whose file is missing, web sources.
    std::string logoUrl = "file://" + logo;
    logoUrl.replace(logoUrl.find("a b"), 3, "a%20b");
    Escribir(*form, "EMAIL_CUERPO",
             Img(logoUrl) + Img("file:///C:/img/a%20b.png") + Img("http://x/y.png") + Img("https://x/z.png") +
                 Img("data:image/png;base64,AAAA"));
    EXPECT_EQ(Imagenes("1"), (std::vector<Row>{{"10000", logo, std::to_string(logoBytes.size())}, {"20000", "C:/img/a b.png", "<null>"}}));
    EXPECT_EQ(Errores(), (std::vector<std::string>{TextoImagenNoExiste("C:/img/a b.png")}));
    EXPECT_EQ(TextoImagenNoExiste("C:/img/a b.png"),
              "No existe la imagen \"C:/img/a b.png\" referenciada en el html. Tiene que insertarlo a mano en la "
              "rejilla \"Imagenes\"");

    // The signature adds a long reference: kept under its last 254
    // characters, found again on the next post (no new row).
    prompter_.Asked.clear();
    Escribir(*form, "EMAIL_CUERPO_FIRMA", Img("file://" + largo));
    const std::string cola = largo.substr(largo.size() - 254);
    EXPECT_EQ(Imagenes("1").back(), (Row{"30000", cola, "5"}));
    Escribir(*form, "EMAIL_CUERPO_FIRMA", "<p>Firma</p>" + Img("file://" + largo));
    EXPECT_EQ(Imagenes("1").size(), 3u);
    // The missing picture's row already has a row without content: asked
    // again on every post of its text until a picture is loaded.
    Escribir(*form, "EMAIL_CUERPO",
             Img(logoUrl) + Img("file:///C:/img/a%20b.png") + "<p>otra vez</p>");
    EXPECT_EQ(Errores(), (std::vector<std::string>{TextoImagenNoExiste("C:/img/a b.png")}));

    // Only the subject changes: the image table is left alone, even a row
    // that no text references.
    Execute("insert into SS_TAREA_EMAIL_IMAGENES (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE_FICHERO) "
            "values ('1', 10000, 90000, 'suelta.png')");
    Execute("insert into SS_TAREA_EMAIL_IMAGENES (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA) values ('1', 10000, 95000)");
    Escribir(*form, "EMAIL_ASUNTO", "Otro asunto");
    EXPECT_EQ(Imagenes("1").size(), 5u);
    EXPECT_EQ(Value("select EMAIL_ASUNTO from SS_TAREA where COD_LOTE = '1'"), "Otro asunto");

    // A new image takes the highest line plus 10000.
    const std::string pieBytes = Png("pie", Qt::darkGreen);
    const std::string pie = Fichero("pie.png", pieBytes);
    Escribir(*form, "EMAIL_CUERPO_PREFIJO", Img(pie));
    EXPECT_EQ(Imagenes("1").back(), (Row{"105000", pie, std::to_string(pieBytes.size())}));
    // The unreferenced named row went with that body change; the one
    // without a name stays.
    EXPECT_EQ(Value("select count(*) from SS_TAREA_EMAIL_IMAGENES where NOMBRE_FICHERO = 'suelta.png'"), "0");

    // No text references a local image any more: every named row goes.
    Escribir(*form, "EMAIL_CUERPO_PREFIJO", "<p>sin imagen</p>");
    Escribir(*form, "EMAIL_CUERPO_FIRMA", Img("https://x/firma.png"));
    Escribir(*form, "EMAIL_CUERPO", "<p>Solo texto</p>");
    EXPECT_EQ(Imagenes("1"), (std::vector<Row>{{"95000", "<null>", "<null>"}}));

    // The user types the body and leaves the memo for the subject: the
    // post synchronises, and the image grid shows the rows after the level
    // delay.
    Mostrar(form);
    form->PCCab->SetActivePage(form->TSCabEmail);
    form->PCEmail->SetActivePage(form->TSEmailCuerpo);
    QTest::mouseClick(form->MemoEMAIL_CUERPO->viewport(), Qt::LeftButton);
    QTest::keyClick(form->MemoEMAIL_CUERPO, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->MemoEMAIL_CUERPO, QString::fromStdString(Img(logo) + Img(pie)));
    QTest::mouseClick(form->EdtEMAIL_ASUNTO->Edit(), Qt::LeftButton);
    EXPECT_EQ(Value("select EMAIL_CUERPO from SS_TAREA where COD_LOTE = '1'"), Img(logo) + Img(pie));
    QTest::qWait(500);
    EXPECT_EQ(form->LinImgEmail.RecordCount(), 3);
    form->PCEmail->SetActivePage(form->TSEmailImagenes);
    form->LinImgEmail.Last();
    QApplication::processEvents();
    GrabShot(form, "imagenes");
}

TEST_F(FormTarea, APictureImportedIntoAnImageRowEndsTheNotice) {
    TFormTarea* form = AbrirTarea("1");
    ASSERT_NE(form, nullptr);
    const std::string falta = (carpeta_ / "falta.png").string();
    Escribir(*form, "EMAIL_CUERPO", Img(falta));
    EXPECT_EQ(Errores().size(), 1u);
    QTest::qWait(500);
    ASSERT_EQ(form->LinImgEmail.RecordCount(), 1);

    // On the images page "Importar" loads a picture file into the row.
    const std::string bytes = Png("nueva", Qt::darkRed);
    const std::string nueva = Fichero("nueva.png", bytes);
    form->PCCab->SetActivePage(form->TSCabEmail);
    form->PCEmail->SetActivePage(form->TSEmailImagenes);
    prompter_.Queue(std::optional<std::string>(nueva));
    form->Importar1->trigger();
    EXPECT_EQ(prompter_.Pending(), 0u);
    EXPECT_EQ(Imagenes("1"), (std::vector<Row>{{"10000", falta, std::to_string(bytes.size())}}));

    // The row has its picture now: posting the text again asks nothing.
    prompter_.Asked.clear();
    Escribir(*form, "EMAIL_CUERPO", "<p>Otra vez</p>" + Img(falta));
    EXPECT_TRUE(Errores().empty());
    EXPECT_EQ(Imagenes("1"), (std::vector<Row>{{"10000", falta, std::to_string(bytes.size())}}));
}

TEST_F(FormTarea, ACraftedImageNameDeletesNothingOfAnotherTask) {
    Execute("insert into SS_TAREA_EMAIL_IMAGENES (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE_FICHERO) "
            "values ('2', 10000, 10000, 'ajena.png')");
    TFormTarea* form = AbrirTarea("1");
    ASSERT_NE(form, nullptr);
    for (const char* src : {"x') or ('1'='1", "o'brien.png"}) {
        Escribir(*form, "EMAIL_CUERPO", Img(src));
        EXPECT_EQ(Imagenes("2"), (std::vector<Row>{{"10000", "ajena.png", "<null>"}})) << src;
        EXPECT_EQ(Imagenes("1").size(), 1u) << src;
        EXPECT_EQ(Imagenes("1").front()[1], src);
    }
}

TEST_F(FormTarea, ARefusedTaskPostLeavesTheImagesAsTheyWere) {
    const std::string logo = Fichero("logo.png", "logo");
    // Each task holds an image its new body no longer references: the post
    // would insert the logo's row and delete this one.
    Execute("update SS_LOTE set CONFIRMADO = 'N' where CODIGO = '3'");
    for (const char* lote : {"1", "3"})
        Execute(std::string("insert into SS_TAREA_EMAIL_IMAGENES (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, "
                            "NOMBRE_FICHERO) values ('") + lote + "', 10000, 10000, 'vieja.png')");
    Execute("update SS_LOTE set CONFIRMADO = 'S' where CODIGO = '3'");
    const std::vector<Row> vieja{{"10000", "vieja.png", "<null>"}};

    // The confirmed batch: the database refuses the images first.
    TFormTarea* confirmado = AbrirTarea("3");
    ASSERT_NE(confirmado, nullptr);
    confirmado->Cab.Edit();
    confirmado->Cab.FieldByName("EMAIL_CUERPO").SetAsString(Img(logo));
    try {
        confirmado->Cab.Post();
        ADD_FAILURE() << "the confirmed batch's task was posted";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("está confirmado"), std::string::npos) << error.what();
    }
    confirmado->Cab.Cancel();
    confirmado->IBT().CommitRetaining();
    EXPECT_EQ(Imagenes("3"), vieja);

    // A task row refused after the images were written: they are undone
    // with it, and the next post of the corrected row writes them.
    Execute(
        "create trigger SS_TAREA_RECHAZO for SS_TAREA before update as begin "
        "if (new.NOMBRE = 'RECHAZAR') then exception E_ZOR 'Tarea rechazada'; end");
    TFormTarea* form = AbrirTarea("1");
    ASSERT_NE(form, nullptr);
    form->Cab.Edit();
    form->Cab.FieldByName("EMAIL_CUERPO").SetAsString(Img(logo));
    form->Cab.FieldByName("NOMBRE").SetAsString("RECHAZAR");
    EXPECT_THROW(form->Cab.Post(), Exception);
    form->IBT().CommitRetaining();
    EXPECT_EQ(Imagenes("1"), vieja);
    form->Cab.FieldByName("NOMBRE").SetAsString("Ventas corregidas");
    form->Cab.Post();
    EXPECT_EQ(Imagenes("1"), (std::vector<Row>{{"20000", logo, "4"}}));
    EXPECT_EQ(Value("select NOMBRE from SS_TAREA where COD_LOTE = '1'"), "Ventas corregidas");
}

TEST_F(FormTarea, EditingADocumentNameKeepsWhatTheDocumentFormSaved) {
    TFormTarea* form = AbrirTarea("1");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Lin.RecordCount(), 1);
    const std::string disenoAntes = Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '1'");

    // The document form, owned by this one, saves a new command and design
    // of the document.
    form->BtnAbrirDocs->click();
    TFormDocumento* documentos = nullptr;
    for (QWidget* open : widgets::FormRegistry::Instance().Forms())
        if (auto* found = dynamic_cast<TFormDocumento*>(open)) documentos = found;
    ASSERT_NE(documentos, nullptr);
    EXPECT_EQ(documentos->parentWidget(), form);
    EXPECT_EQ(documentos->Parametros().Values("COD_LOTE"), "1");
    EXPECT_EQ(documentos->Parametros().Values("NRO_LIN_TAREA"), "10000");
    QTest::qWait(700);
    ASSERT_EQ(documentos->Cab.FieldByName("NOMBRE").AsString(), "Resumen de ventas");
    documentos->Cab.Edit();
    documentos->Cab.FieldByName("COMANDO").SetAsString("select * from SS_DEMO_VENTAS(:DESDE, :HASTA) where 1 = 1");
    documentos->Cab.FieldByName("DISENO_LAZ").SetAsString("<CONFIG><LazReport>nuevo</LazReport></CONFIG>");
    documentos->Cab.Post();
    ASSERT_NE(disenoAntes, Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '1'"));

    // The task's lines follow what the document form saved, the levels'
    // 300 ms later.
    QTest::qWait(400);
    EXPECT_EQ(form->Lin.FieldByName("COMANDO").AsString(), "select * from SS_DEMO_VENTAS(:DESDE, :HASTA) where 1 = 1");

    // The user renames the document in the grid (click the cell, type,
    // Enter): only what changed is written.
    Mostrar(form);
    grid::TZorDBGrid* rejilla = form->GridLinGeneral;
    const int nombre = rejilla->Model().ColumnOfField(form->Lin.FindField("NOMBRE"));
    ASSERT_GE(nombre, 0);
    QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {},
                      rejilla->visualRect(rejilla->Model().index(0, nombre)).center());
    for (QChar character : QStringLiteral("Resumen semanal"))
        QTest::keyClicks(QApplication::focusWidget(), QString(character));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->Lin.State(), DataSetState::Browse);
    EXPECT_EQ(Rows("select NOMBRE, COMANDO, DISENO_LAZ from SS_DOC where COD_LOTE = '1'"),
              (std::vector<Row>{{"Resumen semanal", "select * from SS_DEMO_VENTAS(:DESDE, :HASTA) where 1 = 1",
                                 "<CONFIG><LazReport>nuevo</LazReport></CONFIG>"}}));
    // Columns no statement writes are read-only in the grid.
    for (const char* field : {"FICHERO", "NOMBRE_FICHERO", "ACTIVO"})
        EXPECT_TRUE(form->Lin.FieldByName(field).ReadOnly) << field;
    EXPECT_FALSE(form->Lin.FieldByName("COMANDO").ReadOnly);

    // A command typed into the grid is written.
    form->Lin.Edit();
    form->Lin.FieldByName("COMANDO").SetAsString("select 1 from RDB$DATABASE");
    form->Lin.Post();
    EXPECT_EQ(Value("select COMANDO from SS_DOC where COD_LOTE = '1'"), "select 1 from RDB$DATABASE");
    EXPECT_EQ(Value("select DISENO_LAZ from SS_DOC where COD_LOTE = '1'"),
              "<CONFIG><LazReport>nuevo</LazReport></CONFIG>");
}

TEST_F(FormTarea, TemplateQuestions) {
    const auto cuerpoTarea = [this] { return Value("select EMAIL_CUERPO from SS_TAREA where COD_LOTE = '1'"); };
    const auto cuerpoPlantilla = [this] {
        return Value("select EMAIL_CUERPO from EMAIL_PLANTILLA where CODIGO = 'MENSUAL'");
    };
    const std::string tarea = cuerpoTarea();
    const std::string plantilla = cuerpoPlantilla();
    TFormTarea* form = AbrirTarea("1");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    form->PCCab->SetActivePage(form->TSCabEmail);
    // The template picked in the lookup (none: the lookup is cancelled),
    // then the answers to the questions.
    const auto elegir = [&](TZorBitBtn* button, const char* codigo, std::vector<bool> respuestas) {
        for (bool respuesta : respuestas) prompter_.Queue(respuesta);
        QTest::mouseClick(button, Qt::LeftButton);
        QPointer<TFormSelTab> lookup;
        for (QWidget* candidate : widgets::FormRegistry::Instance().Forms())
            if (auto* abierto = dynamic_cast<TFormSelTab*>(candidate)) lookup = abierto;
        ASSERT_FALSE(lookup.isNull()) << "the templates' lookup";
        Mostrar(lookup);
        lookup->GridSel->setFocus();
        if (*codigo == '\0') {
            QTest::mouseClick(lookup->BtnCancelar, Qt::LeftButton);
        } else {
            ASSERT_TRUE(lookup->GridSel->GetDataSet()->Locate("CODIGO", Variant(std::string(codigo))));
            lookup->GridSel->SetSelectedIndex(0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(lookup.isNull());
    };

    // A cancelled lookup changes nothing and asks nothing.
    elegir(form->BtnCargarPlantilla, "", {});
    EXPECT_EQ(cuerpoTarea(), tarea);
    EXPECT_TRUE(prompter_.Asked.empty()) << ::testing::PrintToString(prompter_.Asked);

    // The first "No" only refreshes.
    Execute("update SS_TAREA set EMAIL_ASUNTO = 'Asunto de nuevo' where COD_LOTE = '1'");
    elegir(form->BtnCargarPlantilla, "MENSUAL", {false});
    EXPECT_EQ(prompter_.Asked.back(), "MsgSiNo: ¿Sobreescribir los datos de la tarea?");
    EXPECT_EQ(cuerpoTarea(), tarea);
    EXPECT_EQ(form->Cab.FieldByName("EMAIL_ASUNTO").AsString(), "Asunto de nuevo");

    // Task to a template that has an e-mail: the second question says so;
    // "No" undoes the copy.
    elegir(form->BtnGuardarPlantilla, "MENSUAL", {true, false});
    EXPECT_EQ(prompter_.Asked.back(),
              "MsgSiNo: La plantilla ya tenía un correo. ¿Sobreescribirlo con el de la tarea?");
    EXPECT_EQ(cuerpoPlantilla(), plantilla);
    EXPECT_EQ(Value("select COD_EMAIL_PLANTILLA from SS_TAREA where COD_LOTE = '1'"), "<null>");

    // A template without an e-mail: no second question, committed.
    Execute("insert into EMAIL_PLANTILLA (CODIGO, NOMBRE) values ('NUEVA', 'Nueva')");
    elegir(form->BtnGuardarPlantilla, "NUEVA", {true});
    EXPECT_EQ(Value("select EMAIL_CUERPO from EMAIL_PLANTILLA where CODIGO = 'NUEVA'"), tarea);

    // Template to task: both "Si", committed and shown.
    elegir(form->BtnCargarPlantilla, "MENSUAL", {true, true});
    EXPECT_EQ(prompter_.Asked.back(),
              "MsgSiNo: La tarea ya tenía un correo. ¿Sobreescribirlo con el de la plantilla?");
    EXPECT_EQ(cuerpoTarea(), plantilla);
    EXPECT_EQ(form->Cab.FieldByName("EMAIL_CUERPO").AsString(), plantilla);
    EXPECT_EQ(prompter_.Pending(), 0u);
}

TEST_F(FormTarea, ANewTaskTakesItsBatch) {
    TFormTarea* form = AbrirTarea("2");
    ASSERT_NE(form, nullptr);
    // The new task is stored as soon as it is made, with its batch and the
    // next line; what is typed then is a modification.
    form->Cab.Insert();
    EXPECT_EQ(Value("select count(*) from SS_TAREA where COD_LOTE = '2' and NRO_LINEA = 20000"), "1");
    form->Cab.Edit();
    form->Cab.FieldByName("NOMBRE").SetAsString("Aviso de cierre");
    form->Cab.FieldByName("EMAIL_ASUNTO").SetAsString("Cierre del mes");
    form->Cab.Post();
    EXPECT_EQ(Rows("select NRO_LINEA, NOMBRE, EMAIL_ASUNTO, ACTIVO, EJEC_SIEMPRE from SS_TAREA where COD_LOTE = '2' "
                   "order by NRO_LINEA"),
              (std::vector<Row>{{"10000", "Informe mensual", "<null>", "S", "N"},
                                {"20000", "Aviso de cierre", "Cierre del mes", "S", "N"}}));
}

TEST_F(FormTarea, ClosingShowsTheBatchFormItsTasksAgain) {
    auto* lotes = Abrir("TFormLotesDePrueba", "");
    ASSERT_NE(lotes, nullptr);
    QTest::qWait(700);
    // The tasks open from the batch's record, not from the list of batches
    // the form starts with.
    lotes->SetModoLista(false);
    QTest::qWait(700);
    auto* form = dynamic_cast<TFormTarea*>(AbrirForm(lotes, "TFormTarea", 0, "COD_LOTE=1"));
    ASSERT_NE(form, nullptr);
    QTest::qWait(700);
    EXPECT_FALSE(lotes->TimerNivelActivo(0));
    delete form;
    EXPECT_TRUE(lotes->TimerNivelActivo(0));
}

TEST_F(FormTarea, PagesAndTheEmailPageHidesTheDocuments) {
    TFormTarea* form = AbrirTarea("3");
    ASSERT_NE(form, nullptr);
    form->resize(900, 620);
    Mostrar(form);
    QTest::qWait(400);
    EXPECT_EQ(form->windowTitle().toStdString().find("Tareas"), 0u);
    GrabShot(form, "general");
    const int altura = form->PanelCab->height();
    EXPECT_FALSE(form->PanelLin->isHidden());

    form->PCCab->SetActivePage(form->TSCabEmail);
    EXPECT_TRUE(form->PanelLin->isHidden());
    EXPECT_EQ(form->AlturaCab(), altura);
    EXPECT_EQ(widgets::AlignOf(form->PanelCab), widgets::Align::Client);
    for (QWidget* page : {form->TSEmailCuerpoPrefijo, form->TSEmailCuerpo, form->TSEmailCuerpoFirma,
                          form->TSEmailParams, form->TSEmailDestinatarios}) {
        form->PCEmail->SetActivePage(page);
        QApplication::processEvents();
        GrabShot(form, "email-" + page->objectName());
    }
    form->PCCab->SetActivePage(form->TSCabDesc);
    EXPECT_FALSE(form->PanelLin->isHidden());
    EXPECT_EQ(form->PanelCab->height(), altura);
    EXPECT_EQ(widgets::AlignOf(form->PanelCab), widgets::Align::Top);
    GrabShot(form, "descripcion");
    EXPECT_EQ(form->LinDest.RecordCount(), 2);
    EXPECT_EQ(form->LinParams.RecordCount(), 3);
    // A list's column name is no code of the dictionary's kind.
    for (DataSet* dataSet : {static_cast<DataSet*>(&form->LinParams), static_cast<DataSet*>(&form->LinDest)}) {
        auto* field = dynamic_cast<TZorTextProps*>(dataSet->FindField("NOMBRE_CAMPO_DSET"));
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->Codigo());
    }
}

}  // namespace
}  // namespace zor::test
