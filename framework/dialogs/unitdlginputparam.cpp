/*
 * Builds a tabbed dialog that yields one value from three kinds of page: spin edits for an
 * execution-date expression, a calendar and a text memo. The change signal of each editor runs a
 * handler that writes a readable text to the hidden MemoMsg and the result to Valor, so the last
 * edit wins and merely switching tabs changes nothing. Valor holds text after an edit on the first
 * or third page and a date after one on the calendar. PedirParametro runs the dialog and copies
 * Valor out before the dialog is freed.
 */
#include "framework/dialogs/unitdlginputparam.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/core/datetime.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"

namespace zor {

namespace {

constexpr char kMensaje[] = "Por favor, introduzca el parámetro";
constexpr char kSinCambio[] = "+0/+0/+0";
constexpr char kPrefijo[] = "_FE";
// The day and month limits serve both the ranges of the spin edits and the clamp in
// TextoFechaEjec, so a change here moves both together.
constexpr int kDiaMaximo = 31;
constexpr int kMesMaximo = 12;
constexpr int kAnoFijoMaximo = 3000;
constexpr int kVariacionMaxima = 400;

// Spin edits: labels at 16, edits at 160, units after them, rows 30 apart.
constexpr int kColumnaEtiqueta = 16;
constexpr int kColumnaEdit = 160;
constexpr int kAnchuraEdit = 90;
constexpr int kFila = 30;

// A fixed value is written without a sign and a relative one always with it; that is what tells
// "3" (the third) from "+3" (three later).
std::string Parte(int fijo, int relativo) {
    if (fijo >= 1) return std::to_string(fijo);
    return relativo < 0 ? std::to_string(relativo) : "+" + std::to_string(relativo);
}

}  // namespace

// With DiaVar -1, MesFijo 6 and the rest zero, the parts are "-1", "6" and "+0", which gives
// "_FE(-1/6/+0)". The fixed year is not clamped; below 1 it simply counts as not fixed.
std::string TextoFechaEjec(TFechaEjec& partes) {
    partes.DiaFijo = std::clamp(partes.DiaFijo, 0, kDiaMaximo);
    partes.MesFijo = std::clamp(partes.MesFijo, 0, kMesMaximo);
    const std::string joined = Parte(partes.DiaFijo, partes.DiaVar) + "/" + Parte(partes.MesFijo, partes.MesVar) +
                               "/" + Parte(partes.AnoFijo, partes.AnoVar);
    // Comparing the joined text is enough: a fixed part has no sign, so only three relative zeros
    // can produce this string.
    if (joined == kSinCambio) return kPrefijo;
    return std::string(kPrefijo) + "(" + joined + ")";
}

TDlgInputParam::TDlgInputParam(QWidget* owner) : TDlgInput(owner) {
    setObjectName(QStringLiteral("DlgInputParam"));
    SetMensaje(QString::fromUtf8(kMensaje));
    resize(420, 330);

    MemoMsg = new QPlainTextEdit(PanelCenter);
    MemoMsg->setObjectName(QStringLiteral("MemoMsg"));
    MemoMsg->setReadOnly(true);
    MemoMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoMsg->hide();

    PCTipos = new QTabWidget(PanelCenter);
    PCTipos->setObjectName(QStringLiteral("PCTipos"));
    widgets::SetAlign(PCTipos, widgets::Align::Client);

    // The page is created without a parent because addTab takes it over; the other two pages work
    // the same way.
    TSFechaEjec = new QWidget;
    TSFechaEjec->setObjectName(QStringLiteral("TSFechaEjec"));
    PCTipos->addTab(TSFechaEjec, QString::fromUtf8("Fecha de ejecución"));
    EdtDiaVar = NuevoSpin(TSFechaEjec, "EdtDiaVar", "más o menos  .  .  .", 0, -kVariacionMaxima, kVariacionMaxima);
    EdtMesVar = NuevoSpin(TSFechaEjec, "EdtMesVar", "más o menos  .  .  .  .", 1, -kVariacionMaxima, kVariacionMaxima);
    // The relative year has no bounds.
    EdtAnoVar = NuevoSpin(TSFechaEjec, "EdtAnoVar", "más o menos  .  .  .  .", 2, -INT_MAX, INT_MAX);
    EdtDiaFijo = NuevoSpin(TSFechaEjec, "EdtDiaFijo", "día fijo  .  .  .  .  .  .", 3, 0, kDiaMaximo);
    EdtMesFijo = NuevoSpin(TSFechaEjec, "EdtMesFijo", "mes fijo  .  .  .  .  .  .", 4, 0, kMesMaximo);
    EdtAnoFijo = NuevoSpin(TSFechaEjec, "EdtAnoFijo", "año fijo  .  .  .  .  .  .", 5, 0, kAnoFijoMaximo);
    const char* unidades[] = {"días", "meses", "años"};
    // The units stand beside the relative edits only, rows 0 to 2: x is 160 + 90 + 8 = 258 and y
    // is 18, 48 and 78.
    for (int row = 0; row < 3; ++row) {
        auto* unit = new QLabel(QString::fromUtf8(unidades[row]), TSFechaEjec);
        unit->move(kColumnaEdit + kAnchuraEdit + 8, 14 + row * kFila + 4);
    }

    TSFechaFija = new QWidget;
    TSFechaFija->setObjectName(QStringLiteral("TSFechaFija"));
    PCTipos->addTab(TSFechaFija, QStringLiteral("Fecha fija"));
    new widgets::DockLayout(TSFechaFija);
    Calendar1 = new QCalendarWidget(TSFechaFija);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    // The program speaks Spanish whatever the desktop's language.
    Calendar1->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    Calendar1->setFirstDayOfWeek(Qt::Monday);
    Calendar1->setGridVisible(true);
    Calendar1->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    widgets::SetAlign(Calendar1, widgets::Align::Client);

    TSMemo = new QWidget;
    TSMemo->setObjectName(QStringLiteral("TSMemo"));
    PCTipos->addTab(TSMemo, QStringLiteral("Memo"));
    new widgets::DockLayout(TSMemo);
    MemoParam = new QPlainTextEdit(TSMemo);
    MemoParam->setObjectName(QStringLiteral("MemoParam"));
    MemoParam->setLineWrapMode(QPlainTextEdit::NoWrap);
    // This initial text is set before the signals are connected below, so it does not reach Valor.
    MemoParam->setPlainText(QStringLiteral("MemoParam"));
    widgets::SetAlign(MemoParam, widgets::Align::Client);

    PCTipos->setCurrentWidget(TSFechaEjec);

    // Connected last, after every initial value is in place; connected earlier, the setup itself
    // would count as an edit and fill Valor. Each lambda keeps its own edit pointer, which tells
    // the handler which one changed.
    for (QSpinBox* edit : {EdtDiaVar, EdtMesVar, EdtAnoVar, EdtDiaFijo, EdtMesFijo, EdtAnoFijo})
        QObject::connect(edit, &QSpinBox::valueChanged, this,
                         [this, edit] { widgets::Guarded([&] { EdtFechaEjecChange(edit); }); });
    QObject::connect(Calendar1, &QCalendarWidget::selectionChanged, this,
                     [this] { widgets::Guarded([&] { Calendar1DayChanged(); }); });
    QObject::connect(MemoParam, &QPlainTextEdit::textChanged, this,
                     [this] { widgets::Guarded([&] { MemoParamChange(); }); });
}

QSpinBox* TDlgInputParam::NuevoSpin(QWidget* page, const char* name, const char* label, int row, int minimum,
                                    int maximum) {
    // Row 0 starts at 14 and row 5 at 14 + 5 * 30 = 164; the caption sits 4 lower to line up with
    // the text of the edit.
    const int top = 14 + row * kFila;
    auto* caption = new QLabel(QString::fromUtf8(label), page);
    caption->move(kColumnaEtiqueta, top + 4);
    auto* edit = new QSpinBox(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(minimum, maximum);
    edit->setGeometry(kColumnaEdit, top, kAnchuraEdit, 24);
    caption->setBuddy(edit);
    return edit;
}

void TDlgInputParam::EdtFechaEjecChange(QSpinBox* sender) {
    // The setValue calls below emit valueChanged and come back into this method; the flag makes
    // those nested calls return at once, so one user edit composes one expression.
    if (Cambiando) return;
    Cambiando = true;
    // Clears the flag on every way out, an exception included; left set, it would make the dialog
    // ignore all later spin edits.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{Cambiando};

    const std::pair<QSpinBox*, QSpinBox*> pares[] = {
        {EdtDiaVar, EdtDiaFijo}, {EdtMesVar, EdtMesFijo}, {EdtAnoVar, EdtAnoFijo}};
    // The sender matches one side of one pair, and the other side goes to zero. If DiaFijo is 15
    // and the user sets DiaVar to -2, DiaFijo becomes 0 and the day part reads "-2". The other two
    // pairs are left alone.
    for (const auto& [relativo, fijo] : pares) {
        if (sender == relativo) fijo->setValue(0);
        if (sender == fijo) relativo->setValue(0);
    }
    TFechaEjec partes{EdtDiaVar->value(),  EdtMesVar->value(),  EdtAnoVar->value(),
                      EdtDiaFijo->value(), EdtMesFijo->value(), EdtAnoFijo->value()};
    const std::string texto = TextoFechaEjec(partes);
    // TextoFechaEjec may have clamped these two in partes, so they are written back to keep the
    // edits in step with the expression.
    EdtDiaFijo->setValue(partes.DiaFijo);
    EdtMesFijo->setValue(partes.MesFijo);
    MemoMsg->setPlainText(QString::fromStdString(texto));
    Valor = Variant(texto);
}

void TDlgInputParam::Calendar1DayChanged() {
    const QDate date = Calendar1->selectedDate();
    MemoMsg->setPlainText(date.toString(QStringLiteral("dd/MM/yyyy")));
    // Valor takes a date value, not the dd/MM/yyyy text, which goes to MemoMsg only.
    Valor = Variant::FromDateTime(EncodeDate(date.year(), date.month(), date.day()));
}

void TDlgInputParam::MemoParamChange() {
    const QString text = MemoParam->toPlainText();
    MemoMsg->setPlainText(text);
    Valor = Variant(text.toStdString());
}

// On cancel, value keeps what it had. On accept it is overwritten even when nothing was edited,
// and then receives an empty Valor.
bool PedirParametro(QWidget* owner, Variant& value) {
    auto dialog = std::make_unique<TDlgInputParam>(owner);
    if (!dialog->Ejecutar()) return false;
    value = dialog->Valor;
    return true;
}

}  // namespace zor
