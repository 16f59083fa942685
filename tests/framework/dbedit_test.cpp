// The data-aware edit on a memory dataset, driven by real keys and clicks:
// characters the field refuses, a refused value held until the user leaves
// and kept in the edit to be corrected,
// Enter, PgUp/PgDn and Ctrl+PgDn, the lookup button the main window decides,
// the colour rule and the labels bound to the edit.

#include "framework/controls/zordbedit.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "database/zoribtextfields.h"
#include "framework/controls/editmask.h"
#include "framework/controls/zorlabel.h"
#include "platform/widgets/mainservices.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/taborder.h"
#include "tests/framework/controlsfixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::test;
using namespace zor::widgets;

namespace {

class DBEdit : public testing::Test {
protected:
    void SetUp() override {
        OpenArticulos(articulos, {{1, "Tornillo"}, {2, "Tuerca"}, {3, "Arandela"}});
        source.SetDataSet(&articulos);
    }
    TZorDBEdit* AddEdit(const std::string& field, QRect geometry, QWidget* parent = nullptr) {
        auto* edit = new TZorDBEdit(parent != nullptr ? parent : &form);
        edit->setObjectName(QString::fromStdString("Edit" + field));
        edit->setGeometry(geometry);
        edit->SetDataSource(&source);
        edit->SetDataField(field);
        return edit;
    }
    // Clicks into the edit, as a user does to put the caret there.
    static void ClickInto(TZorDBEdit* edit) {
        QTest::mouseClick(edit->Edit(), Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        ASSERT_TRUE(edit->Edit()->hasFocus());
    }

    MemoryData articulos;
    DataSource source;
    ControlForm form{"Artículos", {560, 200}};
};

TEST_F(DBEdit, TypingIntoAFloatFieldTurnsThePointIntoTheDecimalComma) {
    TZorDBEdit* importe = AddEdit("IMPORTE", QRect(140, 10, 120, 20));
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    form.Show();
    ClickInto(importe);
    QTest::keyClicks(importe->Edit(), "12.5x");
    EXPECT_EQ(importe->Text(), "12,5") << "the point becomes a comma, the letter is dropped";
    EXPECT_EQ(articulos.State(), DataSetState::Edit) << "typing put the record into edit mode";
    GrabShot(&form);
    ClickInto(nombre);
    EXPECT_EQ(articulos.State(), DataSetState::Browse) << "leaving posted the record";
    EXPECT_DOUBLE_EQ(articulos.FieldByName("IMPORTE").AsFloat(), 12.5);
}

// A text the field refuses, typed into a record being edited or inserted:
// leaving the edit shows the Spanish message once, the record keeps its
// state with nothing posted, the focus comes back with the typed text for
// the user to correct, and the corrected text posts.
struct RefusedText {
    const char* name;
    const char* field;
    bool insert;
    const char* typed;
    const char* message;
    const char* corrected;
};

const RefusedText kRefusedTexts[] = {
    {"impossible date, editing", "FECHA", false, "31/02/2025", "'31/02/2025' no es una fecha válida.", "28/02/2025"},
    {"impossible date, inserting", "FECHA", true, "31/02/2025", "'31/02/2025' no es una fecha válida.", "01/03/2025"},
    {"impossible time", "HORA", false, "25:61", "'25:61' no es una hora válida.", "10:30:00"},
    {"integer with a dash", "CODIGO", false, "1-2", "'1-2' no es un número entero válido para el campo 'CODIGO'.", "12"},
    {"integer with a dash, inserting", "CODIGO", true, "1-2",
     "'1-2' no es un número entero válido para el campo 'CODIGO'.", "7"},
};

TEST_F(DBEdit, ARefusedTextIsReportedInSpanishAndStaysInTheEditForTheUserToCorrect) {
    for (const RefusedText& c : kRefusedTexts) {
        SCOPED_TRACE(c.name);
        MemoryData pedidos;
        pedidos.GetFieldDefs().Add("CODIGO", FieldType::Integer);
        pedidos.GetFieldDefs().Add("FECHA", FieldType::Date);
        pedidos.GetFieldDefs().Add("HORA", FieldType::Time);
        pedidos.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
        pedidos.Open();
        pedidos.Append();
        pedidos.FieldByName("CODIGO").SetAsInteger(1);
        pedidos.FieldByName("NOMBRE").SetAsString("Primero");
        pedidos.Post();
        DataSource pedidosSource;
        pedidosSource.SetDataSet(&pedidos);
        ControlForm pedido{"Pedido", {420, 120}};
        auto* edit = new TZorDBEdit(&pedido);
        edit->setGeometry(140, 10, 120, 20);
        edit->SetDataSource(&pedidosSource);
        edit->SetDataField(c.field);
        auto* nombre = new TZorDBEdit(&pedido);
        nombre->setGeometry(140, 40, 200, 20);
        nombre->SetDataSource(&pedidosSource);
        nombre->SetDataField("NOMBRE");
        pedido.Show();
        if (c.insert) pedidos.Append();
        const std::string before = pedidos.FieldByName(c.field).AsString();
        ReportedErrors errors;

        ClickInto(edit);
        QTest::keyClick(edit->Edit(), Qt::Key_Home);
        QTest::keyClick(edit->Edit(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(edit->Edit(), c.typed);
        ASSERT_EQ(edit->Text(), c.typed);
        ClickInto(nombre);
        Settle();
        ASSERT_EQ(errors.messages.size(), 1u);
        EXPECT_EQ(errors.messages[0], c.message);
        EXPECT_EQ(pedidos.State(), c.insert ? DataSetState::Insert : DataSetState::Edit) << "the record stays open";
        EXPECT_EQ(pedidos.RecordCount(), 1) << "nothing was posted";
        EXPECT_EQ(pedidos.FieldByName(c.field).AsString(), before);
        EXPECT_TRUE(edit->Edit()->hasFocus()) << "the focus came back to the edit";
        EXPECT_EQ(edit->Text(), c.typed) << "the typed text is kept for the user to correct";
        if (&c == &kRefusedTexts[0]) GrabShot(&pedido);

        QTest::keyClick(edit->Edit(), Qt::Key_Home);
        QTest::keyClick(edit->Edit(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(edit->Edit(), c.corrected);
        ClickInto(nombre);
        Settle();
        EXPECT_EQ(errors.messages.size(), 1u) << "the corrected text is taken";
        EXPECT_EQ(pedidos.State(), DataSetState::Browse) << "leaving posted the record";
        EXPECT_EQ(pedidos.RecordCount(), c.insert ? 2 : 1);
        EXPECT_EQ(pedidos.FieldByName(c.field).Text(), c.corrected);
    }
}

TEST_F(DBEdit, EnterMovesOnAndPostsOnTheLastControl) {
    TZorDBEdit* codigo = AddEdit("CODIGO", QRect(140, 10, 80, 20));
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    form.Show();
    ClickInto(codigo);
    QTest::keyClick(codigo->Edit(), Qt::Key_Return);
    EXPECT_TRUE(nombre->Edit()->hasFocus()) << "Enter goes to the next control";
    QTest::keyClick(nombre->Edit(), Qt::Key_End);
    QTest::keyClicks(nombre->Edit(), " largo");
    EXPECT_EQ(articulos.State(), DataSetState::Edit);
    QTest::keyClick(nombre->Edit(), Qt::Key_Return);
    EXPECT_EQ(articulos.State(), DataSetState::Browse) << "Enter on the last control posts";
    EXPECT_EQ(articulos.FieldByName("NOMBRE").AsString(), "Tornillo largo");
    EXPECT_TRUE(nombre->Edit()->hasFocus());
}

TEST_F(DBEdit, EscCancelsTheRecordAndShowsTheFieldAgain) {
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    form.Show();
    ClickInto(nombre);
    QTest::keyClicks(nombre->Edit(), "xyz");
    ASSERT_EQ(articulos.State(), DataSetState::Edit);
    QTest::keyClick(nombre->Edit(), Qt::Key_Escape);
    EXPECT_EQ(articulos.State(), DataSetState::Browse);
    EXPECT_EQ(nombre->Text(), "Tornillo");
    EXPECT_TRUE(form.isVisible()) << "Esc while editing does not close the form";
}

TEST_F(DBEdit, PageKeysMoveThroughTheRecordsAndCtrlSwitchesPagesOnly) {
    auto* pages = new PageControl(&form);
    pages->setGeometry(0, 0, 420, 200);
    QWidget* general = pages->AddPage("General", "TSGeneral");
    pages->AddPage("Notas", "TSNotas");
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 20, 200, 20), general);
    form.Show();
    ClickInto(nombre);
    QTest::keyClick(nombre->Edit(), Qt::Key_PageDown);
    EXPECT_EQ(articulos.RecNo(), 2);
    EXPECT_EQ(nombre->Edit()->selectedText(), "Tuerca") << "the text is selected after the move";
    QTest::keyClick(nombre->Edit(), Qt::Key_PageUp);
    EXPECT_EQ(articulos.RecNo(), 1);
    QTest::keyClick(nombre->Edit(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages->ActivePage()->objectName(), "TSNotas");
    EXPECT_EQ(articulos.RecNo(), 1) << "Ctrl+PgDn switches pages only";
}

// The main window's answers, as the lookup rules will give them.
class LookupServices : public IMainServices {
public:
    int Ficha(QObject* control, bool filtrar) override {
        fichas.push_back({control, filtrar});
        return 1;
    }
    bool PuedeOjear(QObject*, const Field* field) override { return field && field->FieldName() == "NOMBRE"; }
    int SoloLectura() override { return 0; }
    std::vector<std::pair<QObject*, bool>> fichas;
};

TEST_F(DBEdit, TheLookupButtonShowsOnlyOnTheFocusedEditWithALookup) {
    LookupServices services;
    SetMainServices(&services);
    TZorDBEdit* codigo = AddEdit("CODIGO", QRect(140, 10, 80, 20));
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    form.Show();
    EXPECT_TRUE(nombre->Button()->isHidden()) << "not before the edit has the focus";
    ClickInto(nombre);
    EXPECT_FALSE(nombre->Button()->isHidden());
    EXPECT_EQ(nombre->Button()->text(), "...");
    EXPECT_LT(nombre->Edit()->width(), nombre->width()) << "the button sits beside the text";
    GrabShot(&form);
    QTest::mouseClick(nombre->Button(), Qt::LeftButton);
    ASSERT_EQ(services.fichas.size(), 1u);
    EXPECT_EQ(services.fichas[0].first, nombre);
    EXPECT_FALSE(services.fichas[0].second);
    ClickInto(codigo);
    EXPECT_TRUE(nombre->Button()->isHidden()) << "gone when the focus leaves";
    EXPECT_TRUE(codigo->Button()->isHidden()) << "no lookup for this field";
    SetMainServices(nullptr);
}

// The main window of a read-only session, with lookups everywhere.
class ReadOnlyServices : public LookupServices {
public:
    bool PuedeOjear(QObject*, const Field*) override { return true; }
    int SoloLectura() override { return -1; }
};

TEST(DBEditDictionaryField, HintMultiSelectButtonAndReadOnlySession) {
    MemoryData terceros;
    terceros.GetFieldDefs().Add("EMAILS", FieldType::String, 60);
    auto field = std::make_unique<TZorIBStringField>();
    field->SetFieldName("EMAILS");
    field->Size = 60;
    field->Ayuda = "Direcciones separadas por punto y coma";
    field->OjearMultiSelDelim = ";";
    terceros.AddField(std::move(field));
    terceros.Open();
    terceros.Append();
    terceros.FieldByName("EMAILS").SetAsString("ana@example.com");
    terceros.Post();
    DataSource source;
    source.SetDataSet(&terceros);
    ReadOnlyServices services;
    SetMainServices(&services);
    ControlForm form("Terceros");
    auto* emails = new TZorDBEdit(&form);
    emails->setGeometry(140, 20, 220, 20);
    emails->SetDataSource(&source);
    emails->SetDataField("EMAILS");
    EXPECT_EQ(emails->toolTip(), "Direcciones separadas por punto y coma");
    EXPECT_EQ(emails->MaxLength(), 60) << "the string field's size";
    form.Show();
    emails->setFocus();
    EXPECT_EQ(emails->Button()->text(), ":::") << "a field that takes several values";
    EXPECT_TRUE(emails->ReadOnly()) << "the main window made the session read-only";
    QTest::keyClicks(emails->Edit(), "x");
    EXPECT_EQ(terceros.State(), DataSetState::Browse);
    EXPECT_EQ(emails->Text(), "ana@example.com");
    GrabShot(&form);
    SetMainServices(nullptr);
}

TEST_F(DBEdit, ArrowsLeaveTheEditOnlyFromItsEndsAndF2MovesTheCaret) {
    TZorDBEdit* codigo = AddEdit("CODIGO", QRect(20, 10, 80, 20));
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 10, 200, 20));
    form.Show();
    ClickInto(nombre);
    nombre->Edit()->setCursorPosition(3);
    QTest::keyClick(nombre->Edit(), Qt::Key_Left);
    EXPECT_TRUE(nombre->Edit()->hasFocus()) << "inside the text the caret moves";
    EXPECT_EQ(nombre->Edit()->cursorPosition(), 2);
    QTest::keyClick(nombre->Edit(), Qt::Key_F2);
    EXPECT_EQ(nombre->Edit()->cursorPosition(), 8) << "F2 goes to the end";
    QTest::keyClick(nombre->Edit(), Qt::Key_F2);
    EXPECT_EQ(nombre->Edit()->selectedText(), "Tornillo") << "F2 at the end selects all";
    QTest::keyClick(nombre->Edit(), Qt::Key_Left);
    EXPECT_TRUE(codigo->Edit()->hasFocus()) << "with the whole text selected Left leaves";
    QTest::keyClick(codigo->Edit(), Qt::Key_Right);
    EXPECT_TRUE(nombre->Edit()->hasFocus()) << "arriving selects the text, so Right leaves again";
}

TEST_F(DBEdit, PastingEditsTheRecordAndEscOutsideAnEditClosesTheForm) {
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    form.Show();
    ClickInto(nombre);
    QApplication::clipboard()->setText(" de acero");
    QTest::keyClick(nombre->Edit(), Qt::Key_End);
    QTest::keyClick(nombre->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nombre->Text(), "Tornillo de acero");
    EXPECT_EQ(articulos.State(), DataSetState::Edit) << "pasting put the record into edit mode";
    QTest::keyClick(nombre->Edit(), Qt::Key_Return);
    EXPECT_EQ(articulos.FieldByName("NOMBRE").AsString(), "Tornillo de acero");
    QTest::keyClick(nombre->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << "Esc with nothing to cancel closes the form";
}

TEST_F(DBEdit, TextSetByAProgramReachesTheFieldAndOnChangeFollowsTheRecord) {
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    int changes = 0;
    nombre->OnChange = [&](TZorDBEdit&) { ++changes; };
    articulos.Next();
    EXPECT_EQ(changes, 1) << "the next record's name was shown";
    nombre->SetText("Tuerca ciega");
    EXPECT_EQ(articulos.State(), DataSetState::Edit) << "a change by a program edits the record";
    articulos.Post();
    EXPECT_EQ(articulos.FieldByName("NOMBRE").AsString(), "Tuerca ciega");
    nombre->SetReadOnly(true);
    nombre->SetText("Otra");
    EXPECT_EQ(nombre->Text(), "Tuerca ciega") << "a read-only edit shows the field again";
    EXPECT_EQ(articulos.State(), DataSetState::Browse);
}

TEST(PosicionColumna, ColumnsOfTheStandardLayout) {
    EXPECT_EQ(PosicionColumna(0, 55), 129);
    EXPECT_EQ(PosicionColumna(2, 55), 2 * 137 + 129);
    EXPECT_EQ(PosicionColumna(-1, 55), 55) << "a negative column keeps the left";
}

TEST_F(DBEdit, ColourRule) {
    struct Case {
        TColor readOnlyColor;
        bool highlighted;
        bool readOnly;
        TColor expected;
        const char* why;
    } cases[] = {
        {clDefault, true, true, clWhite, "clDefault switches the rule off"},
        {0x00C0C0C0, false, true, 0x00C0C0C0, "read-only colour"},
        {0x00C0C0C0, true, true, 0x008080F0, "highlighting beats read-only"},
        {0x00C0C0C0, true, false, 0x008080F0, "highlighted"},
        {0x00C0C0C0, false, false, clWhite, "the normal colour comes back"},
    };
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    nombre->SetColor(clWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        nombre->SetReadOnlyColor(c.readOnlyColor);
        nombre->SetHighlighted(c.highlighted);
        nombre->SetReadOnly(c.readOnly);
        EXPECT_EQ(nombre->Color(), c.expected);
        EXPECT_EQ(nombre->Edit()->palette().color(QPalette::Base), TColorToQColor(c.expected));
    }
    // A colour given while the rule ran was not remembered as the normal one.
    nombre->SetReadOnly(true);
    nombre->SetReadOnly(false);
    EXPECT_EQ(nombre->Color(), clWhite);
}

TEST_F(DBEdit, OwnLabelSitsLeftOfTheEditWithTheFieldNameAndALeader) {
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    articulos.FieldByName("NOMBRE").SetDisplayLabel("Nombre");
    auto* label = new TZorLabel(&form);
    label->SetZorDBEdit(nombre);
    label->SetDBEditCaption("FieldName");
    EXPECT_TRUE(label->EsLabelMio());
    EXPECT_EQ(label->geometry(), QRect(140 - 123, 40 + 6, 120, 14));
    EXPECT_EQ(label->Caption(), "NOMBRE" + TZorLabel::kPuntos) << "the caption entry was taken at binding";
    EXPECT_EQ(TZorLabel::kPuntos.size(), 82u);
    // The display name arrives with the next layout notice.
    articulos.NotifyDataSources(DataEvent::LayoutChange);
    EXPECT_EQ(label->Caption(), "Nombre" + TZorLabel::kPuntos);
    ASSERT_EQ(nombre->ZorLabels().Count(), 1);

    // Qt tells a widget it moved once it is shown.
    form.Show();
    nombre->move(160, 70);
    EXPECT_EQ(label->pos(), QPoint(160 - 123, 70 + 6)) << "the label follows its edit";
    label->SetBounds(QRect(label->pos(), QSize(140, label->height())));
    EXPECT_EQ(label->geometry().right(), 160 - 123 + 119) << "a wider own label keeps its right edge";

    // A second label shows another entry; "\n" in it breaks the line.
    auto* second = new TZorLabel(&form);
    second->setWordWrap(true);
    second->SetZorDBEdit(nombre);
    second->SetEsLabelMio(false);
    second->SetOffsetX(210);
    second->SetOffsetY(0);
    second->resize(150, 30);
    second->show();
    nombre->SetLabelCaption("DESC1", "Primera\\nSegunda");
    second->SetDBEditCaption("DESC1");
    EXPECT_EQ(second->Caption(), "Primera\r\nSegunda");
    EXPECT_EQ(second->pos(), QPoint(370, 70));
    GrabShot(&form);
    delete second;
    EXPECT_EQ(nombre->ZorLabels().Count(), 1) << "a destroyed label leaves the list";
}

TEST(EditMask, TheFormsMaskSyntaxBecomesAQtInputMask) {
    struct Case {
        const char* editMask;
        const char* inputMask;
        const char* why;
    } cases[] = {
        {"!99/99/0000;1;_", "00/00/9999;_", "optional and required digits swap, ! is dropped"},
        {">LL-000;0; ", ">AA-999; ", "letters, upper case, own blank"},
        {"\\A99", "\\A00;_", "an escaped literal stays escaped"},
        {"(999) H", "(000) \\H;_", "a literal Qt would read as a mask character is escaped"},
        {"aA<>cC#", "nN!xX#;_", "alphanumerics, any character, <> ends the case change"},
        {"", "", "no mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EditMaskToInputMask(c.editMask).toStdString(), c.inputMask);
    }
}

TEST_F(DBEdit, CompletarDescsGivesBareEntriesAnEmptyValue) {
    TZorDBEdit* nombre = AddEdit("NOMBRE", QRect(140, 40, 200, 20));
    StringList captions;
    captions.SetText("DESC1\nDESC2=dos\nDESCX\nOTRO");
    nombre->SetLabelCaptions(captions);
    nombre->CompletarDescs();
    EXPECT_EQ(nombre->LabelCaptions().Text(), "DESC1=\nDESC2=dos\nDESCX\nOTRO\n");
}

}  // namespace
