/*
 * Keeps a running list of messages in a read-only memo, using a TDlgInput with its button panel
 * hidden. The constructor sets the look and the designed place, and FormCreate then decides
 * between that place and a stored one. AgregarMensaje trims old lines before it appends, and
 * closing clears the memo but keeps the window for reuse.
 */
#include "framework/dialogs/unitdlgmensajes.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/placementstore.h"

namespace zor {

namespace {

constexpr char kTitulo[] = "Mensajes";
constexpr int kMaximoLineas = 500;
constexpr int kAltura = 130;
constexpr int kMargenInferior = 100;

}  // namespace

TDlgMensajes::TDlgMensajes(QWidget* owner) : TDlgInput(owner), memoMsg_(new QPlainTextEdit(PanelCenter)) {
    setObjectName(QStringLiteral("DlgMensajes"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    // This replaces the whole set of flags: Qt::Window makes it a window of its own, and
    // CustomizeWindowHint drops the default buttons, leaving title, system menu and close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    PanelBottom->hide();
    memoMsg_->setObjectName(QStringLiteral("MemoMsg"));
    memoMsg_->setReadOnly(true);
    memoMsg_->setLineWrapMode(QPlainTextEdit::NoWrap);
    widgets::SetAlign(memoMsg_, widgets::Align::Client);
    // At the bottom left of the desktop.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int desktopHeight = screen != nullptr ? screen->virtualGeometry().height() : 0;
    // On a desktop 1080 high the top is 1080 - 130 - 100 = 850.
    setGeometry(0, desktopHeight - kAltura - kMargenInferior, width(), kAltura);
    OnClose = [this](TZorFormBase&, TCloseAction& action) {
        memoMsg_->clear();
        action = TCloseAction::caHide;
    };
}

void TDlgMensajes::FormCreate() {
    // Saved before the inherited FormCreate, which may move the window, and put back when no
    // stored placement loads.
    const QRect disenada = geometry();
    TDlgInput::FormCreate();
    const std::string file = FicheroOpciones();
    if (file.empty() || !widgets::PlacementStore(file).Load(RaizPropiedades())) setGeometry(disenada);
}

void TDlgMensajes::AgregarMensaje(const QString& text) {
    QTextDocument* document = memoMsg_->document();
    // An empty memo is one empty block, not a line.
    const bool empty = document->isEmpty();
    // A text of several lines adds several blocks, so the count can pass the limit by more than
    // one; 510 blocks lose 10 here before the new text goes in.
    while (!empty && document->blockCount() > kMaximoLineas) {
        QTextCursor cursor(document->firstBlock());
        cursor.select(QTextCursor::BlockUnderCursor);
        // The first block has no separator before it, so the one after it must be selected as
        // well. Otherwise an empty block would remain, the count would not fall and the loop would
        // not end.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    memoMsg_->appendPlainText(text);
}

void RegistrarDlgMensajes() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TDlgMensajes")) return;
    factory.Register<TDlgMensajes>(
        "TDlgMensajes", {"TDlgMensajes", "TDlgInput", "TZorFormBase", "TForm"});
}

}  // namespace zor
