#pragma once
// The preview window of a prepared report: the pages as they will print,
// with buttons to page through, zoom, find a text, save to a file (PDF,
// CSV, HTML, text), print, show the keys and close. Keys: PgUp/PgDn scroll
// through a page larger than the window and then turn it, Home/End go to the
// first and last page, + and - zoom, Ctrl+F finds, F3 finds again, Ctrl+P prints, Ctrl+S
// saves, F1 help, Esc closes.

#include <QDialog>
#include <QString>

#include <functional>

#include "platform/report/preparedreport.h"
#include "platform/report/view/reportprinting.h"

class QComboBox;
class QGraphicsView;
class QRect;
class QHBoxLayout;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

namespace zor::report {

class ReportPreview : public QDialog {
public:
    explicit ReportPreview(PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& Report() const { return report_; }
    int PageCount() const;
    int CurrentPage() const;  // from 1
    // Shows the page from its top.
    void SetCurrentPage(int page);
    // Where a page is in the view's window (zero rect: no such page).
    QRect PageRectInView(int page) const;
    double ZoomFactor() const;
    void SetZoomFactor(double factor);
    void ZoomIn();
    void ZoomOut();

    // Looks for text (ignoring case) from the page after the one where the
    // last search stopped; shows that page and returns true when found.
    bool Find(const QString& text);
    // The text the status line shows ("Página 2 de 5", "No se encuentra...").
    QString StatusText() const;

    // The printer to print on by its exact name; empty: ask with the dialog.
    void SetPrinterName(const QString& name) { printerName_ = name; }
    PrinterChoice& Printers() { return printers_; }
    // Asks for the text to find; an input dialog by default.
    std::function<QString(QWidget* parent)> askFindText;
    // Asks for the file to save to; a file dialog by default. "" cancels.
    std::function<QString(QWidget* parent)> askSaveFile;

    QPrintPreviewWidget* PreviewWidget() const { return preview_; }
    QToolButton* Button(const QString& objectName) const;

    void Print();
    void Save();
    void AskAndFind();
    void ShowHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The page keeps the keyboard; the preview's own keys reach the window
    // from it before the page's view scrolls with them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint(QPrinter* printer);
    void UpdateStatus();
    QGraphicsView* PageView() const;
    void ShowPageTop(int page);
    // Scrolls the page's top or bottom edge into the window's.
    void ScrollPageTo(int page, bool bottom);
    // PgDn (1) and PgUp (-1): a window's height further within the page
    // while part of it is out of sight that way, else the next page.
    void ScrollOrTurn(int direction);
    // The preview's keys (pages, zoom, find, print, save, help): true when
    // the key was one of them.
    bool PreviewKey(const QKeyEvent& event);
    QToolButton* AddButton(const QString& name, const QString& text, const QString& tip);

    PreparedReport report_;
    QPrinter* printer_;
    QPrintPreviewWidget* preview_;
    QComboBox* zoom_;
    QLabel* status_;
    QString message_;
    QString lastFind_;
    int findPage_ = 0;  // the page the last match was on
    QString printerName_;
    PrinterChoice printers_;
    QHBoxLayout* buttons_;
};

}  // namespace zor::report
