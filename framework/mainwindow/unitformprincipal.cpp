#include "unitformprincipal.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <vector>

#include "condicionrelacionado.h"
#include "exception.h"
#include "fbdataset.h"
#include "trace.h"
#include "unitdm.h"
#include "unitdmprincipal.h"
#include "unitinitapp.h"
#include "utf8.h"
#include "zorbaseutils.h"
#include "zordatasetutils.h"
#include "zoribnumfields.h"
#include "zoribtextfields.h"
#include "zorvoutilswin.h"

namespace zor {

namespace {

constexpr const char* kGroupIndex = "groupIndex";
constexpr int kAnchosPaneles[3] = {100, 100, 50};

std::vector<std::string> PartirPorPuntoYComa(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string NombreDe(const QObject* component) {
    if (const auto* item = qobject_cast<const QAction*>(component)) {
        if (!item->objectName().isEmpty()) return item->objectName().toUpper().toStdString();
        if (item->menu() != nullptr) return item->menu()->objectName().toUpper().toStdString();
    }
    return component->objectName().toUpper().toStdString();
}

// The application's options: the running program's.
TZorAppOpt* OpcionesPrograma(const TFormPrincipal& form) {
    if (TDMPrincipal* principal = form.DMPrincipal()) return &principal->Opciones();
    if (InitApp) return &InitApp->PrgOpt();
    return nullptr;
}

std::string NombreAplicacion() {
    if (InitApp) return InitApp->NombreApp();
    return QCoreApplication::applicationName().toStdString();
}

}  // namespace

TFormPrincipal::TFormPrincipal(QWidget* owner) : TZorFormBase(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mainMenu_ = new QMenuBar(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    mainMenu_->setNativeMenuBar(false);
    layout->setMenuBar(mainMenu_);

    archivo_ = AgregarMenu("Archivo", QStringLiteral("&Archivo"), 0);
    AgregarItem(archivo_, "Opciones", QStringLiteral("&Opciones"));
    archivo_->addSeparator()->setObjectName(QStringLiteral("ArchivoN1"));
    archivoN2_ = archivo_->addSeparator();
    archivoN2_->setObjectName(QStringLiteral("ArchivoN2"));
    archivoN2_->setVisible(false);
    QAction* salir = archivo_->addAction(QStringLiteral("Salir"));
    salir->setObjectName(QStringLiteral("Salir"));
    salir->setStatusTip(QStringLiteral("Salir"));
    connect(salir, &QAction::triggered, this, [this] { SalirClick(); });

    configuracion_ = AgregarMenu("Configuracion", QStringLiteral("&Configuración"), 3);
    formularios_ = AgregarMenu("Formularios", QStringLiteral("F&ormularios"), 3);
    herramientas_ = AgregarMenu("Herramientas", QStringLiteral("&Herramientas"), 3);
    AgregarItem(herramientas_, "Consultas", QStringLiteral("Consultas"));
    AgregarItem(herramientas_, "Diccionario", QStringLiteral("Diccionario"));
    AgregarItem(herramientas_, "Disenadorformularios", QStringLiteral("Diseñador de formularios"));

    ayuda_ = AgregarMenu("Ayuda", QStringLiteral("A&yuda"), 5);
    QAction* acercaDe = ayuda_->addAction(QStringLiteral("&Acerca de"));
    acercaDe->setObjectName(QStringLiteral("AcercaDe"));
    connect(acercaDe, &QAction::triggered, this, [this] { AcercaDeClick(); });
    ayuda_->addSeparator()->setObjectName(QStringLiteral("AyudaN1"));
    QAction* mensajes = ayuda_->addAction(QStringLiteral("Mensajes"));
    mensajes->setObjectName(QStringLiteral("Mensajes"));
    connect(mensajes, &QAction::triggered, this, [this] { MensajesClick(); });
    QAction* prueba = ayuda_->addAction(QStringLiteral("Prueba"));
    prueba->setObjectName(QStringLiteral("Prueba"));
    prueba->setVisible(false);

    layout->addStretch(1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(statusBar_);
        panels_[i]->setFixedWidth(kAnchosPaneles[i]);
        statusBar_->addWidget(panels_[i]);
    }
    layout->addWidget(statusBar_);

    OnPonerTitulo = [this](TZorFormBase&) { FormPonerTitulo(); };
    SetFormPrincipal(this);
}

TFormPrincipal::~TFormPrincipal() {
    if (FormPrincipal() == this) SetFormPrincipal(nullptr);
}

QMenu* TFormPrincipal::AgregarMenu(const char* name, const QString& caption, int groupIndex) {
    QMenu* menu = mainMenu_->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setProperty(kGroupIndex, groupIndex);
    return menu;
}

QAction* TFormPrincipal::AgregarItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, [this, item] { MenuClick(item); });
    return item;
}

TDMPrincipal* TFormPrincipal::DMPrincipal() const {
    TDM* module = GetDataModule();
    return module != nullptr ? module->DMPrincipal() : nullptr;
}

void TFormPrincipal::DespuesDeCrear() {
    TZorFormBase::DespuesDeCrear();
    if (DMPrincipal() == nullptr) return;
    CrearItemsEmpresa();
}

void TFormPrincipal::CrearItemsEmpresa() {
    TDMPrincipal* principal = DMPrincipal();
    if (principal->CountDM() < 2 || empresas_ != nullptr) return;
    archivoN2_->setVisible(true);
    empresas_ = new QActionGroup(this);
    empresas_->setExclusive(true);
    for (int i = 0; i < principal->CountDM(); ++i) {
        auto* item = new QAction(QString::fromStdString(principal->DM(i)->EmpresaNombreCorto()), archivo_);
        item->setObjectName(QStringLiteral("EMPRESA_%1").arg(i));
        item->setData(i);
        item->setProperty(kGroupIndex, kGrupoEmpresas);
        item->setCheckable(true);
        item->setChecked(i == principal->IdxDMActual());
        empresas_->addAction(item);
        archivo_->insertAction(archivoN2_, item);
        connect(item, &QAction::triggered, this, [this, item] { EmpresaClick(item); });
    }
}

void TFormPrincipal::EmpresaClick(QAction* sender) {
    if (sender == nullptr) return;
    sender->setChecked(true);
    if (TDMPrincipal* principal = DMPrincipal()) principal->SetIdxDMActual(sender->data().toInt());
}

void TFormPrincipal::SetDataModule(TDM* dataModule) {
    TZorFormBase::SetDataModule(dataModule);
    MarcarEmpresa();
    // Another company: another caption at once, not only when idle.
    PonerTitulo();
}

void TFormPrincipal::MarcarEmpresa() {
    TDMPrincipal* principal = DMPrincipal();
    if (principal == nullptr) return;
    for (QAction* item : archivo_->actions())
        if (item->property(kGroupIndex).toInt() == kGrupoEmpresas)
            item->setChecked(item->data().toInt() == principal->IdxDMActual());
}

void TFormPrincipal::MenuClick(QAction* sender) { MenuItemClick(sender); }

void TFormPrincipal::MenuItemClick(QAction* sender) {
    if (sender == nullptr) return;
    TDM* propio = GetDataModule();
    // An item of another company's form opens its forms on that company's
    // database; the main window's module comes back whatever happens.
    TZorFormBase* form = nullptr;
    for (QObject* owner = sender->parent(); owner != nullptr && form == nullptr; owner = owner->parent())
        form = dynamic_cast<TZorFormBase*>(owner);
    const bool cambiar = form != nullptr && form != this && form->GetDataModule() != propio;
    if (cambiar) SetDataModule(form->GetDataModule());
    try {
        EjecutarMenu(sender);
    } catch (...) {
        if (cambiar) SetDataModule(propio);
        throw;
    }
    if (cambiar) SetDataModule(propio);
}

bool TFormPrincipal::MismoComponente(const QObject* a, const QObject* b) const {
    if (a == nullptr || b == nullptr) return false;
    const std::string nameA = NombreDe(a);
    const std::string nameB = NombreDe(b);
    if (nameA == nameB) return true;
    for (const char* prefix : {"BTN", "PM", "LBL"})
        if (nameA == prefix + nameB) return true;
    return false;
}

bool TFormPrincipal::EjecutarMenu(QObject* sender) {
    const auto es = [&](const char* name) {
        QObject* item = findChild<QAction*>(QString::fromLatin1(name));
        return MismoComponente(sender, item);
    };
    const char* clase = nullptr;
    if (es("Diccionario"))
        clase = "TFormDicInterno";
    else if (es("Consultas"))
        clase = "TFormConsultaSQL";
    else if (es("Disenadorformularios"))
        clase = "TFormDesigner";
    // Opciones: the application opens its own options form.
    if (clase == nullptr) return false;
    return AbrirForm(this, clase, 0, "") != nullptr;
}

QWidget* TFormPrincipal::AbrirFormTabla(QWidget*, const std::string&, const std::string&, int32_t,
                                        bool, const std::string&, const std::string&) {
    return nullptr;
}

void TFormPrincipal::MostrarMensaje(const std::string& text) {
    // Until the messages window exists, the texts go to the trace.
    if (!text.empty()) Trace(tlInfo, text);
}

bool TFormPrincipal::AbrirFormRelacionado(QWidget* form, Field* field, std::string condicion,
                                          int32_t id, bool flag) {
    if (field == nullptr || field->IsNull()) return false;
    std::string tabla, valores, excluir;
    TZorLookupProps* props = nullptr;
    if (dynamic_cast<TZorIBStringField*>(field) != nullptr || dynamic_cast<TZorIntegerField*>(field) != nullptr)
        props = dynamic_cast<TZorLookupProps*>(field);
    DataSet* dataSet = field->GetDataSet();
    if (props != nullptr) {
        tabla = props->OjearTabla();
        excluir = props->OjearExcluir;
        std::vector<std::string> textos;
        for (const std::string& name : PartirPorPuntoYComa(props->OjearDatos)) {
            Field* dato = dataSet != nullptr ? dataSet->FindField(name) : nullptr;
            textos.push_back(dato != nullptr ? dato->AsString() : std::string());
        }
        for (std::size_t i = 0; i < textos.size(); ++i) valores += (i == 0 ? "" : ";") + textos[i];
        const std::vector<std::string> nombres = PartirPorPuntoYComa(excluir);
        for (std::size_t i = 0; i < nombres.size() && i < textos.size(); ++i)
            if (!textos[i].empty()) condicion = AgregarCondicion(condicion, nombres[i], textos[i]);
        if (!props->OjearCampo.empty()) condicion = AgregarCondicion(condicion, props->OjearCampo, field->AsString());
    }
    // A key field without a lookup table opens its own table's form.
    if (tabla.empty()) {
        auto* fb = dynamic_cast<FbDataSet*>(dataSet);
        if (fb != nullptr && fb->KeyFieldNames.Count() == 1 &&
            Utf8SameText(fb->KeyFieldNames[0], field->FieldName())) {
            tabla = GetTableName(*fb);
            condicion = AgregarCondicion("", field->FieldName(), field->AsString());
        }
    }
    return AbrirFormTabla(form, tabla, condicion, id, flag, valores, excluir) != nullptr;
}

void TFormPrincipal::showEvent(QShowEvent* event) {
    TZorFormBase::showEvent(event);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFormPrincipal::FormShow() {
    TZorAppOpt* opciones = OpcionesPrograma(*this);
    const std::string usuario = opciones != nullptr ? opciones->BASE_DE_DATOS().Usuario : std::string();
    herramientas_->menuAction()->setVisible(usuario == "ZORVO" || usuario == "SYSDBA");
}

void TFormPrincipal::FormPonerTitulo() {
    TDMPrincipal* principal = DMPrincipal();
    if (principal == nullptr) return;
    std::string titulo = NombreAplicacion();
    if (TDM* module = GetDataModule(); module != nullptr && !module->EmpresaNombreCorto().empty())
        titulo += " - " + module->EmpresaNombreCorto();
    const QString caption = QString::fromStdString(titulo);
    if (windowTitle() != caption) setWindowTitle(caption);
    PonerPanel(0, QString::fromStdString(principal->Opciones().BASE_DE_DATOS().Usuario));
    PonerPanel(1, principal->ModoPrueba() ? QStringLiteral("PRUEBAS") : QString());
}

void TFormPrincipal::PonerPanel(int index, const QString& text) {
    if (panels_[index]->text() != text) panels_[index]->setText(text);
}

std::string TFormPrincipal::TextoAcercaDe() {
    TDM* module = GetDataModule();
    TZorDB* sesion = module != nullptr ? module->Sesion() : nullptr;
    std::string text = NombreAplicacion() + " versión " +
                       GetFileVers(QCoreApplication::applicationFilePath().toStdString()) + "\n\n";
    std::string tipo = "desconocido";
    std::string version = "desconocido";
    if (sesion != nullptr) {
        const int serverType = sesion->GetServerType();
        tipo = serverType == 1 ? "Interbase" : serverType == 2 ? "Firebird" : "desconocido";
        sesion->GetServerVersion(version);
    }
    text += "Base de datos " + tipo;
    if (sesion != nullptr) text += " (" + sesion->DBFullName() + ")";
    text += " versión " + version + "\n";
    // Nothing sets the flag, so the notice always shows with a connection.
    if (sesion != nullptr && !sesion->ZorvoControlIsActive) text += "(ZorvoControl NO está funcionando)";
    return text;
}

void TFormPrincipal::AcercaDeClick() {
    QMessageBox::information(this, windowTitle(), QString::fromStdString(TextoAcercaDe()));
}

void TFormPrincipal::MensajesClick() { MostrarMensaje(""); }

void TFormPrincipal::SalirClick() { close(); }

void TFormPrincipal::closeEvent(QCloseEvent* event) {
    TZorFormBase::closeEvent(event);
    // The program ends with its main window, even with other windows open.
    if (event->isAccepted()) QCoreApplication::quit();
}

}  // namespace zor
