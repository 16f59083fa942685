/*
 * Prints a prepared report by painting its pages on a QPrinter. PrintReport gives the printer the
 * paper of the first page, then names the printer or asks through the dialog, and hands both to
 * PrintPages. PrintPages reads range, copies and collation back from the printer, so what the
 * dialog stored there decides what is drawn. Page numbers count from 1, while report.pages is
 * indexed from 0.
 */
#include "platform/report/view/reportprinting.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <algorithm>

#include "platform/report/reporterror.h"
#include "platform/report/reportrenderer.h"

namespace zor::report {

void SetUpPrinter(const PreparedReport& report, QPrinter& printer) {
    if (report.pages.empty()) return;
    const PreparedPage& page = report.pages.front();
    const bool landscape = page.paperWidth > page.paperHeight;
    // Paper sizes are in tenths of a millimetre. The size is given upright and the orientation
    // turns it: 2970 by 2100 becomes 210 x 297 mm with Landscape.
    const QSizeF portrait(std::min(page.paperWidth, page.paperHeight) / 10.0,
                          std::max(page.paperWidth, page.paperHeight) / 10.0);
    printer.setPageSize(QPageSize(portrait, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With the full page and no margins the painter's origin is the paper's corner, which the
    // target rectangle in PrintPages counts on.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setFromTo(0, 0);
    printer.setDocName(QString::fromStdString(report.title));
}

void PrintPages(const PreparedReport& report, QPrinter& printer) {
    const int count = static_cast<int>(report.pages.size());
    int first = 1, last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The range is cut to the pages there are: of 5 pages, 4 to 9 prints 4 and 5, while 7 to 9
        // leaves first above last and no print job is begun. An empty report ends the same way, as
        // last is 0.
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    if (first > last) return;
    // Copies the print system does not make are drawn here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    // One entry per sheet side to draw: pages 1 and 2 in two copies give 1, 2, 1, 2 collated and
    // 1, 1, 2, 2 otherwise.
    std::vector<int> order;
    if (collate)
        for (int copy = 0; copy < copies; ++copy)
            for (int page = first; page <= last; ++page) order.push_back(page);
    else
        for (int page = first; page <= last; ++page)
            for (int copy = 0; copy < copies; ++copy) order.push_back(page);

    QPainter painter;
    if (!painter.begin(&printer)) throw EReportError("No se puede imprimir en " + printer.printerName().toStdString());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // begin() has already opened the first page; a newPage() before it would print a blank
        // one.
        if (i > 0) printer.newPage();
        const QRectF target(QPointF(0, 0), printer.pageLayout().fullRectPixels(printer.resolution()).size());
        PaintPage(painter, report.pages[static_cast<std::size_t>(order[i] - 1)], target);
    }
    painter.end();
}

bool PrintReport(const PreparedReport& report, const QString& printerName, QWidget* parent,
                 const PrinterChoice& choice) {
    const QStringList printers =
        choice.availablePrinters ? choice.availablePrinters() : QPrinterInfo::availablePrinterNames();
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(report, printer);
    if (!printerName.isEmpty() && printers.contains(printerName, Qt::CaseSensitive)) {
        printer.setPrinterName(printerName);
    } else {
        printer.setFromTo(1, static_cast<int>(report.pages.size()));
        // AllPages makes PrintPages ignore the from and to numbers unless the dialog switches the
        // range to PageRange.
        printer.setPrintRange(QPrinter::AllPages);
        const bool accepted = choice.askPrinter ? choice.askPrinter(printer, parent) : [&] {
            QPrintDialog dialog(&printer, parent);
            dialog.setWindowTitle(QStringLiteral("Imprimir"));
            dialog.setMinMax(1, static_cast<int>(report.pages.size()));
            return dialog.exec() == QDialog::Accepted;
        }();
        if (!accepted) return false;
    }
    PrintPages(report, printer);
    return true;
}

}  // namespace zor::report
