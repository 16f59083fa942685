// The preview window over a prepared reference report: pages, zoom and find
// driven by its buttons and keys, saving, and printing on a printer by
// name or through the print dialog, checked by reading the printed PDF back.

#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/report/reportexports.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/view/reportpreview.h"
#include "platform/report/view/reportprinting.h"
#include "tests/platform/report/referencereport.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using namespace zor::report;

std::string PdfText(const std::string& file) { return CommandOutput("pdftotext -raw -enc UTF-8 " + file + " -"); }

class Preview : public testing::Test {
protected:
    Preview() : reference_("multipage"), preview_(reference_.Prepare()) {
        preview_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview_));
    }

    void Click(const QString& button) { QTest::mouseClick(preview_.Button(button), Qt::LeftButton); }

    TempDir folder_;
    ReferenceReport reference_;
    ReportPreview preview_;
};

TEST_F(Preview, OpensOnTheFirstPageAndPagesWithButtonsAndKeys) {
    EXPECT_EQ(preview_.PageCount(), 2);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_EQ(preview_.windowTitle(), "Vista previa - Movimientos");
    GrabShot(&preview_, "page1");
    Click("BtnNext");
    EXPECT_EQ(preview_.CurrentPage(), 2);
    Click("BtnNext");  // no page after the last
    EXPECT_EQ(preview_.CurrentPage(), 2);
    QTest::keyClick(&preview_, Qt::Key_PageUp);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    QTest::keyClick(&preview_, Qt::Key_End);
    EXPECT_EQ(preview_.CurrentPage(), 2);
    Click("BtnFirst");
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_EQ(preview_.StatusText().left(14), "Página 1 de 2 ");
}

// What the engine warned about while preparing shows above the pages.
TEST(PreviewWarnings, TheEnginesWarningsShowAboveThePages) {
    ReferenceReport reference("multipage");
    PreparedReport report = reference.Prepare();
    ASSERT_TRUE(report.warnings.empty());
    {
        ReportPreview preview(report);
        EXPECT_EQ(preview.findChild<QLabel*>("Warnings"), nullptr);
    }
    report.warnings = {"Informe: el texto justificado se imprime alineado a la izquierda (Memo6)",
                       "Informe: los scripts no se ejecutan (el script de Memo7)"};
    ReportPreview preview(report);
    preview.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QLabel* warnings = preview.findChild<QLabel*>("Warnings");
    ASSERT_NE(warnings, nullptr);
    EXPECT_TRUE(warnings->isVisible());
    EXPECT_EQ(warnings->text(),
              "Informe: el texto justificado se imprime alineado a la izquierda (Memo6)\n"
              "Informe: los scripts no se ejecutan (el script de Memo7)");
    GrabShot(&preview, "warnings");
}

TEST_F(Preview, ThePageHasTheKeyboardWhenItOpens) {
    preview_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview_));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(preview_.PreviewWidget()->isAncestorOf(focus)) << focus->metaObject()->className();
    // Keys typed as they come, to whatever has the focus.
    const double fitted = preview_.ZoomFactor();
    QTest::keyClick(focus, Qt::Key_PageDown);
    EXPECT_EQ(preview_.CurrentPage(), 2);
    QTest::keyClick(focus, Qt::Key_Home);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    QTest::keyClick(focus, Qt::Key_Plus);
    EXPECT_NEAR(preview_.ZoomFactor(), fitted * 1.25, 1e-6);
    GrabShot(&preview_);
}

TEST_F(Preview, Zooms) {
    const double fitted = preview_.ZoomFactor();
    QTest::keyClick(&preview_, Qt::Key_Plus);
    EXPECT_NEAR(preview_.ZoomFactor(), fitted * 1.25, 1e-6);
    QTest::keyClick(&preview_, Qt::Key_Minus);
    EXPECT_NEAR(preview_.ZoomFactor(), fitted, 1e-6);
    auto* zoom = preview_.findChild<QComboBox*>("ZoomBox");
    zoom->setCurrentIndex(zoom->findText("100 %"));
    emit zoom->activated(zoom->currentIndex());
    EXPECT_NEAR(preview_.ZoomFactor(), 1.0, 1e-6);
    EXPECT_TRUE(preview_.StatusText().contains("100 %"));
    GrabShot(&preview_, "zoom100");
}

// At a zoom larger than the window the page is shown from its top, and
// PgDn/PgUp read through it before they turn it.
TEST_F(Preview, AZoomedPageOpensOnItsTopAndPageKeysScrollWithinItBeforeTurningIt) {
    QGraphicsView* view = preview_.PreviewWidget()->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    const auto viewHeight = [&] { return view->viewport()->height(); };
    // The page's top edge near the window's, and its left edge too: the
    // page is read from its top left corner.
    const auto topShown = [&] {
        const QRect page = preview_.PageRectInView(preview_.CurrentPage());
        return page.top() >= 0 && page.top() <= 12 && page.left() >= 0 && page.left() <= 12;
    };
    const auto bottomShown = [&] {
        const QRect page = preview_.PageRectInView(preview_.CurrentPage());
        return page.bottom() <= viewHeight() && page.bottom() >= viewHeight() - 12;
    };
    preview_.SetZoomFactor(2.0);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_TRUE(topShown()) << preview_.PageRectInView(1).top();
    GrabShot(&preview_, "zoom200top");
    // Down through page 1: several PgDn stay on it, each moving its text up.
    int downs = 0;
    int lastTop = preview_.PageRectInView(1).top();
    while (!bottomShown() && downs < 20) {
        QTest::keyClick(view, Qt::Key_PageDown);
        ++downs;
        EXPECT_EQ(preview_.CurrentPage(), 1) << "PgDn " << downs;
        EXPECT_LT(preview_.PageRectInView(1).top(), lastTop) << "PgDn " << downs;
        lastTop = preview_.PageRectInView(1).top();
    }
    EXPECT_GE(downs, 2);
    EXPECT_TRUE(bottomShown());
    GrabShot(&preview_, "zoom200bottom");
    // From the bottom of page 1, PgDn turns to the top of page 2...
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(preview_.CurrentPage(), 2);
    EXPECT_TRUE(topShown()) << preview_.PageRectInView(2).top();
    // ... and PgUp from its top back to the bottom of page 1, then up within it.
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_TRUE(bottomShown()) << preview_.PageRectInView(1).bottom() << " of " << viewHeight();
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_FALSE(bottomShown());
    // Home, End and a page chosen by its button show the page's top.
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(preview_.CurrentPage(), 2);
    EXPECT_TRUE(topShown());
    Click("BtnFirst");
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_TRUE(topShown());
    // A zoom chosen in the box also shows the page from its top.
    QTest::keyClick(view, Qt::Key_PageDown);
    auto* zoom = preview_.findChild<QComboBox*>("ZoomBox");
    zoom->setCurrentIndex(zoom->findText("150 %"));
    emit zoom->activated(zoom->currentIndex());
    EXPECT_TRUE(topShown()) << preview_.PageRectInView(1).top();
}

TEST_F(Preview, FindsATextAndFindsItAgain) {
    QString asked = "nómina 070";
    preview_.askFindText = [&](QWidget*) { return asked; };
    Click("BtnFind");
    EXPECT_EQ(preview_.CurrentPage(), 2);
    EXPECT_TRUE(preview_.StatusText().contains("en la página 2"));
    // "Hoja" is on both pages: F3 goes on to the next, around the end.
    asked = "Hoja";
    QTest::keyClick(&preview_, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(preview_.CurrentPage(), 2);
    QTest::keyClick(&preview_, Qt::Key_F3);
    EXPECT_EQ(preview_.CurrentPage(), 1);
    EXPECT_FALSE(preview_.Find("no está en el informe"));
    EXPECT_TRUE(preview_.StatusText().contains("No se encuentra el texto «no está en el informe»"));
    GrabShot(&preview_, "notfound");
}

TEST_F(Preview, SavesInTheFormatOfTheFileName) {
    const std::string csv = (folder_ / "informe.csv").string();
    preview_.askSaveFile = [&](QWidget*) { return QString::fromStdString(csv); };
    Click("BtnSave");
    EXPECT_EQ(std::filesystem::file_size(csv), reference_.Expected("expected.csv").size());
    const std::string html = (folder_ / "informe.html").string();
    preview_.askSaveFile = [&](QWidget*) { return QString::fromStdString(html); };
    Click("BtnSave");
    EXPECT_EQ(std::filesystem::file_size(html), reference_.Expected("expected.html").size());
    const std::string pdf = (folder_ / "informe.pdf").string();
    preview_.askSaveFile = [&](QWidget*) { return QString::fromStdString(pdf); };
    QTest::keyClick(&preview_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(PdfText(pdf).find("Nómina 070"), std::string::npos);
}

TEST_F(Preview, PrintsOnThePrinterNamedOrAsksWithTheDialog) {
    const std::string exported = (folder_ / "exported.pdf").string();
    ExportPdf(preview_.Report(), exported);
    const std::string printed = (folder_ / "printed.pdf").string();

    // No printer of that name: the dialog is asked; the test's dialog
    // prints to a PDF file.
    int asked = 0;
    preview_.Printers().availablePrinters = [] { return QStringList{"Oficina", "Almacen"}; };
    preview_.Printers().askPrinter = [&](QPrinter& printer, QWidget*) {
        ++asked;
        EXPECT_EQ(printer.fromPage(), 1);
        EXPECT_EQ(printer.toPage(), 2);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    };
    preview_.SetPrinterName("oficina");  // names are exact
    Click("BtnPrint");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PdfText(printed), PdfText(exported));

    // Cancelled: nothing printed.
    std::filesystem::remove(printed);
    preview_.Printers().askPrinter = [&](QPrinter&, QWidget*) { return false; };
    Click("BtnPrint");
    EXPECT_FALSE(std::filesystem::exists(printed));
}

TEST(Printing, PageRangeAndCopiesTheSystemDoesNotMake) {
    TempDir folder;
    ReferenceReport reference("multipage");
    const PreparedReport report = reference.Prepare();
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(report, printer);
    const std::string file = (folder / "copias.pdf").string();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    printer.setCopyCount(3);
    PrintPages(report, printer);
    const std::string info = CommandOutput("pdfinfo " + file);
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    EXPECT_EQ(CommandOutput("pdftotext -f 1 -l 1 -raw -enc UTF-8 " + file + " -").find("Hoja 2"), 12u);
}

}  // namespace
}  // namespace zor::test
