// The designer driven as a person drives it, with real mouse and key
// events offscreen: bands from the menu, views placed on the canvas, moved
// and resized on the grid, settings edited in the property grid and texts
// in the memo editor; the design saved, read again and prepared by the band
// engine, with every object the session did not touch as it was read.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"
#include "platform/report/designedit.h"
#include "platform/report/designer/designitem.h"
#include "platform/report/designer/memoeditor.h"
#include "platform/report/designer/objectproperties.h"
#include "platform/report/designer/propertygrid.h"
#include "platform/report/designer/reportdesigner.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexports.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/zorlrhelper.h"
#include "platform/widgets/prompter.h"
#include "tests/platform/report/csvdata.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using namespace zor::report;

std::string NodeText(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out);
    return out.str();
}

// Every name and description of the memo editor's list reads whole: no
// text elided in its cell, no cell past the list's view.
void ExpectEveryEntryWhole(const QTreeWidget& list) {
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QAbstractItemModel& model = *list.model();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                const QString text = index.data().toString();
                const QRect cell = list.visualRect(index);
                const QString shown = list.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 2 * margin);
                EXPECT_EQ(shown.toStdString(), text.toStdString());
                EXPECT_LE(cell.right(), list.viewport()->width()) << text.toStdString();
            }
            walk(model.index(row, 0, parent));
        }
    };
    walk({});
}

// Each object's XML by its name.
std::map<std::string, std::string> ObjectTexts(const ReportDesign& design) {
    std::map<std::string, std::string> texts;
    for (const DesignPage& page : design.Pages())
        for (const DesignObject& object : page.Objects())
            texts[object.Name()] = NodeText(object.Node());
    return texts;
}

// The customer list of the reference designs without its data band and the
// views on it: a title, column headings and a page footer to keep.
std::string StoredDesignWithoutData() {
    ReportDesign design =
        ReportDesign::FromText(ReadFile(ReferenceDesigns() / "basic_list" / "design.xml"));
    for (const char* name : {"MasterData1", "Memo5", "Memo6", "Memo7"})
        RemoveObject(design.Pages()[0], design.FindObject(name));
    return design.ToText();
}

class Designer : public testing::Test {
protected:
    Designer() {
        LoadCsv(ReferenceDesigns() / "basic_list" / "data.csv", datos_);
        dataSets_.Add("LinDatos", &datos_);
        dataSets_.AddReportDataSet("frDBDSetDatos", &datos_);
    }

    void Open(const std::string& text) {
        design_ = ReportDesign::FromText(text);
        designer_ = std::make_unique<ReportDesigner>(design_, dataSets_);
        designer_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer_.get()));
    }

    QWidget* Canvas() const { return designer_->View()->viewport(); }
    QPoint At(double x, double y) const { return designer_->View()->mapFromScene(QPointF(x, y)); }
    void Click(double x, double y) { QTest::mouseClick(Canvas(), Qt::LeftButton, {}, At(x, y)); }
    void Drag(QPointF from, QPointF to) {
        QTest::mousePress(Canvas(), Qt::LeftButton, {}, At(from.x(), from.y()));
        QTest::mouseMove(Canvas(), At((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(Canvas(), At(to.x(), to.y()));
        QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, At(to.x(), to.y()));
    }
    void ClickButton(const QString& name) {
        QToolButton* button = designer_->Button(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Opens the band menu with the mouse and clicks the entry.
    void InsertBandFromMenu(const QString& action) {
        QTimer::singleShot(0, designer_.get(), [this, action] {
            auto* menu = designer_->findChild<QMenu*>("MenuBandas");
            for (QAction* entry : menu->actions())
                if (entry->objectName() == action)
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(entry).center());
        });
        ClickButton("BtnBanda");
    }
    // Lets the property grid follow the selection.
    static void Settle() { QTest::qWait(1); }
    template <class T>
    T* Property(const QString& key) {
        Settle();
        T* editor = qobject_cast<T*>(designer_->Properties()->Editor(key));
        EXPECT_NE(editor, nullptr) << key.toStdString();
        return editor;
    }
    // Picks a choice of a combo row with the keyboard.
    void Choose(const QString& key, const QString& text) {
        QComboBox* combo = Property<QComboBox>(key);
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        const int target = combo->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        while (combo->currentIndex() < target) QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > target) QTest::keyClick(combo, Qt::Key_Up);
    }
    static void Toggle(QCheckBox* check) {
        ASSERT_NE(check, nullptr);
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
    }
    // Types into a text row and ends with Enter.
    void Type(const QString& key, const QString& text) {
        QLineEdit* edit = Property<QLineEdit>(key);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Double-clicks a field (or variable) of the open memo editor.
    void InsertField(const QString& name) {
        MemoEditor* editor = designer_->OpenEditor();
        ASSERT_NE(editor, nullptr);
        const QList<QTreeWidgetItem*> found =
            editor->FieldList()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        QWidget* list = editor->FieldList()->viewport();
        const QPoint centre = editor->FieldList()->visualItemRect(found.front()).center();
        QTest::mouseClick(list, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list, Qt::LeftButton, {}, centre);
    }
    // Types a number into a number row and ends with Enter.
    void TypeNumber(const QString& key, int value) {
        QSpinBox* spin = Property<QSpinBox>(key);
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
        QTest::keyClick(spin, Qt::Key_Return);
        Settle();
    }
    void AcceptEditor() {
        MemoEditor* editor = designer_->OpenEditor();
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->findChild<QPushButton*>("BtnAceptar"), Qt::LeftButton);
        Settle();
    }

    ScopedFormatSettings settings_{SpanishFormatSettings()};
    widgets::ScriptedPrompter prompter_;
    MemoryData datos_;
    ReportDataSets dataSets_;
    ReportDesign design_;
    std::unique_ptr<ReportDesigner> designer_;
};

TEST_F(Designer, SessionAddsADataBandAndAMemoThatTheEnginePrints) {
    const std::string stored = StoredDesignWithoutData();
    Open(stored);
    const std::map<std::string, std::string> before = ObjectTexts(design_);
    GrabShot(designer_.get(), "opened");

    // A master data band, below the page header, walking LinDatos.
    InsertBandFromMenu("BandaMasterData");
    const DesignObject band = design_.FindObject("MasterData1");
    ASSERT_TRUE(band);
    EXPECT_EQ(band.BandKind(), BandType::MasterData);
    EXPECT_EQ(band.Top(), 100);
    EXPECT_EQ(band.DatasetStr(), "frDBDSetDatos") << "the only dataset to walk";
    Choose("Datos", "(ninguno)");
    EXPECT_EQ(band.DatasetStr(), "");
    Choose("Datos", "LinDatos");
    EXPECT_EQ(band.DatasetStr(), "frDBDSetDatos");

    // A text on it, its expression taken from the field list.
    ClickButton("BtnTexto");
    Click(105, 101);
    const DesignObject memo = design_.FindObject("Memo5");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo.Left(), 104);
    EXPECT_EQ(memo.Top(), 100);
    InsertField("NOMBRE");
    EXPECT_EQ(designer_->OpenEditor()->TextEdit()->toPlainText(), "[LinDatos.\"NOMBRE\"]");
    GrabShot(designer_->OpenEditor(), "memo");
    ExpectEveryEntryWhole(*designer_->OpenEditor()->FieldList());
    AcceptEditor();
    EXPECT_EQ(memo.Memo(), "[LinDatos.\"NOMBRE\"]\n");

    // Moved a little (onto the grid) and widened by its corner.
    Drag({130, 108}, {131, 109});
    EXPECT_EQ(memo.Left(), 104);
    EXPECT_EQ(memo.Top(), 100);
    Drag({204, 118}, {403, 118});
    EXPECT_EQ(memo.Width(), 300);
    EXPECT_EQ(memo.Height(), 20);  // the grid rounds the corner too
    Settle();
    GrabShot(designer_.get(), "memo-selected");
    EXPECT_TRUE(designer_->Modified());
    QTest::mouseClick(designer_->findChild<QPushButton*>("BtnCerrar"), Qt::LeftButton);
    EXPECT_FALSE(designer_->isVisible());

    // Saved and read again: the new objects are there, the others as they were.
    const std::string saved = design_.ToText();
    ReportDesign reread = ReportDesign::FromText(saved);
    std::map<std::string, std::string> after = ObjectTexts(reread);
    EXPECT_EQ(reread.FindObject("Memo5").Memo(), "[LinDatos.\"NOMBRE\"]\n");
    EXPECT_EQ(reread.FindObject("MasterData1").DatasetStr(), "frDBDSetDatos");
    for (const auto& [name, text] : before) EXPECT_EQ(after[name], text) << name;
    EXPECT_EQ(after.size(), before.size() + 2);

    QtTextMetrics metrics;
    ReportEngine engine(reread, dataSets_, metrics);
    const std::string printed = ExportText(engine.Prepare());
    for (const char* name : {"Construcciones Pérez", "Almacenes Ruiz", "Listado de clientes"})
        EXPECT_NE(printed.find(name), std::string::npos) << name << "\n" << printed;
}

TEST_F(Designer, PropertyGridWritesOnlyWhatIsEdited) {
    const std::string stored = ReadFile(ReferenceDesigns() / "basic_list" / "design.xml");
    Open(stored);
    // Selecting and looking changes nothing.
    Click(200, 129);  // Memo6 on the data band
    QLineEdit* name = Property<QLineEdit>("Nombre");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Memo6");
    Click(200, 82);   // Memo3, a column heading
    Click(700, 130);  // the data band itself
    EXPECT_EQ(Property<QLineEdit>("Nombre")->text(), "MasterData1");
    EXPECT_EQ(design_.ToText(), stored);
    EXPECT_FALSE(designer_->Modified());

    // A heading turned bold-less, centred, framed and renamed.
    Click(200, 82);
    QCheckBox* bold = Property<QCheckBox>("Bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->isChecked());
    Toggle(bold);
    Choose("Alineacion", "Centro");
    Toggle(Property<QCheckBox>("frbTop"));
    Type("Nombre", "Memo1");  // taken: refused
    EXPECT_EQ(prompter_.Asked.back(), "MsgError: " + std::string(kNameInUse) + "Memo1.");
    Type("Nombre", "CabeceraNombre");
    EXPECT_TRUE(designer_->isVisible());  // Enter in a row does not close the designer
    QSpinBox* size = Property<QSpinBox>("Tamano");
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, "12");
    QTest::keyClick(size, Qt::Key_Return);
    Settle();
    GrabShot(designer_.get(), "heading");

    const DesignObject heading = design_.FindObject("CabeceraNombre");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading.Font().style, "");
    EXPECT_EQ(heading.Font().size, 12);
    EXPECT_EQ(heading.Alignment(), "taCenter");
    EXPECT_EQ(heading.Frame().borders, "frbBottom,frbTop");
    // The other objects are untouched.
    const std::map<std::string, std::string> original = ObjectTexts(ReportDesign::FromText(stored));
    const std::map<std::string, std::string> now = ObjectTexts(design_);
    for (const auto& [objectName, text] : original)
        if (objectName != "Memo3") {
            EXPECT_EQ(now.at(objectName), text) << objectName;
        }
}

TEST_F(Designer, BandCarriesItsViewsAndKeysMoveAndRemove) {
    Open(ReadFile(ReferenceDesigns() / "basic_list" / "design.xml"));
    // The data band dragged down 40 points takes its three memos along.
    Drag({700, 125}, {700, 165});
    EXPECT_EQ(design_.FindObject("MasterData1").Top(), 160);
    EXPECT_EQ(design_.FindObject("Memo5").Top(), 161);
    EXPECT_EQ(design_.FindObject("Memo7").Top(), 161);
    EXPECT_EQ(design_.FindObject("Memo2").Top(), 74);  // on the page header

    // Arrow keys move the selected view a grid step; Supr removes it.
    Click(200, 170);
    designer_->View()->setFocus();
    QTest::keyClick(Canvas(), Qt::Key_Right);
    EXPECT_EQ(design_.FindObject("Memo6").Left(), 108);
    QTest::keyClick(Canvas(), Qt::Key_Delete);
    EXPECT_FALSE(design_.FindObject("Memo6"));
    EXPECT_EQ(design_.Pages()[0].Objects().size(), 10u);

    // A click beside every band places nothing.
    ClickButton("BtnLinea");
    Click(300, 600);
    EXPECT_EQ(designer_->StatusText(), "Coloque el objeto sobre una banda.");
    EXPECT_EQ(design_.Pages()[0].Objects().size(), 10u);
}

TEST_F(Designer, PagesAndClassesItDoesNotEditAreShownAndKept) {
    const std::string stored =
        ReportDesign::FromText(ReadFile(HandWrittenDesigns() / "good" / "all_bands.xml")).ToText();
    Open(stored);
    EXPECT_EQ(designer_->Scene().Items().size(),
              18u);  // a shape among them, drawn by its class name
    Click(100, 210);
    EXPECT_EQ(Property<QLineEdit>("Nombre")->text(), "Shape1");
    auto* pages = designer_->findChild<QComboBox*>("Paginas");
    ASSERT_NE(pages, nullptr);
    pages->setFocus();
    QTest::keyClick(pages, Qt::Key_Down);
    EXPECT_EQ(designer_->Scene().PageIndex(), 1);
    ASSERT_EQ(designer_->Scene().Items().size(), 1u);
    EXPECT_EQ(designer_->Scene().SheetRect().width(), 752);  // no size stated: shown as A4
    EXPECT_EQ(design_.ToText(), stored);
}

TEST_F(Designer, GroupConditionFromTheMemoEditor) {
    Open(NewDesign().ToText());
    InsertBandFromMenu("BandaGroupHeader");
    QPushButton* condition = Property<QPushButton>("Condicion");
    ASSERT_NE(condition, nullptr);
    QTest::mouseClick(condition, Qt::LeftButton);
    ASSERT_NE(designer_->OpenEditor(), nullptr);
    QTest::keyClicks(designer_->OpenEditor()->TextEdit(), "[LinDatos.\"CIUDAD\"]");
    AcceptEditor();
    EXPECT_EQ(design_.FindObject("GroupHeader1").Condition(), "[LinDatos.\"CIUDAD\"]");
    InsertBandFromMenu("BandaPageFooter");
    EXPECT_EQ(design_.FindObject("PageFooter1").Top(), 1071 - 36 - 40);
}

// Opening, selecting each object and closing writes nothing.
TEST_F(Designer, EveryReferenceDesignOpensAndClosesUnchanged) {
    for (const std::string& name : ReferenceDesignNames()) {
        const std::string stored = ReadFile(ReferenceDesigns() / name / "design.xml");
        Open(stored);
        for (DesignItem* item : designer_->Scene().Items()) {
            designer_->Scene().Select(item);
            Settle();
        }
        if (name == "barcode") GrabShot(designer_.get(), QString::fromStdString(name));
        QTest::mouseClick(designer_->findChild<QPushButton*>("BtnCerrar"), Qt::LeftButton);
        EXPECT_FALSE(designer_->Modified()) << name;
        EXPECT_EQ(design_.ToText(), stored) << name;
    }
}

TEST_F(Designer, PictureDataThatIsNoHexadecimalOpensAndIsKept) {
    ReportDesign broken = NewDesign();
    AddBand(broken.Pages()[0], BandType::ReportTitle, "ReportTitle1", 36, 80);
    DesignObject picture =
        AddView(broken.Pages()[0], ObjectKind::Picture, "Picture1", 40, 40, 60, 60);
    SetValueAt(picture.Node(), "Picture/Data", "ZZ");
    const std::string stored = broken.ToText();
    Open(stored);
    Click(60, 60);
    EXPECT_EQ(Property<QLineEdit>("Nombre")->text(), "Picture1");
    GrabShot(designer_.get());
    EXPECT_EQ(design_.ToText(), stored);
}

TEST_F(Designer, WithNothingChosenTheGridEditsReportAndPage) {
    Open(NewDesign().ToText());
    Click(300, 500);
    Type("Titulo", "Facturas");
    EXPECT_EQ(design_.Title(), "Facturas");
    EXPECT_EQ(designer_->windowTitle(), "Diseño del informe - Facturas");
    Toggle(Property<QCheckBox>("DosPasadas"));
    EXPECT_TRUE(design_.DoublePass());
    Choose("Orientacion", "Horizontal");
    Settle();
    EXPECT_TRUE(design_.Pages()[0].Landscape());
    EXPECT_EQ(designer_->Scene().SheetRect().width(), 1064);  // the engine's pixels across
    Choose("Papel", "A5");
    Settle();
    EXPECT_EQ(design_.Pages()[0].PaperSize(), 11);
    EXPECT_EQ(designer_->Scene().SheetRect().size(), QSizeF(752, 534));
    // Zoomed out, a click still lands where the page says.
    auto* zoom = designer_->findChild<QComboBox*>("Zoom");
    ASSERT_NE(zoom, nullptr);
    zoom->setFocus();
    QTest::keyClick(zoom, Qt::Key_Up);
    EXPECT_EQ(designer_->View()->transform().m11(), 0.75);
    InsertBandFromMenu("BandaPageHeader");
    ClickButton("BtnTexto");
    Click(200, 41);
    EXPECT_EQ(design_.FindObject("Memo1").Left(), 200);
    EXPECT_EQ(design_.FindObject("Memo1").Top(), 40);
    GrabShot(designer_.get());
}

TEST_F(Designer, PicturesAndBarcodes) {
    TempDir folder;
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string file = (folder / "logo.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    Open(NewDesign().ToText());
    InsertBandFromMenu("BandaReportTitle");
    EXPECT_EQ(design_.FindObject("ReportTitle1").Top(), 36);

    ClickButton("BtnImagen");
    Click(40, 40);
    const DesignObject picture = design_.FindObject("Picture1");
    ASSERT_TRUE(picture);
    prompter_.Queue(std::optional<std::string>(file));
    QTest::mouseClick(Property<QPushButton>("Imagen"), Qt::LeftButton);
    EXPECT_EQ(picture.PictureType(), "png");
    EXPECT_EQ(picture.PictureData().size(),
              static_cast<std::size_t>(QFile(QString::fromStdString(file)).size()));

    // A barcode asks for its value at once; its type is a row of the grid.
    ClickButton("BtnCodigo");
    Click(200, 40);
    InsertField("CODIGO");
    AcceptEditor();
    const DesignObject barcode = design_.FindObject("Picture2");
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode.Memo(), "CODIGOBARRA:[LinDatos.\"CODIGO\"],QR\n");
    Choose("TipoCodigo", "DATAMATRIX");
    EXPECT_EQ(barcode.Memo(), "CODIGOBARRA:[LinDatos.\"CODIGO\"],DATAMATRIX\n");
    Settle();
    GrabShot(designer_.get(), "barcode");

    // The engine draws both.
    QtTextMetrics metrics;
    ReportDesign reread = ReportDesign::FromText(design_.ToText());
    ReportEngine engine(reread, dataSets_, metrics);
    TZorLRHelper helper(&engine);
    EXPECT_NO_THROW(engine.Prepare());
}

// Types the text key by key; a letter outside ASCII (á, ñ) comes as the key
// event a keyboard sends for it, with its text.
void TypeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() < 128)
            QTest::keyClick(widget, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// Pixels visibly darker than the paper inside the rectangle.
int InkIn(const QImage& page, const QRect& rectangle) {
    int ink = 0;
    const QRect inside = rectangle.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(page.pixel(x, y)) < 160) ++ink;
    return ink;
}

// A design made from nothing, as a user makes it: each band kind that a list
// over one dataset prints, from the band menu, with a text typed in the memo
// editor; on the data band a memo of two fields set to 12-point bold in its
// 18-point box, moved and widened; a line, a picture and a barcode, placed
// and resized with the mouse. Saved, read again and prepared over the data,
// every object the designer showed prints: each text is in the text
// export, and each object's printed box has ink on the drawn page.
TEST_F(Designer, EveryObjectOfADesignMadeFromNothingPrints) {
    TempDir folder;
    QImage logo(40, 24, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const std::string logoFile = (folder / "logo.png").string();
    ASSERT_TRUE(logo.save(QString::fromStdString(logoFile)));
    Open(NewDesign().ToText());
    designer_->resize(1240, 1000);  // the whole width of the page in view, as on a desktop
    Settle();

    struct BandCase {
        const char* action;  // the band menu's entry
        const char* band;    // the band it makes
        QString typed;       // typed into the memo editor of a text on it
        std::string printed;  // what the text export shows of it (first row)
    };
    const BandCase bands[] = {
        {"BandaReportTitle", "ReportTitle1", "Listado de prueba", "Listado de prueba"},
        {"BandaPageHeader", "PageHeader1", "Cabecera de página", "Cabecera de página"},
        {"BandaMasterHeader", "MasterHeader1", "Clientes por ciudad", "Clientes por ciudad"},
        {"BandaGroupHeader", "GroupHeader1", "Ciudad: [LinDatos.\"CIUDAD\"]", "Ciudad: Logroño"},
        {"BandaMasterData", "MasterData1", "", ""},  // its memo is made below
        {"BandaGroupFooter", "GroupFooter1", "Fin de ciudad", "Fin de ciudad"},
        {"BandaMasterFooter", "MasterFooter1", "Fin de la lista", "Fin de la lista"},
        {"BandaReportSummary", "ReportSummary1", "Resumen final", "Resumen final"},
        {"BandaPageFooter", "PageFooter1", "Página [PAGE#]", "Página 1"},
    };
    std::map<std::string, std::string> texts;  // memo name -> what it prints
    for (const BandCase& c : bands) {
        InsertBandFromMenu(c.action);
        const DesignObject band = design_.FindObject(c.band);
        ASSERT_TRUE(band) << c.band;
        if (std::string(c.band) == "GroupHeader1") {
            QTest::mouseClick(Property<QPushButton>("Condicion"), Qt::LeftButton);
            ASSERT_NE(designer_->OpenEditor(), nullptr);
            QTest::keyClicks(designer_->OpenEditor()->TextEdit(), "[LinDatos.\"CIUDAD\"]");
            AcceptEditor();
        }
        if (c.typed.isEmpty()) continue;
        ClickButton("BtnTexto");
        Click(400, band.Top() + 2);
        ASSERT_NE(designer_->OpenEditor(), nullptr) << c.band;
        TypeText(designer_->OpenEditor()->TextEdit(), c.typed);
        AcceptEditor();
        TypeNumber("Ancho", 300);  // room for the text on one line
        const std::string name = "Memo" + std::to_string(texts.size() + 1);
        ASSERT_TRUE(design_.FindObject(name)) << c.band;
        // What was typed, and the one line end every stored line has.
        EXPECT_EQ(design_.FindObject(name).Memo(), c.typed.toStdString() + "\n") << c.band;
        texts[name] = c.printed;
    }

    // The data band's memo: two fields from the list with a blank typed
    // between them, 12-point bold, growing and wrapping, moved and widened.
    const DesignObject data = design_.FindObject("MasterData1");
    ClickButton("BtnTexto");
    Click(40, data.Top() + 1);
    InsertField("NOMBRE");
    QTest::keyClicks(designer_->OpenEditor()->TextEdit(), " ");
    InsertField("CIUDAD");
    AcceptEditor();
    const std::string dataMemo = "Memo" + std::to_string(texts.size() + 1);
    const DesignObject memo = design_.FindObject(dataMemo);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo.Memo(), "[LinDatos.\"NOMBRE\"] [LinDatos.\"CIUDAD\"]\n");
    Toggle(Property<QCheckBox>("Bold"));
    TypeNumber("Tamano", 12);
    Toggle(Property<QCheckBox>("Estirar"));
    Toggle(Property<QCheckBox>("AjusteLinea"));
    Drag({70, data.Top() + 8.0}, {78, data.Top() + 9.0});  // moved 8 points right
    EXPECT_EQ(memo.Left(), 48);
    Drag({148, data.Top() + 18.0}, {400, data.Top() + 18.0});  // the corner: 352 wide
    EXPECT_EQ(memo.Width(), 352);
    TypeNumber("Alto", 18);  // the grid rounds the corner to 20
    EXPECT_EQ(memo.Height(), 18);
    EXPECT_EQ(memo.Font().size, 12);
    texts[dataMemo] = "Ferretería López & Hijos Logroño";

    // A line under the master footer's text, a picture on the report title
    // and a barcode of the code on the summary, each made smaller by its
    // corner.
    const DesignObject footer = design_.FindObject("MasterFooter1");
    ClickButton("BtnLinea");
    Click(40, footer.Top() + 24);
    const DesignObject line = design_.FindObject("Line1");
    ASSERT_TRUE(line);
    Drag({140, footer.Top() + 24.0}, {300, footer.Top() + 24.0});
    EXPECT_EQ(line.Width(), 260);

    const DesignObject title = design_.FindObject("ReportTitle1");
    ClickButton("BtnImagen");
    Click(40, title.Top());
    const DesignObject picture = design_.FindObject("Picture1");
    ASSERT_TRUE(picture);
    prompter_.Queue(std::optional<std::string>(logoFile));
    QTest::mouseClick(Property<QPushButton>("Imagen"), Qt::LeftButton);
    Drag({100, title.Top() + 60.0}, {80, title.Top() + 36.0});
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_EQ(picture.Height(), 36);

    const DesignObject summary = design_.FindObject("ReportSummary1");
    ClickButton("BtnCodigo");
    Click(40, summary.Top());
    InsertField("CODIGO");
    AcceptEditor();
    const DesignObject barcode = design_.FindObject("Picture2");
    ASSERT_TRUE(barcode);
    Drag({100, summary.Top() + 60.0}, {76, summary.Top() + 36.0});
    EXPECT_EQ(barcode.Height(), 36);
    Settle();
    GrabShot(designer_.get(), "from-nothing");
    QTest::mouseClick(designer_->findChild<QPushButton*>("BtnCerrar"), Qt::LeftButton);

    // Saved, read again and printed.
    ReportDesign reread = ReportDesign::FromText(design_.ToText());
    QtTextMetrics metrics;
    ReportEngine engine(reread, dataSets_, metrics);
    TZorLRHelper helper(&engine);
    const PreparedReport prepared = engine.Prepare();
    ASSERT_FALSE(prepared.pages.empty());
    const std::string exported = ExportText(prepared);
    for (const auto& [name, text] : texts)
        EXPECT_NE(exported.find(text), std::string::npos) << name << " should print " << text << "\n" << exported;
    std::set<std::string> drawn;
    for (std::size_t number = 0; number < prepared.pages.size(); ++number) {
        const QImage page = PageImage(prepared.pages[number]);
        // The printed page, kept whole with the shots for a person to
        // compare (a label's grab is cut to the offscreen screen).
        QLabel shown;
        shown.setPixmap(QPixmap::fromImage(page));
        shown.adjustSize();
        page.save(GrabShot(&shown, "printed-" + QString::number(number + 1)));
        for (const PreparedObject& object : prepared.pages[number].objects) {
            if (object.kind == ObjectKind::Band) continue;
            // A line has no height: its pen's row is its box.
            const QRect box(object.x, object.y, std::max(object.width, 1), std::max(object.height, 1));
            EXPECT_GT(InkIn(page, box), 0) << object.name << " prints nothing at " << object.y;
            drawn.insert(object.name);
        }
    }
    for (const DesignPage& designed : reread.Pages())
        for (const DesignObject& object : designed.Objects())
            if (object.Kind() != ObjectKind::Band) EXPECT_TRUE(drawn.count(object.Name())) << object.Name();
}

}  // namespace
}  // namespace zor::test
