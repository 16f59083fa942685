/*
 * Lets the user pick one company from the installations and gives back its code.
 * SeleccionarEmpresa settles the cases of none and one without a dialog; for more it fills the
 * list through Llenar, runs the dialog and reads Seleccionada. The list items hold plain pointers
 * into the TZorInstalaciones passed in, so that object must outlive the dialog and stay unchanged
 * meanwhile. A button in the bottom panel also creates a desktop icon for the selected company.
 */
#include "framework/dialogs/unitdlgselempresa.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <vector>

#include "foundation/zorinstalaciones.h"
#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/accesodirecto.h"
#include "platform/core/exception.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"

namespace zor {

namespace {

constexpr char kTitulo[] = "Seleccionar empresa";
constexpr char kSinSeleccion[] = "Tiene que seleccionar una empresa.";
constexpr char kSinNombre[] = "No se puede averiguar el nombre del ícono.";
constexpr char kCrearIcono[] = "Crear ícono";
constexpr char kAyudaCrearIcono[] = "Crear un ícono en para la empresa seleccionada en su escritorio personal";
constexpr int kAlturaFila = 30;
constexpr int kTamanoLetra = 21;

}  // namespace

// Code "01" with company "Norte" gives "01: Norte"; with no company name, or one equal to the
// code, just "01".
std::string TextoEmpresa(const TZorInstalacion& entry) {
    if (entry.Empresa.empty() || entry.Empresa == entry.Codigo) return entry.Codigo;
    return entry.Codigo + ": " + entry.Empresa;
}

TDlgSelEmpresa::TDlgSelEmpresa(QWidget* owner, const std::string& nombreApp)
    : TDlgInput(owner), nombreApp_(nombreApp) {
    setObjectName(QStringLiteral("DlgSelEmpresa"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    lbEmpresas_ = new QListWidget(PanelCenter);
    lbEmpresas_->setObjectName(QStringLiteral("LBEmpresas"));
    QFont font = lbEmpresas_->font();
    font.setBold(true);
    font.setPixelSize(kTamanoLetra);
    lbEmpresas_->setFont(font);
    lbEmpresas_->setUniformItemSizes(true);
    widgets::SetAlign(lbEmpresas_, widgets::Align::Client);

    btnCrearIcono_ = new QPushButton(QString::fromUtf8(kCrearIcono), PanelBottom);
    btnCrearIcono_->setObjectName(QStringLiteral("BtnCrearIcono"));
    btnCrearIcono_->setToolTip(QString::fromUtf8(kAyudaCrearIcono));
    // Not an automatic default, so Enter does not create an icon when it should accept the dialog;
    // the focus policy below also keeps Tab from stopping on it.
    btnCrearIcono_->setAutoDefault(false);
    btnCrearIcono_->setFocusPolicy(Qt::ClickFocus);
    btnCrearIcono_->setFixedHeight(BtnAceptar->height());
    // The cast is unchecked and relies on the layout of PanelBottom being a QBoxLayout; index 0
    // puts the button before the existing ones.
    static_cast<QBoxLayout*>(PanelBottom->layout())->insertWidget(0, btnCrearIcono_);
    connect(btnCrearIcono_, &QPushButton::clicked, this, widgets::Guard([this] { BtnCrearIconoClick(); }));
}

void TDlgSelEmpresa::Llenar(const TZorInstalaciones& entries) {
    lbEmpresas_->clear();
    for (int index = 0; index < entries.Count(); ++index) {
        const TZorInstalacion& entry = entries.Items(index);
        auto* item = new QListWidgetItem(QString::fromStdString(TextoEmpresa(entry)), lbEmpresas_);
        // Stores the address of the entry, not a copy; Seleccionada casts it back to the same
        // type.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<const void*>(&entry)));
        item->setSizeHint(QSize(0, kAlturaFila));
    }
    // The first company starts selected, so accepting at once gives a valid answer.
    if (lbEmpresas_->count() > 0) lbEmpresas_->setCurrentRow(0);
}

const TZorInstalacion* TDlgSelEmpresa::Seleccionada() const {
    const QListWidgetItem* item = lbEmpresas_->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click on it, and then counts
    // as no selection.
    if (item == nullptr || !item->isSelected()) return nullptr;
    return static_cast<const TZorInstalacion*>(item->data(Qt::UserRole).value<const void*>());
}

void TDlgSelEmpresa::BtnCrearIconoClick() {
    const TZorInstalacion* entry = Seleccionada();
    if (entry == nullptr) throw Exception(kSinSeleccion);
    // With "App" and company "Norte" the icon is called "App Norte"; without a program name, just
    // "Norte".
    const std::string name = nombreApp_.empty() ? entry->Empresa : nombreApp_ + " " + entry->Empresa;
    if (name.empty() || name == " ") throw Exception(kSinNombre);
    std::vector<std::string> current;
    const QStringList arguments = QCoreApplication::arguments();
    // Starts at 1 because argument 0 is the program itself, whose path is passed separately below.
    for (qsizetype index = 1; index < arguments.size(); ++index) current.push_back(arguments[index].toStdString());
    CrearAccesoDirectoEscritorio(name, QCoreApplication::applicationFilePath().toStdString(),
                                 ArgumentosAccesoDirecto(entry->Codigo, current));
    QMessageBox::information(this, windowTitle(),
                             QString::fromStdString("Se ha creado el ícono \"" + name + "\" en su escritorio."));
}

void SeleccionarEmpresa(const TZorInstalaciones& entries, const std::string& nombreApp, std::string& clave) {
    // Cleared first, so an empty list, a cancelled dialog and an accept without a selection all
    // end with an empty clave.
    clave.clear();
    if (entries.Count() == 1) clave = entries.Items(0).Codigo;
    if (entries.Count() < 2) return;
    auto dialog = std::make_unique<TDlgSelEmpresa>(nullptr, nombreApp);
    dialog->Llenar(entries);
    if (!dialog->Ejecutar()) return;
    // Must be read while the dialog still exists, since the selection lives in its list.
    if (const TZorInstalacion* entry = dialog->Seleccionada()) clave = entry->Codigo;
}

}  // namespace zor
