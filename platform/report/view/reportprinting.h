#pragma once
// Printing prepared reports: on a printer chosen by its exact name (the
// print system's queue name), or through the print dialog (copies,
// collate, page range) when the name is empty or no such printer exists.

#include <QPrinter>
#include <QStringList>

#include <functional>

#include "platform/report/preparedreport.h"

class QWidget;

namespace zor::report {

// Draws the pages the printer asks for (its page range, or all) with its
// copies: the print system makes the copies when it can, this loop when
// it cannot (a PDF file), in collated order when asked.
void PrintPages(const PreparedReport& report, QPrinter& printer);

struct PrinterChoice {
    // The printers installed; QPrinterInfo::availablePrinterNames() by default.
    std::function<QStringList()> availablePrinters;
    // Shows the print dialog for printer; false when the user cancels.
    // A QPrintDialog by default.
    std::function<bool(QPrinter& printer, QWidget* parent)> askPrinter;
};

// Prints on printerName when it exists, else asks through the dialog.
// Returns false when the user cancelled.
bool PrintReport(const PreparedReport& report, const QString& printerName, QWidget* parent = nullptr,
                 const PrinterChoice& choice = {});

// Paper size and orientation of the report's first page on printer.
void SetUpPrinter(const PreparedReport& report, QPrinter& printer);

}  // namespace zor::report
