// The data-aware memo: blobs loaded on demand, a failed read shown in
// place, DirectInput, Esc, Enter with and without WantReturns, and no post
// when the user leaves.

#include "framework/controls/zordbmemo.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "framework/controls/zordbedit.h"
#include "platform/data/fields.h"
#include "platform/widgets/mainservices.h"
#include "tests/framework/controlsfixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::test;

namespace {

// A memo field whose stored value cannot be read, as a blob whose read
// fails on the server: it refuses every read.
class UnreadableMemoField : public MemoField {
public:
    // The thrown message is expected back as the memo's text, in parentheses, in
    // AReadErrorIsShownInPlace, so the two strings have to change together.
    std::string GetAsString() const override { throw Exception("No se puede leer el blob"); }
};

// Controls are built on the form with Memo and Edit, the form is shown, and the tests then drive
// it with simulated mouse and key events, reading the outcome from the memo's text and from the
// data set's state.
class DBMemo : public testing::Test {
protected:
    // The note is written through Edit and Post, so a test starts with the record in Browse; a
    // later Edit state therefore comes from what the test typed.
    void SetUp() override {
        OpenArticulos(articulos, {{1, "Tornillo"}, {2, "Tuerca"}});
        articulos.Edit();
        articulos.FieldByName("NOTAS").SetAsString("Primera línea\nSegunda línea");
        articulos.Post();
        source.SetDataSet(&articulos);
    }
    // The form is the parent and so owns the memo: a test must not delete it. The memo comes back
    // already bound, so a setting that has to precede the binding cannot use this helper.
    TZorDBMemo* Memo(const std::string& field, QRect geometry) {
        auto* memo = new TZorDBMemo(&form);
        memo->setGeometry(geometry);
        memo->SetDataSource(&source);
        memo->SetDataField(field);
        return memo;
    }
    TZorDBEdit* Edit(const std::string& field, QRect geometry) {
        auto* edit = new TZorDBEdit(&form);
        edit->setGeometry(geometry);
        edit->SetDataSource(&source);
        edit->SetDataField(field);
        return edit;
    }
    // For a memo, pass its viewport: that child receives the mouse, and its focus proxy is the
    // memo, so hasFocus answers for the memo itself. The assertion returns from this helper alone;
    // the calling test carries on after a failure.
    static void ClickInto(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 8));
        ASSERT_TRUE(widget->hasFocus());
    }

    // The order matters on destruction, which runs backwards: the form goes first and takes its
    // controls with it while the source and the data set they point to still exist.
    MemoryData articulos;
    DataSource source;
    ControlForm form{"Notas", {460, 220}};
};

TEST_F(DBMemo, ABlobWithoutAutoDisplayLoadsOnEnter) {
    TZorDBEdit* nombre = Edit("NOMBRE", QRect(140, 10, 200, 20));
    auto* memo = new TZorDBMemo(&form);
    memo->setGeometry(140, 40, 260, 80);
    // AutoDisplay is turned off before the field is bound, which is why this memo is not built
    // with Memo().
    memo->SetAutoDisplay(false);
    memo->SetDataSource(&source);
    memo->SetDataField("NOTAS");
    // The label differs from the field name NOTAS, so "(Notas)" shows that the placeholder comes
    // from the label. It changes after the binding, hence the Refresh.
    articulos.FieldByName("NOTAS").SetDisplayLabel("Notas");
    articulos.Refresh();
    form.Show();
    EXPECT_EQ(memo->toPlainText(), "(Notas)");
    EXPECT_FALSE(memo->Loaded());
    GrabShot(&form, "closed");
    ClickInto(memo->viewport());
    QTest::keyClicks(memo->viewport(), "x");
    EXPECT_EQ(memo->toPlainText(), "(Notas)") << "typing into an unloaded memo does nothing";
    // In an unloaded memo Enter loads the blob and adds no line break. Loading is a read, so the
    // record is still in Browse afterwards.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "Primera línea\nSegunda línea");
    EXPECT_TRUE(memo->Loaded());
    EXPECT_EQ(articulos.State(), DataSetState::Browse);
    GrabShot(&form, "loaded");
    ClickInto(nombre->Edit());
}

// No window is needed: the memo is never shown, and binding the field is enough to attempt the
// read. Append and Post supply the record whose note fails, and the failed read leaves Loaded
// false.
TEST(DBMemoRead, AReadErrorIsShownInPlace) {
    MemoryData datos;
    datos.GetFieldDefs().Add("NOTAS", FieldType::Memo);
    auto field = std::make_unique<UnreadableMemoField>();
    field->SetFieldName("NOTAS");
    datos.AddField(std::move(field));
    datos.Open();
    datos.Append();
    datos.Post();
    DataSource source;
    source.SetDataSet(&datos);
    TZorDBMemo memo;
    memo.SetDataSource(&source);
    memo.SetDataField("NOTAS");
    EXPECT_EQ(memo.toPlainText(), "(No se puede leer el blob)");
    EXPECT_FALSE(memo.Loaded());
}

// ReadOnly() is true for either of two causes, DirectInput off or the property set, so the test
// lifts one before it checks the other.
TEST_F(DBMemo, DirectInputOffMakesItReadOnlyWithTheButtonDisabled) {
    TZorDBMemo* memo = Memo("NOTAS", QRect(140, 40, 260, 80));
    memo->SetDirectInput(false);
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_TRUE(memo->GetDataLink()->ReadOnly());
    ASSERT_NE(memo->Button(), nullptr);
    EXPECT_FALSE(memo->Button()->isEnabled());
    form.Show();
    // The memo spans x 140 to 400 (140 + 260), so the button starts at 400; it takes the memo's
    // top and its height of 80.
    EXPECT_EQ(memo->Button()->geometry(), QRect(400, 40, 23, 80)) << "the button stands on the memo's right";
    ClickInto(memo->viewport());
    QTest::keyClicks(memo, "zz");
    EXPECT_EQ(articulos.State(), DataSetState::Browse);
    memo->SetDirectInput(true);
    // DirectInput is on again here, so the true answer can come from the property alone.
    memo->SetReadOnly(true);
    EXPECT_TRUE(memo->ReadOnly()) << "ReadOnly holds on its own";
    memo->SetReadOnly(false);
    EXPECT_TRUE(memo->Button()->isEnabled());
}

TEST_F(DBMemo, EscRestoresTheTextAndKeepsTheEdit) {
    TZorDBMemo* memo = Memo("NOTAS", QRect(140, 40, 260, 80));
    form.Show();
    ClickInto(memo->viewport());
    // Ctrl+End puts the cursor after the last character; without it the text would go in where the
    // click landed, in the first line.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, " tercera");
    EXPECT_EQ(articulos.State(), DataSetState::Edit);
    EXPECT_EQ(memo->toPlainText(), "Primera línea\nSegunda línea tercera");
    // Esc takes back the typed text but neither cancels the record's edit nor closes the form.
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(memo->toPlainText(), "Primera línea\nSegunda línea");
    EXPECT_EQ(articulos.State(), DataSetState::Edit) << "Esc keeps the record in edit";
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DBMemo, EnterBreaksTheLineOrMovesOnAndLeavingDoesNotPost) {
    TZorDBMemo* memo = Memo("NOTAS", QRect(140, 40, 260, 80));
    TZorDBEdit* nombre = Edit("NOMBRE", QRect(140, 130, 200, 20));
    // The casts give the list one element type, since the two controls are of different classes.
    // Each control gets a label of its own, so the memo must list exactly one.
    for (QWidget* control : {static_cast<QWidget*>(memo), static_cast<QWidget*>(nombre)}) {
        auto* label = new TZorLabel(&form);
        label->SetZorDBEdit(control);
        label->SetDBEditCaption("FieldName");
    }
    ASSERT_EQ(memo->ZorLabels().Count(), 1);
    EXPECT_EQ(memo->ZorLabels().Items(0)->Caption(), "NOTAS" + TZorLabel::kPuntos) << "the memo's caption entry";
    form.Show();
    ClickInto(memo->viewport());
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "Tercera");
    EXPECT_EQ(memo->toPlainText(), "Primera línea\nSegunda línea\nTercera");
    // The same key now has the other meaning: it broke the line above, and here it moves the focus
    // to the next control.
    memo->WantReturns = false;
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(nombre->Edit()->hasFocus()) << "without WantReturns Enter moves on";
    EXPECT_EQ(articulos.State(), DataSetState::Edit) << "leaving the memo does not post";
    EXPECT_EQ(articulos.FieldByName("NOTAS").AsString(), "Primera línea\nSegunda línea\nTercera")
        << "but the field has the text";
    GrabShot(&form);
}

// The main window's answers: every field has a lookup.
class EveryFieldLooksUp : public widgets::IMainServices {
public:
    // Keeps the control that asked, so a test can count the lookups and see who made them.
    int Ficha(QObject* control, bool) override {
        asked.push_back(control);
        return 1;
    }
    // Answering true for any field leaves the focus as what decides whether the button shows.
    bool PuedeOjear(QObject*, const Field*) override { return true; }
    int SoloLectura() override { return 0; }
    std::vector<QObject*> asked;
};

TEST_F(DBMemo, TheLookupButtonShowsWhileTheMemoHasTheFocus) {
    EveryFieldLooksUp services;
    widgets::SetMainServices(&services);
    TZorDBMemo* memo = Memo("NOTAS", QRect(140, 40, 260, 80));
    TZorDBEdit* nombre = Edit("NOMBRE", QRect(140, 130, 200, 20));
    form.Show();
    // The focus is put elsewhere first, so the hidden button is checked before the memo is
    // entered.
    ClickInto(nombre->Edit());
    EXPECT_TRUE(memo->Button()->isHidden());
    ClickInto(memo->viewport());
    EXPECT_FALSE(memo->Button()->isHidden());
    EXPECT_EQ(memo->Button()->text(), "...");
    GrabShot(&form);
    QTest::mouseClick(memo->Button(), Qt::LeftButton);
    // The lookup is asked on behalf of the memo, not of the button that was clicked.
    EXPECT_EQ(services.asked, std::vector<QObject*>{memo});
    memo->SetReadOnly(true);
    QTest::mouseClick(memo->Button(), Qt::LeftButton);
    EXPECT_EQ(services.asked.size(), 1u) << "a read-only memo looks nothing up";
    ClickInto(nombre->Edit());
    EXPECT_TRUE(memo->Button()->isHidden());
    // The services object is local while the registered pointer outlives the test, so it is
    // cleared before the object goes.
    widgets::SetMainServices(nullptr);
}

}  // namespace
