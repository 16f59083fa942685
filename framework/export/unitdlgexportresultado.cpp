#include "framework/export/unitdlgexportresultado.h"

#include <QFileInfo>
#include <QHBoxLayout>

#include "foundation/zorappopt.h"
#include "framework/controls/zorbuttons.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/export/datasetexport.h"
#include "framework/shell/unitinitapp.h"
#include "platform/core/exception.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

void Registrar() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TDlgExportResultado")) return;
    factory.Register<TDlgExportResultado>(
        "TDlgExportResultado",
        {"TDlgExportResultado", "TDlgOutput", "TDlgBase", "TFormBase", "TZorFormBase", "TForm"});
}

// A button of the bottom bar, styled as the dialog base's own.
TZorBitBtn* Boton(TDlgBase& dialog, const char* name, const char* caption) {
    auto* button = new TZorBitBtn(QString::fromUtf8(caption), dialog.PanelBottom);
    button->setObjectName(name);
    button->setFont(dialog.BtnAceptar->font());
    button->setFocusPolicy(Qt::ClickFocus);
    button->setAutoDefault(false);
    button->setMinimumSize(dialog.BtnAceptar->minimumSize());
    return button;
}

}  // namespace

TDlgExportResultado::TDlgExportResultado(QWidget* owner) : TDlgOutput(owner) {
    // The caption is renewed from the template when the program is idle.
    Titulo = "Exportar";
    setWindowTitle("Exportar");
    resize(560, 240);
    QFont font = LblMsg->font();
    font.setPixelSize(24);
    LblMsg->setFont(font);
    // The file name is the one long word of the text: let it break anywhere.
    LblMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnCancelar->hide();
    BtnEnviar = Boton(*this, "BtnEnviar", "&Enviar");
    BtnAbrir = Boton(*this, "BtnAbrir", "A&brir");
    BtnCambiar = Boton(*this, "BtnCambiar", "&Cambiar carpeta");
    auto* buttons = static_cast<QHBoxLayout*>(PanelBottom->layout());
    const int aceptar = buttons->indexOf(BtnAceptar);
    buttons->insertWidget(aceptar, BtnCambiar);
    buttons->insertWidget(aceptar, BtnAbrir);
    buttons->insertWidget(aceptar, BtnEnviar);
    QObject::connect(BtnEnviar, &QPushButton::clicked, this, widgets::Guard([this] { BtnEnviarClick(); }));
    QObject::connect(BtnAbrir, &QPushButton::clicked, this, widgets::Guard([this] { BtnAbrirClick(); }));
    QObject::connect(BtnCambiar, &QPushButton::clicked, this, widgets::Guard([this] { BtnCambiarClick(); }));
}

TZorAppOptCarpeta& TDlgExportResultado::Carpeta() const {
    if (TDMPrincipal* principal = DMPrincipal()) return principal->Opciones().CARPETA();
    if (InitApp) return InitApp->PrgOpt().CARPETA();
    throw Exception("TDlgExportResultado error interno: no hay opciones del programa.");
}

void TDlgExportResultado::BtnAbrirClick() {
    AbrirEnHojaDeCalculo(Carpeta(), fichero_);
    Aceptar();
}

void TDlgExportResultado::BtnCambiarClick() {
    const std::string carpetaActual = QFileInfo(QString::fromStdString(fichero_)).absolutePath().toStdString();
    const std::optional<std::string> carpeta = widgets::CurrentPrompter().FolderName("Cambiar carpeta", carpetaActual);
    if (!carpeta) return;
    const std::string nuevo = MoverFicheroExportado(Carpeta(), fichero_, *carpeta);
    if (nuevo == fichero_) return;
    QString texto = LblMsg->text();
    const QString anterior = QString::fromStdString(fichero_);
    if (const qsizetype at = texto.indexOf(anterior); at >= 0)
        texto.replace(at, anterior.size(), QString::fromStdString(nuevo));
    LblMsg->setText(texto);
    fichero_ = nuevo;
}

TDlgExportResultado* AbrirDlgExportResultado(TDMPrincipal& principal, QWidget* owner, const std::string& fileName,
                                             int count) {
    Registrar();
    auto* dialog = static_cast<TDlgExportResultado*>(AbrirFormOcultando(owner, "TDlgExportResultado", 0, ""));
    dialog->SetDMPrincipal(&principal);
    dialog->SetFichero(fileName);
    dialog->LblMsg->setText(QString::fromStdString(ExportResultMessage(count, fileName)));
    return dialog;
}

}  // namespace zor
