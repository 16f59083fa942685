// The input dialog built from (label, value, width) triples: the field kind
// each initial value gives, the values typed coming back (empty fields as
// Null), cancelling, Enter and Escape, and the list checks made before any
// window exists.

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/dialogs/unitdlginput.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/prompter.h"
#include "tests/framework/controlsfixture.h"
#include "tests/framework/dialogscript.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Drives the input dialog from inside the call that shows it. ZorInputBox does not return until
// the dialog closes, so each dialog test queues a zero-delay timer first; when it fires, it looks
// for the visible dialog among the top-level widgets, plays the user's part and ends by accepting
// or cancelling. Only then does the call return the values to check. An action that left the
// dialog open would keep the test waiting. The list-check test needs no timer, because its calls
// are expected to throw before a dialog exists.
TDlgInput* DialogoDeEntradaAbierto() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<TDlgInput*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    return nullptr;
}

// Runs the ZorInputBox call with the user's part done by act once the
// dialog is up.
QVariant ConUsuario(const QVariantList& fields, const std::function<void(TDlgInput&)>& act,
                    const QString& prompt = "Introduzca los datos del pedido") {
    widgets::FrameworkKeyFilter::Install();
    // The timer must be queued before the call below, which blocks. Capturing act by reference
    // works because this frame is still alive while the dialog runs its events.
    QTimer::singleShot(0, [&] {
        TDlgInput* dialog = DialogoDeEntradaAbierto();
        // With no dialog there is nothing to act on, so the failure is recorded and act, which
        // needs a reference, is skipped.
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog";
            return;
        }
        // Clicks, keys and screenshots need a window that is really on screen; the wait processes
        // events until it is.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        act(*dialog);
    });
    return ZorInputBox(nullptr, "Pedido", prompt, fields);
}

// The index counts the TZorDBEdit controls in the order Descendants gives them, not the triples of
// the list, and must be below their number. The tests use only 0 and 1, for fields that stand
// first in their lists.
QLineEdit* LineaDe(TDlgInput& dialog, int index) {
    const auto edits = Descendants<TZorDBEdit>(dialog.PanelCenter);
    return edits.at(index)->findChild<QLineEdit*>();
}

TEST(ZorInputBoxTest, InitialValuesChooseTheFieldKinds) {
    const QDate fecha(2026, 3, 15);
    // Eighteen elements make six fields. The two empty texts differ only in width, 200 against 60,
    // to show both sides of the memo limit, and 1 shifted by 40 is 1099511627776, too large for a
    // 32-bit integer.
    const QVariantList fields{"Cantidad", 0, 10, "Fecha", fecha, 10, "Observaciones", "", 200, "Cliente", "", 60,
                              "Importe", 12.5, 10, "Referencia", qlonglong(1) << 40, 14};
    const QVariant result = ConUsuario(fields, [&](TDlgInput& dialog) {
        MemoryData& table = dialog.MTCab();
        struct Case {
            const char* what;
            FieldType type;
            int size;
            bool null;
        };
        // One row per field, in the order of the triples. A size of 0 means the size is not
        // compared.
        const Case cases[] = {
            {"integer 0: integer, empty", FieldType::Integer, 0, true},
            {"a date: date-time", FieldType::DateTime, 0, false},
            {"empty text wider than 60: memo", FieldType::Memo, 0, true},
            {"empty text of 60: text of 60", FieldType::String, 60, true},
            {"a double: float", FieldType::Float, 0, false},
            {"a 64-bit integer: large integer", FieldType::Largeint, 0, false},
        };
        ASSERT_EQ(table.FieldCount(), 6);
        for (int index = 0; index < 6; ++index) {
            const Field& field = table.Fields(index);
            EXPECT_EQ(field.FieldName(), "Campo_" + std::to_string(index + 1));
            EXPECT_EQ(field.DataType(), cases[index].type) << cases[index].what;
            if (cases[index].size > 0) {
                // DataSize is one more than the text width, so the field of width 60 reports 61.
                EXPECT_EQ(field.DataSize() - 1, cases[index].size) << cases[index].what;
            }
            EXPECT_EQ(field.IsNull(), cases[index].null) << cases[index].what;
        }
        EXPECT_EQ(table.Fields(0).DisplayLabel(), "Cantidad");
        EXPECT_EQ(Descendants<TZorDBMemo>(dialog.PanelCenter).size(), 1U);
        GrabShot(&dialog);
        // Escape cancels the dialog, which lets the blocked call return.
        QTest::keyClick(LineaDe(dialog, 0), Qt::Key_Escape);
    });
    EXPECT_FALSE(result.isValid()) << "cancel gives an empty variant";
}

TEST(ZorInputBoxTest, TypedValuesComeBackAndEmptyFieldsAreNull) {
    // Only the first two fields are typed into. Descuento stays at 0.0, which counts as empty, and
    // Alta keeps its initial date.
    const QVariantList fields{"Cantidad", 0, 10, "Cliente", "", 30, "Descuento", 0.0, 10, "Alta", QDate(2026, 1, 2), 10};
    const QVariant result = ConUsuario(fields, [&](TDlgInput& dialog) {
        QLineEdit* cantidad = LineaDe(dialog, 0);
        QTest::mouseClick(cantidad, Qt::LeftButton);
        QTest::keyClicks(cantidad, "42");
        QLineEdit* cliente = LineaDe(dialog, 1);
        QTest::mouseClick(cliente, Qt::LeftButton);
        Teclear(cliente, "Ferretería Núñez");
        GrabShot(&dialog);
        // Return in a single-line edit accepts the dialog, unlike in a memo.
        QTest::keyClick(cliente, Qt::Key_Return);
    });
    ASSERT_EQ(result.typeId(), QMetaType::QVariantList);
    const QVariantList values = result.toList();
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[0], QVariant(42));
    EXPECT_EQ(values[1], QVariant(QString("Ferretería Núñez")));
    // Valid but null is what tells an empty field from a cancelled dialog, whose whole result is
    // an invalid variant.
    EXPECT_TRUE(values[2].isValid());
    EXPECT_TRUE(values[2].isNull()) << "an empty field gives Null";
    // The date field is held as a date-time, so only its day is compared.
    EXPECT_EQ(values[3].toDateTime().date(), QDate(2026, 1, 2));
}

// The program's prompter asks through this dialog, over the data layer's
// values: a lookup query's parameter or a template code typed at run time.
TEST(ZorInputBoxTest, TheProgramsPrompterAsksThroughTheDialog) {
    // Nothing below names this object, yet it has to exist before CurrentPrompter is asked, so
    // that the question reaches the dialog.
    TDlgMsgPrompter dialogos;
    widgets::FrameworkKeyFilter::Install();
    // The timer step is written out here because ConUsuario calls the dialog function directly
    // with Qt variants, while this call goes through the prompter with the data layer's Variant.
    QTimer::singleShot(0, [&] {
        TDlgInput* dialog = DialogoDeEntradaAbierto();
        if (dialog == nullptr) {
            ADD_FAILURE() << "no dialog";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QLineEdit* codigo = LineaDe(*dialog, 0);
        QTest::mouseClick(codigo, Qt::LeftButton);
        QTest::keyClicks(codigo, "P-7");
        QLineEdit* copias = LineaDe(*dialog, 1);
        QTest::mouseClick(copias, Qt::LeftButton);
        QTest::keyClicks(copias, "3");
        QTest::keyClick(copias, Qt::Key_Return);
    });
    // Two triples give an answer of two elements, indexed from 0 in the order of the fields.
    const Variant answer = widgets::CurrentPrompter().ZorInputBox(
        nullptr, "Introduzca parámetro", "CODIGO",
        {Variant("Código"), Variant(std::string()), Variant(10), Variant("Copias"), Variant(0), Variant(5)});
    ASSERT_TRUE(answer.IsArray());
    EXPECT_EQ(answer[0].AsString(), "P-7");
    EXPECT_EQ(answer[1].AsInt64(), 3);
}

TEST(ZorInputBoxTest, AcceptButtonAcceptsWithoutPrompt) {
    const QVariant result = ConUsuario(
        {"Nombre", "Ana", 20},
        [&](TDlgInput& dialog) {
            // isHidden tells that the panel itself was hidden; isVisible would also be false if
            // only its parent were not shown.
            EXPECT_TRUE(dialog.PanelTop->isHidden()) << "no prompt, no top panel";
            QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
        },
        "");
    ASSERT_EQ(result.toList().size(), 1);
    EXPECT_EQ(result.toList()[0], QVariant(QString("Ana")));
}

TEST(ZorInputBoxTest, EnterInAMemoBreaksTheLine) {
    // Empty text of width 200 is over the limit of 60, so the field is a memo.
    const QVariant result = ConUsuario({"Notas", "", 200}, [&](TDlgInput& dialog) {
        auto* memo = Descendants<TZorDBMemo>(dialog.PanelCenter).at(0);
        // A scrolling text control takes its mouse events on the viewport, so the click that gives
        // it the focus goes there.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClicks(memo, "uno");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "dos");
        EXPECT_TRUE(dialog.isVisible()) << "Enter in a memo does not accept";
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    });
    ASSERT_EQ(result.toList().size(), 1);
    EXPECT_EQ(result.toList()[0].toString(), "uno\ndos");
}

TEST(ZorInputBoxTest, BadFieldListsRaiseBeforeAnyWindow) {
    struct Case {
        const char* what;
        // A plain QVariant, so that a value that is no list, such as 5, can be passed too.
        QVariant fields;
        const char* message;
    };
    // The nested list has one outer element, which is no multiple of 3 either, yet the dimension
    // message is expected: that check comes before the count. Four elements leave a remainder of 1
    // and reach the last check.
    const Case cases[] = {
        {"not a list", QVariant(5), "ZorInputBox: El parámetro aCampos tiene que ser un VarArray."},
        {"empty", QVariantList{}, "ZorInputBox: El parámetro aCampos tiene que ser un VarArray."},
        {"two dimensions", QVariantList{QVariantList{"a", 1, 2}},
         "ZorInputBox: El parámetro aCampos tiene que ser un VarArray con dimensión 1."},
        {"four elements", QVariantList{"a", 1, 2, "b"},
         "ZorInputBox: El parámetro aCampos tiene que tener un múltiple de 3 de campos."},
    };
    // topLevelWidgets also lists hidden windows, so a dialog built but never shown, and left
    // behind, would change the count.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    for (const Case& c : cases) {
        try {
            ZorInputBox(nullptr, "x", "y", c.fields);
            // Reached only when the call returns without throwing.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.message) << c.what;
        }
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << c.what;
    }
}

}  // namespace
}  // namespace zor::test
