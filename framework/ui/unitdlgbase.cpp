/*
 * Lays out the panels and button bar that dialogs share and settles what Enter and Escape do
 * before the general form rules see the key. The mouse and the keyboard end in the same Aceptar
 * and Cancelar operations: clicks come through the connections made in the constructor, keys
 * through FiltrarTecla and Pulsar. Descendants fill the panels, so the constructor has to finish
 * before they add anything.
 */
#include "framework/ui/unitdlgbase.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include "framework/controls/zorbuttons.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/placementstore.h"

namespace zor {

namespace {

QFrame* Panel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

TZorBitBtn* Boton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new TZorBitBtn(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    font.setPixelSize(13);
    button->setFont(font);
    // Reached by the mouse and by Enter/Escape, never by Tab.
    button->setFocusPolicy(Qt::ClickFocus);
    // An auto-default push button clicks itself on Enter; turning that off leaves Enter to
    // FiltrarTecla alone.
    button->setAutoDefault(false);
    button->setMinimumSize(96, 30);
    return button;
}

// QPlainTextEdit and QTextEdit are unrelated classes in Qt, so both are tested. A null control
// gives false.
bool EsMemo(QWidget* control) {
    return qobject_cast<QPlainTextEdit*>(control) != nullptr || qobject_cast<QTextEdit*>(control) != nullptr;
}

// The lambda runs for its side effect while statics are initialised; the bool only gives it
// something to initialise.
const bool registrado = [] {
    widgets::FormFactory::Instance().Register<TDlgBase>("TDlgBase", {"TDlgBase", "TFormBase", "TZorFormBase", "TForm"});
    return true;
}();

}  // namespace

void TDlgBase::showEvent(QShowEvent* event) {
    // Qt sets WA_Moved on any move(), including the ones below, so a position given earlier is
    // kept and showing the dialog again does not centre it anew.
    if (!testAttribute(Qt::WA_Moved)) {
        QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!CentrarEnPantalla && owner != nullptr && owner->isVisible())
            move(widgets::CentredTopLeft(size(), owner->geometry()));
        else if (screen != nullptr)
            move(widgets::CentredTopLeft(size(), screen->availableGeometry()));
    }
    TFormBase::showEvent(event);
}

TDlgBase::TDlgBase(QWidget* owner) : TFormBase(owner) {
    setWindowTitle("DlgBase");
    // Qt::Dialog makes this a window of its own although it has a parent; the customised hints ask
    // for a title bar without the usual buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // What closing does to the object is decided by the OnClose action, not by Qt.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(453, 288);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelBase = Panel(this, "PanelBase");
    outer->addWidget(PanelBase);
    auto* base = new QVBoxLayout(PanelBase);
    base->setContentsMargins(0, 0, 0, 0);
    base->setSpacing(0);

    PanelTop = Panel(PanelBase, "PanelTop");
    PanelTop->setFixedHeight(56);
    base->addWidget(PanelTop);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    PanelLeft = Panel(PanelBase, "PanelLeft");
    PanelLeft->setFixedWidth(56);
    PanelCenter = Panel(PanelBase, "PanelCenter");
    PanelCenter->setFrameShape(QFrame::Box);
    PanelRight = Panel(PanelBase, "PanelRight");
    PanelRight->setFixedWidth(56);
    middle->addWidget(PanelLeft);
    middle->addWidget(PanelCenter, 1);
    middle->addWidget(PanelRight);
    base->addLayout(middle, 1);

    PanelBottom = Panel(PanelBase, "PanelBottom");
    PanelBottom->setFixedHeight(47);
    PanelBottom->setAutoFillBackground(true);
    PanelBottom->setBackgroundRole(QPalette::Button);
    base->addWidget(PanelBottom);
    auto* buttons = new QHBoxLayout(PanelBottom);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    BtnAceptar = Boton(PanelBottom, "BtnAceptar", "Acep&tar");
    BtnCancelar = Boton(PanelBottom, "BtnCancelar", "Cance&lar");
    buttons->addWidget(BtnAceptar);
    buttons->addWidget(BtnCancelar);
    QObject::connect(BtnAceptar, &QPushButton::clicked, this, [this] { BtnAceptarClick(); });
    QObject::connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    // The dialog goes away when it is closed.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caFree; };
}

// isVisible() is also false when a parent panel is hidden, and then the operation runs directly. A
// visible but disabled button swallows the request: click() does nothing and otherwise is not
// called.
void TDlgBase::Pulsar(TZorBitBtn* button, const std::function<void()>& otherwise) {
    if (button->isVisible()) {
        button->click();
    } else {
        otherwise();
    }
}

void TDlgBase::FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                            bool& spare) {
    const uint16_t vk = widgets::KeyOf(key);
    const bool sinModificador = (key & (widgets::scShift | widgets::scCtrl | widgets::scAlt)) == 0;
    // Clearing toForm and toMenu keeps the key from the generic actions and the main menu, and
    // swallow makes FormKeyDown report it as consumed.
    const auto handled = [&] {
        swallow = true;
        toForm = false;
        toMenu = false;
    };
    if (sinModificador && (vk == widgets::VK_ESCAPE || (vk == widgets::VK_RETURN && control == BtnCancelar))) {
        Pulsar(BtnCancelar, [this] { Cancelar(); });
        handled();
        return;
    }
    if (sinModificador && vk == widgets::VK_RETURN) {
        // swallow stays false here, so the key still reaches the memo.
        if (EsMemo(control)) {
            toForm = false;
            toMenu = false;
            return;
        }
        // Any focused button is pressed in place of accepting, so Enter on a check box toggles it.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->click();
        } else {
            Pulsar(BtnAceptar, [this] { Aceptar(); });
        }
        handled();
        return;
    }
    TFormBase::FiltrarTecla(control, key, toForm, toMenu, swallow, spare);
}

}  // namespace zor
