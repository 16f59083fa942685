/*
 * Reduces the five-panel dialog to a message area over the button bar, and fills that area with a
 * hidden picture label above a word-wrapped text label.
 */
#include "framework/ui/unitdlgoutput.h"

#include <QVBoxLayout>

#include "platform/widgets/formfactory.h"

namespace zor {

namespace {

const bool registrado = [] {
    widgets::FormFactory::Instance().Register<TDlgOutput>(
        "TDlgOutput", {"TDlgOutput", "TDlgBase", "TFormBase", "TZorFormBase", "TForm"});
    return true;
}();

}  // namespace

TDlgOutput::TDlgOutput(QWidget* owner) : TDlgBase(owner) {
    setWindowTitle("DlgOutput");
    // Hidden widgets take no room in a Qt layout, so PanelCenter gets all the space above the
    // bottom bar.
    PanelTop->hide();
    PanelLeft->hide();
    PanelRight->hide();
    PanelCenter->setFrameShape(QFrame::NoFrame);
    auto* center = new QVBoxLayout(PanelCenter);
    center->setContentsMargins(10, 10, 10, 10);
    Imagen = new QLabel(PanelCenter);
    Imagen->setObjectName("Imagen");
    Imagen->setAlignment(Qt::AlignCenter);
    Imagen->hide();  // shown by a descendant that gives a picture
    center->addWidget(Imagen);
    LblMsg = new QLabel(PanelCenter);
    LblMsg->setObjectName("LblMsg");
    LblMsg->setWordWrap(true);
    LblMsg->setAlignment(Qt::AlignCenter);
    QFont font = LblMsg->font();
    font.setPixelSize(20);
    LblMsg->setFont(font);
    // The stretch gives the text the spare height.
    center->addWidget(LblMsg, 1);
}

}  // namespace zor
