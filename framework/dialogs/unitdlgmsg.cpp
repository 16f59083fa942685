/*
 * Shows modal messages and routes the program's prompts to the dialogs that answer them. MsgInfo,
 * MsgSiNo and MsgError all go through Mostrar, which creates a TDlgMsg by way of the form factory,
 * sets its text and type, runs it and deletes it. Showing the dialog starts a timer that
 * FiltrarTecla reads to ignore early typing, and fits the label to a long text. TDlgMsgPrompter
 * makes these routines, and the file, colour and date choosers, available as the current prompter
 * for as long as it lives.
 */
#include "framework/dialogs/unitdlgmsg.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/base/dialogosfichero.h"
#include "framework/controls/calendarioemergente.h"
#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/unitdlginput.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

void Registrar() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // Mostrar calls this for each message; only the first call registers the class.
    if (factory.IsRegistered("TDlgMsg")) return;
    factory.Register<TDlgMsg>(
        "TDlgMsg", {"TDlgMsg", "TDlgBase", "TFormBase", "TZorFormBase", "TForm"});
}

// Shows a new message dialog modally and frees it; the modal result.
int Mostrar(const std::string& text, std::uint8_t tipo) {
    Registrar();
    QWidget* owner = QApplication::activeWindow();
    // QPointer becomes null if the dialog is destroyed while it is showing, for instance together
    // with its owner; the delete below then does nothing instead of freeing it twice.
    QPointer<TDlgMsg> dialog(
        static_cast<TDlgMsg*>(widgets::FormFactory::Instance().Create("TDlgMsg", owner)));
    // Text and type must be set before ShowModal, because the show event measures the text.
    dialog->LblMsg->setText(QString::fromStdString(text));
    dialog->SetTipoMensaje(tipo);
    if (tipo == TDlgMsg::kPregunta) {
        dialog->BtnAceptar->setText("Si");
        dialog->BtnCancelar->setText("No");
    }
    const int result = widgets::ShowModal(dialog);
    delete dialog.data();
    return result;
}

}  // namespace

// Shared by all message dialogs and not constant, so a new value also affects one that is already
// open.
int TDlgMsg::PausaLetras = 600;

TDlgMsg::TDlgMsg(QWidget* owner) : TDlgBase(owner) {
    // It has no data: no transaction is started, so that a message shows
    // whatever state the connection is in (lost, say).
    AbrirDatasets = false;
    setWindowTitle("Mensaje");
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();
    auto* center = new QVBoxLayout(PanelCenter);
    center->setContentsMargins(10, 10, 10, 10);
    Imagen = new QLabel(PanelCenter);
    Imagen->setObjectName("Imagen");
    Imagen->setAlignment(Qt::AlignCenter);
    Imagen->hide();  // no picture is given
    center->addWidget(Imagen);
    SBCenter = new QScrollArea(PanelCenter);
    SBCenter->setObjectName("SBCenter");
    SBCenter->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the viewport, so its text wraps there and no horizontal bar
    // is needed.
    SBCenter->setWidgetResizable(true);
    SBCenter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LblMsg = new QLabel;
    LblMsg->setObjectName("LblMsg");
    LblMsg->setWordWrap(true);
    LblMsg->setAlignment(Qt::AlignCenter);
    LblMsg->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = LblMsg->font();
    font.setPixelSize(16);
    LblMsg->setFont(font);
    SBCenter->setWidget(LblMsg);
    center->addWidget(SBCenter, 1);
}

void TDlgMsg::SetTipoMensaje(std::uint8_t tipo) {
    // A new dialog already has the type kPregunta, so setting a question changes nothing and the
    // cancel button stays as it was built.
    if (tipo == tipoMensaje_) return;
    tipoMensaje_ = tipo;
    BtnCancelar->setVisible(tipo == kPregunta);
}

void TDlgMsg::FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                           bool& spare) {
    TDlgBase::FiltrarTecla(control, key, toForm, toMenu, swallow, spare);
    if (swallow) return;
    // Combinations with Ctrl or Alt keep the handling the base class gave them.
    if ((key & (widgets::scCtrl | widgets::scAlt)) != 0) return;
    // A typed character never reaches a button (the space would click the
    // focused one) nor a button's mnemonic; only "S" and "N" answer, and the
    // space presses the default button, once the first instant is over.
    const uint16_t vk = widgets::KeyOf(key);
    const bool typed = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == widgets::VK_SPACE;
    if (!typed) return;
    // Swallowed before the time is checked, so an early or unanswered letter or digit is dropped
    // and goes neither to the form nor to the menu.
    swallow = true;
    toForm = false;
    toMenu = false;
    // With a pause of 600, an "S" at 400 ms is dropped and one at 700 ms clicks the accept button.
    // Until the dialog has been shown the timer is not valid and nothing is answered. Shift+S is
    // dropped at any time.
    const bool enTiempo = mostrado_.isValid() && mostrado_.elapsed() >= PausaLetras;
    if (!enTiempo || (key & widgets::scShift) != 0 || (vk != 'N' && vk != 'S' && vk != widgets::VK_SPACE)) return;
    // A hidden cancel button still answers "N".
    (vk == 'N' ? BtnCancelar : BtnAceptar)->click();
}

void TDlgMsg::showEvent(QShowEvent* event) {
    TDlgBase::showEvent(event);
    // Started again at each showing, so the pause counts from the latest one.
    mostrado_.start();
    ZorFormBaseShow();
}

void TDlgMsg::ZorFormBaseShow() {
    // Runs at show time because it needs the final text and the width of the viewport, neither of
    // which the constructor has.
    if (LblMsg->text().isEmpty()) return;
    const int width = SBCenter->viewport()->width();
    const QRect needed = QFontMetrics(LblMsg->font())
                             .boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap | Qt::AlignHCenter,
                                           LblMsg->text());
    // A text 300 high in a viewport of 120 gets a minimum label height of 306, which makes the
    // scroll area scroll; a text that fits stays centred.
    if (needed.height() > SBCenter->viewport()->height()) {
        LblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        LblMsg->setMinimumHeight(needed.height() + 6);
    }
}

void MsgInfo(const std::string& text) { Mostrar(text, TDlgMsg::kInformacion); }
// Any result other than mrOk counts as a no.
bool MsgSiNo(const std::string& text) { return Mostrar(text, TDlgMsg::kPregunta) == widgets::mrOk; }
void MsgError(const std::string& text) { Mostrar(text, TDlgMsg::kError); }

// SetPrompter returns the prompter it replaces. Nested instances must therefore be destroyed in
// reverse order, and the previous one must still exist when it is put back.
TDlgMsgPrompter::TDlgMsgPrompter() : previous_(widgets::SetPrompter(this)) {}
TDlgMsgPrompter::~TDlgMsgPrompter() { widgets::SetPrompter(previous_); }

Variant TDlgMsgPrompter::ZorInputBox(QWidget* owner, const std::string& caption, const std::string& prompt,
                                     const std::vector<Variant>& fields) {
    // The zor:: prefix is needed: without it the name would find this member and call itself
    // forever.
    return zor::ZorInputBox(owner, caption, prompt, fields);
}
std::optional<std::string> TDlgMsgPrompter::OpenFileName(const widgets::FileRequest& request) {
    return DialogoAbrirFichero(request);
}
std::optional<std::string> TDlgMsgPrompter::SaveFileName(const widgets::FileRequest& request) {
    return DialogoGuardarFichero(request);
}
std::optional<std::string> TDlgMsgPrompter::FolderName(const std::string& caption, const std::string& folder) {
    return DialogoCarpeta(caption, folder);
}
std::optional<QColor> TDlgMsgPrompter::PickColor(const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // A cancelled colour dialog returns an invalid colour, which becomes "no answer" here.
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}
std::optional<QDate> TDlgMsgPrompter::PickDate(const QDate& initial) {
    return ElegirFechaCalendario(QApplication::focusWidget(), initial);
}

}  // namespace zor
