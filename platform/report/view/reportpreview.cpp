/*
 * Shows a prepared report in a dialog built around Qt's print preview widget, with buttons, keys,
 * search, saving and printing. Keys arrive through the event filter on the page view or through
 * keyPressEvent, and both hand them to PreviewKey. Page moves go through ShowPageTop or
 * ScrollOrTurn, which let Qt change the page and then correct the scroll bars from the page's
 * rectangle in the view. The status line is rebuilt from the page, the zoom and message_, so code
 * that changes message_ calls UpdateStatus afterwards.
 */
#include "platform/report/view/reportpreview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "platform/core/exception.h"
#include "platform/report/reportexportfile.h"

namespace zor::report {
namespace {

// Zooming in and out by the same factor cancels out: 100 % goes to 125 % and back to 100 %.
constexpr double kZoomStep = 1.25;
// Pixels kept between a page's edge and the window's when a page is shown
// from its top or its bottom, so the edge is seen.
constexpr int kPageMargin = 10;

struct ZoomChoice {
    const char* text;
    double factor;  // 0: fit the page, -1: fit the width
};
constexpr ZoomChoice kZooms[] = {{"Página entera", 0}, {"Ancho de página", -1}, {"50 %", 0.5},
                                 {"75 %", 0.75},       {"100 %", 1.0},          {"150 %", 1.5},
                                 {"200 %", 2.0}};

const char* kHelp =
    "Teclas de la vista previa:\n"
    "  Av Pág / Re Pág: bajar / subir por la página; en su final, la\n"
    "    página siguiente / anterior\n"
    "  Inicio / Fin: primera / última página\n"
    "  + / -: ampliar / reducir\n"
    "  Ctrl+F: buscar un texto; F3: buscar el siguiente\n"
    "  Ctrl+S: guardar en un fichero (PDF, CSV, HTML, texto)\n"
    "  Ctrl+P: imprimir\n"
    "  Esc: cerrar";

}  // namespace

// The order of the steps matters: the printer is set up before the preview widget is made on it,
// and painting is connected before updatePreview asks for the pages.
ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), printer_(new QPrinter(QPrinter::ScreenResolution)) {
    setWindowTitle(report_.title.empty() ? QStringLiteral("Vista previa")
                                         : QStringLiteral("Vista previa - ") + QString::fromStdString(report_.title));
    SetUpPrinter(report_, *printer_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buttons_ = new QHBoxLayout;
    layout->addLayout(buttons_);

    // The page buttons may ask for a page before the first or after the last; ShowPageTop brings
    // the number back into range.
    connect(AddButton("BtnFirst", "|<", "Primera página (Inicio)"), &QToolButton::clicked, this,
            [this] { SetCurrentPage(1); });
    connect(AddButton("BtnPrior", "<", "Página anterior (Re Pág)"), &QToolButton::clicked, this,
            [this] { SetCurrentPage(CurrentPage() - 1); });
    connect(AddButton("BtnNext", ">", "Página siguiente (Av Pág)"), &QToolButton::clicked, this,
            [this] { SetCurrentPage(CurrentPage() + 1); });
    connect(AddButton("BtnLast", ">|", "Última página (Fin)"), &QToolButton::clicked, this,
            [this] { SetCurrentPage(PageCount()); });
    zoom_ = new QComboBox(this);
    zoom_->setObjectName("ZoomBox");
    for (const ZoomChoice& choice : kZooms) zoom_->addItem(QString::fromUtf8(choice.text), choice.factor);
    zoom_->setToolTip(QStringLiteral("Zoom (+ / -)"));
    buttons_->addWidget(zoom_);
    // The activated signal also comes when the user picks the entry already shown, so a fit can be
    // applied again after the window or the zoom has changed.
    connect(zoom_, &QComboBox::activated, this, [this](int index) {
        const double factor = zoom_->itemData(index).toDouble();
        if (factor == 0)
            preview_->fitInView();
        else if (factor < 0)
            preview_->fitToWidth();
        else
            preview_->setZoomFactor(factor);
        ShowPageTop(CurrentPage());
    });
    connect(AddButton("BtnFind", "Buscar", "Buscar un texto (Ctrl+F)"), &QToolButton::clicked, this,
            &ReportPreview::AskAndFind);
    connect(AddButton("BtnSave", "Guardar", "Guardar en un fichero PDF, CSV, HTML o de texto (Ctrl+S)"),
            &QToolButton::clicked, this, &ReportPreview::Save);
    connect(AddButton("BtnPrint", "Imprimir", "Imprimir (Ctrl+P)"), &QToolButton::clicked, this,
            &ReportPreview::Print);
    connect(AddButton("BtnHelp", "Ayuda", "Teclas de la vista previa (F1)"), &QToolButton::clicked, this,
            &ReportPreview::ShowHelp);
    // The stretch pushes the button added after it to the right end of the row.
    buttons_->addStretch();
    connect(AddButton("BtnExit", "Cerrar", "Cerrar la vista previa (Esc)"), &QToolButton::clicked, this,
            &QDialog::reject);

    // What the design asks for and this engine does not do, above the pages.
    if (!report_.warnings.empty()) {
        QStringList lines;
        for (const std::string& warning : report_.warnings) lines << QString::fromStdString(warning);
        auto* warnings = new QLabel(lines.join('\n'), this);
        warnings->setObjectName("Warnings");
        warnings->setWordWrap(true);
        warnings->setStyleSheet(QStringLiteral("QLabel { background: #FFF4C0; color: #5A4300; padding: 4px; }"));
        layout->addWidget(warnings);
    }

    preview_ = new QPrintPreviewWidget(printer_, this);
    preview_->setObjectName("Preview");
    layout->addWidget(preview_, 1);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::Paint);
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::UpdateStatus);

    // Made before updatePreview below, because the previewChanged signal leads to UpdateStatus,
    // which writes to this label.
    status_ = new QLabel(this);
    status_->setObjectName("Status");
    layout->addWidget(status_);

    // The two questions are kept as functions and tested before use: one that is not set counts as
    // a cancelled dialog, an empty answer that does nothing.
    askFindText = [](QWidget* owner) {
        return QInputDialog::getText(owner, QStringLiteral("Buscar"), QStringLiteral("Texto a buscar:"));
    };
    askSaveFile = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Guardar el informe"), QString(),
                                            QStringLiteral("PDF (*.pdf);;CSV (*.csv);;HTML (*.html *.htm);;Texto (*.txt)"));
    };
    resize(900, 700);
    // The pages have to be generated before they are fitted and counted for the status line.
    preview_->updatePreview();
    preview_->fitInView();
    UpdateStatus();
    // The page has the keyboard when the window opens, so that its keys
    // work without a click into it.
    QWidget* pagina = preview_->findChild<QGraphicsView*>();
    if (pagina == nullptr) pagina = preview_;
    // The filter gets the keys before the view, which may otherwise take Page Down and the like
    // for its own scrolling.
    pagina->installEventFilter(this);
    pagina->setFocus();
}

ReportPreview::~ReportPreview() {
    // The preview widget works on printer_ without owning it, so it goes first. Left to the dialog
    // as its child, it would be destroyed after the printer.
    delete preview_;
    delete printer_;
}

QToolButton* ReportPreview::AddButton(const QString& name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    // A click on a button leaves the keyboard with the page, so the preview's keys go on working.
    button->setFocusPolicy(Qt::NoFocus);
    buttons_->addWidget(button);
    return button;
}

QToolButton* ReportPreview::Button(const QString& objectName) const {
    return findChild<QToolButton*>(objectName);
}

// Called with the widget's printer whenever it generates the preview, and paints the whole report,
// not just the page in sight.
void ReportPreview::Paint(QPrinter* printer) { PrintPages(report_, *printer); }

int ReportPreview::PageCount() const { return preview_->pageCount(); }
int ReportPreview::CurrentPage() const { return preview_->currentPage(); }

void ReportPreview::SetCurrentPage(int page) {
    ShowPageTop(page);
    // ShowPageTop has already written the status with the old message, hence the second update.
    // Find relies on this clearing and sets its own message after the call.
    message_.clear();
    UpdateStatus();
}

// The print preview widget offers no access to its inner view, so it is looked up among the
// children. It may be null, and callers check for that.
QGraphicsView* ReportPreview::PageView() const { return preview_->findChild<QGraphicsView*>(); }

// The rectangle is in viewport pixels and depends on the present scroll and zoom, so it must be
// asked for again after either changes. It is null when there is no view or no such page.
QRect ReportPreview::PageRectInView(int page) const {
    QGraphicsView* view = PageView();
    if (view == nullptr || view->scene() == nullptr) return {};
    // The scene holds one top-level item per page, laid out from the top;
    // an item is the sheet with a border of a 25th of its longer side
    // around it (where its shadow falls), which is no part of the page.
    std::vector<QRectF> pages;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (item->parentItem() != nullptr) continue;
        const QRectF bounds = item->sceneBoundingRect();
        // The item is the sheet plus a border on both sides, 27/25 of the sheet's longer side. A
        // side of 1000 has borders of 40 and an item of 1080, and 1080 / 27 gives the 40 back.
        const qreal border = std::max(bounds.width(), bounds.height()) / 27;
        pages.push_back(bounds.adjusted(border, border, -border, -border));
    }
    // The scene lists items by stacking order, so the page number is found by sorting from the top
    // down.
    std::sort(pages.begin(), pages.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    if (page < 1 || page > static_cast<int>(pages.size())) return {};
    return view->mapFromScene(pages[static_cast<std::size_t>(page - 1)]).boundingRect();
}

void ReportPreview::ScrollPageTo(int page, bool bottom) {
    QGraphicsView* view = PageView();
    if (view == nullptr) return;
    QScrollBar* bar = view->verticalScrollBar();
    const QRect rect = PageRectInView(page);
    if (rect.isNull()) return;
    // The offset is added to the bar's value because the rectangle is relative to what is in view.
    // With a viewport 600 high and a page bottom at 900, the view moves down 900 - 600 + 10 = 310;
    // the bar itself stops at its ends.
    const int offset = bottom ? rect.bottom() - view->viewport()->height() + kPageMargin : rect.top() - kPageMargin;
    bar->setValue(bar->value() + offset);
    // A page wider than the window is read from its left edge.
    QScrollBar* across = view->horizontalScrollBar();
    across->setValue(across->value() + rect.left() - kPageMargin);
}

void ReportPreview::ShowPageTop(int page) {
    // The inner max keeps the range valid for a report without pages, where it becomes 1 to 1.
    page = std::clamp(page, 1, std::max(1, PageCount()));
    // Qt centres the page it is given, which at a zoom shows its blank
    // middle: the page is shown from its top instead.
    preview_->setCurrentPage(page);
    ScrollPageTo(page, false);
    UpdateStatus();
}

// A direction of 1 goes down and -1 goes up. The page is turned only when nothing more of it is
// hidden on that side, so a zoomed page is read to its end first.
void ReportPreview::ScrollOrTurn(int direction) {
    QGraphicsView* view = PageView();
    const int page = CurrentPage();
    const QRect rect = PageRectInView(page);
    if (view != nullptr && !rect.isNull()) {
        QScrollBar* bar = view->verticalScrollBar();
        const int height = view->viewport()->height();
        // What of the page is still out of sight in that direction.
        const int hidden = direction > 0 ? rect.bottom() - height : -rect.top();
        // A single pixel left over, as rounding can give, does not count as hidden.
        if (hidden > 1) {
            // With a page step of 600, 900 hidden pixels move the view by 600, and the remaining
            // 300 then by 310, which shows the margin past the edge.
            bar->setValue(bar->value() + direction * std::min(hidden + kPageMargin, bar->pageStep()));
            UpdateStatus();
            return;
        }
    }
    const int next = std::clamp(page + direction, 1, std::max(1, PageCount()));
    // On the first or last page the key does nothing, and the message stays.
    if (next == page) return;
    message_.clear();
    preview_->setCurrentPage(next);
    // Going back, the page before is read from its end.
    ScrollPageTo(next, direction < 0);
    UpdateStatus();
}

double ReportPreview::ZoomFactor() const { return preview_->zoomFactor(); }

void ReportPreview::SetZoomFactor(double factor) {
    preview_->setZoomFactor(factor);
    // A new zoom leaves the scroll position at some other part of the page, so the page is shown
    // from its top again.
    ShowPageTop(CurrentPage());
}

void ReportPreview::ZoomIn() { SetZoomFactor(ZoomFactor() * kZoomStep); }
void ReportPreview::ZoomOut() { SetZoomFactor(ZoomFactor() / kZoomStep); }

// Looks for the text inside each object, ignoring case, and stops at the first page that has it.
// Repeating the search goes on to another page, not to a second match on the same one.
bool ReportPreview::Find(const QString& text) {
    if (text.isEmpty()) return false;
    const int count = static_cast<int>(report_.pages.size());
    // A new text is looked for from the page shown; the same text again
    // from the page after the last match.
    const int start = (text == lastFind_ && findPage_ > 0) ? findPage_ + 1 : CurrentPage();
    lastFind_ = text;
    for (int step = 0; step < count; ++step) {
        // Goes round all the pages once: of 5 pages, a start at 4 visits 4, 5, 1, 2, 3. After a
        // match on page 5 the start is 6, which wraps to 1. Without pages the loop does not run,
        // so there is no division by zero.
        const int page = (start - 1 + step) % count + 1;
        for (const PreparedObject& object : report_.pages[static_cast<std::size_t>(page - 1)].objects) {
            if (QString::fromStdString(object.text).contains(text, Qt::CaseInsensitive)) {
                findPage_ = page;
                SetCurrentPage(page);
                message_ = QStringLiteral("«%1» en la página %2").arg(text).arg(page);
                UpdateStatus();
                return true;
            }
        }
    }
    // With no match to continue from, the same text is next looked for from the page shown.
    findPage_ = 0;
    message_ = QStringLiteral("No se encuentra el texto «%1»").arg(text);
    UpdateStatus();
    return false;
}

void ReportPreview::AskAndFind() {
    const QString text = askFindText ? askFindText(this) : QString();
    if (!text.isEmpty()) Find(text);
}

QString ReportPreview::StatusText() const { return status_->text(); }

void ReportPreview::UpdateStatus() {
    QString text = QStringLiteral("Página %1 de %2 - %3 %")
                       .arg(CurrentPage())
                       .arg(PageCount())
                       .arg(qRound(ZoomFactor() * 100));
    // The message stays behind the page and zoom until another replaces it or a page change clears
    // it.
    if (!message_.isEmpty()) text += QStringLiteral(" - ") + message_;
    status_->setText(text);
}

void ReportPreview::Save() {
    const QString file = askSaveFile ? askSaveFile(this) : QString();
    if (file.isEmpty()) return;
    // A failure to save is shown in a box and kept in the status line; the preview stays open.
    try {
        SaveExport(report_, file.toStdString());
        message_ = QStringLiteral("Guardado en %1").arg(file);
    } catch (const std::exception& error) {
        message_ = QString::fromUtf8(error.what());
        QMessageBox::warning(this, windowTitle(), message_);
    }
    UpdateStatus();
}

void ReportPreview::Print() {
    try {
        // When PrintReport returns false, the earlier message stays.
        if (PrintReport(report_, printerName_, this, printers_)) message_ = QStringLiteral("Enviado a la impresora");
    } catch (const std::exception& error) {
        message_ = QString::fromUtf8(error.what());
        QMessageBox::warning(this, windowTitle(), message_);
    }
    UpdateStatus();
}

void ReportPreview::ShowHelp() { QMessageBox::information(this, QStringLiteral("Ayuda"), QString::fromUtf8(kHelp)); }

// Returns true when the key was used, which keeps it from the widgets behind. The first group
// works with or without Ctrl; the letters need it. Esc is not handled here and reaches QDialog,
// which closes the window.
bool ReportPreview::PreviewKey(const QKeyEvent& event) {
    const bool control = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_PageDown: ScrollOrTurn(1); return true;
        case Qt::Key_PageUp: ScrollOrTurn(-1); return true;
        case Qt::Key_Home: SetCurrentPage(1); return true;
        case Qt::Key_End: SetCurrentPage(PageCount()); return true;
        case Qt::Key_Plus: ZoomIn(); return true;
        case Qt::Key_Minus: ZoomOut(); return true;
        case Qt::Key_F3:
            if (!lastFind_.isEmpty()) Find(lastFind_);
            // F3 counts as used even when there is no earlier text to look for.
            return true;
        case Qt::Key_F1: ShowHelp(); return true;
        default: break;
    }
    if (!control) return false;
    switch (event.key()) {
        case Qt::Key_F: AskAndFind(); return true;
        case Qt::Key_P: Print(); return true;
        case Qt::Key_S: Save(); return true;
        default: return false;
    }
}

// Serves keys that reach the dialog when the page does not have the focus.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    if (!PreviewKey(*event)) QDialog::keyPressEvent(event);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast holds only for key events; returning true ends the
    // event here.
    if (event->type() == QEvent::KeyPress && PreviewKey(*static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

}  // namespace zor::report
