// The messages window keeps its last 501 lines and empties when closed; the
// window picker lists the shown windows by title, sorted ignoring case,
// never itself, and accepts by double click or by its accept button.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/unitdlgmensajes.h"
#include "framework/dialogs/unitdlgselventana.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/dialogscript.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Exercises two dialogs in two ways. The messages window is built, shown and closed directly,
// first for its line limit and then for its placement, which one window stores and a second one
// reads through the same options file. The picker runs against a fixture of four shown windows:
// once opened directly to read its table, and then through SeleccionarVentana, which blocks while
// a script plays the user. The picker lists captions but returns object names, which is how two
// windows with the same caption stay distinct.
TEST(DlgMensajesTest, KeepsTheLast501LinesAndEmptiesWhenClosed) {
    TDlgMensajes window(nullptr);
    // Of 600 messages the first 99 are dropped, so the 501 left run from 100 to 600.
    for (int index = 1; index <= 600; ++index) window.AgregarMensaje(QStringLiteral("Mensaje %1").arg(index));
    const QStringList lines = window.MemoMsg()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 501);
    EXPECT_EQ(lines.front(), "Mensaje 100");
    EXPECT_EQ(lines.back(), "Mensaje 600");
    EXPECT_EQ(window.height(), 130);
    EXPECT_EQ(window.x(), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GrabShot(&window);

    window.close();
    EXPECT_FALSE(window.isVisible());
    // Added while the window is closed; it must be the only text at the next showing, with no old
    // line or blank line before it.
    window.AgregarMensaje("hola");
    window.show();
    EXPECT_EQ(window.MemoMsg()->toPlainText(), "hola") << "the same window shows only the new message";
}

// The messages window with its placement kept in a test's options file.
class TDlgMensajesGuardado : public TDlgMensajes {
public:
    using TDlgMensajes::TDlgMensajes;
    std::string FicheroOpciones() const override { return fichero; }
    // Both windows of the test get this same path, which is how the second finds what the first
    // stored. The member is set only after the base constructor has run, so the path is ready for
    // FormCreate but not for that constructor.
    std::string fichero = (TestHome() + "/mensajes.xml").toStdString();
};

TEST(DlgMensajesTest, KeepsItsSizeAndPositionFromOneOpeningToTheNext) {
    {
        // Nothing stored: the designed place at the bottom left.
        TDlgMensajesGuardado window(nullptr);
        window.FormCreate();
        EXPECT_EQ(window.x(), 0);
        EXPECT_EQ(window.height(), 130);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The new geometry differs from the designed one in all four numbers, and must be set
        // before the close for the next window to find it.
        window.setGeometry(120, 140, 520, 260);
        window.close();
    }
    TDlgMensajesGuardado window(nullptr);
    window.FormCreate();
    // Checked before the window is shown, so the values come from FormCreate and not from the
    // window system.
    EXPECT_EQ(window.geometry(), QRect(120, 140, 520, 260));
    window.AgregarMensaje("Recibido: copia terminada");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GrabShot(&window, "recolocada");
}

class DlgSelVentanaTest : public ::testing::Test {
protected:
    std::vector<std::unique_ptr<QWidget>> windows;
    void SetUp() override {
        widgets::FrameworkKeyFilter::Install();
        // The order is deliberately unsorted, and a case-sensitive sort would put Gamma before
        // beta. The repeated caption has two object names.
        const char* titles[][2] = {{"beta", "FormBeta1"}, {"Alfa", "FormAlfa"}, {"beta", "FormBeta2"}, {"Gamma", "FormGamma"}};
        for (const auto& [title, name] : titles) {
            auto window = std::make_unique<QWidget>();
            window->setWindowTitle(title);
            window->setObjectName(name);
            window->resize(200, 100);
            window->show();
            windows.push_back(std::move(window));
        }
        QTest::qWait(0);
    }
    static QPoint Fila(grid::TZorDBGrid& grid, int row) {
        // The centre of the row's first cell in viewport coordinates, so clicks at this point must
        // be sent to the grid's viewport.
        return grid.visualRect(grid.model()->index(row, 0)).center();
    }
};

TEST_F(DlgSelVentanaTest, ListsTheOtherWindowsSortedIgnoringCase) {
    TDlgSelVentana picker(nullptr);
    picker.show();
    // Filled after the picker is shown, so the picker is itself a visible window that the list has
    // to leave out.
    picker.DoAbrirDatasets();
    MemoryData& table = picker.MTCab();
    std::vector<std::string> titles;
    for (table.First(); !table.Eof(); table.Next()) titles.push_back(table.FieldByName("VENTANA_TITULO").AsString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Alfa", "beta", "beta", "Gamma"}))
        << "both equal captions, no picker";
    GrabShot(&picker);
}

TEST_F(DlgSelVentanaTest, DoubleClickAndAcceptButtonBothAccept) {
    // Each dialog shown takes the next action, so the three actions match the three calls below in
    // order.
    DialogScript<TDlgSelVentana> script({
        [](TDlgSelVentana& picker) {
            grid::TZorDBGrid& grid = *picker.ZorDBGrid1();
            // Rows count from 0 in sorted order: Alfa, beta, beta, Gamma. Row 3 is therefore
            // Gamma.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Fila(grid, 3));
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, Fila(grid, 3));
        },
        [](TDlgSelVentana& picker) { QTest::mouseClick(picker.BtnAceptar, Qt::LeftButton); },
        [](TDlgSelVentana& picker) { QTest::mouseClick(picker.BtnCancelar, Qt::LeftButton); },
    });
    EXPECT_EQ(SeleccionarVentana(nullptr), "FormGamma");
    // This action accepts without choosing a row, so the result is the first one, Alfa.
    EXPECT_EQ(SeleccionarVentana(nullptr), "FormAlfa");
    // Cancelling gives an empty name.
    EXPECT_EQ(SeleccionarVentana(nullptr), "");
    EXPECT_EQ(script.Shown(), 3);
}

}  // namespace
}  // namespace zor::test
