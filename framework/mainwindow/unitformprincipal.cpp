/*
 * Builds the main window's menus and status bar, then finishes the setup once both the window and
 * the main data module exist, in whichever order they come. Menu items made by AgregarItem pass
 * through MenuClick and MenuItemClick, which may lend the window another form's data module, to
 * EjecutarMenu, which picks a form class by the item's name. Related records go from the focused
 * field through AbrirFormRelacionado, which builds the condition, to AbrirFormTabla, which derived
 * windows override. The constructor registers the window as main form and main services, and the
 * destructor withdraws it.
 */
#include "framework/mainwindow/unitformprincipal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <vector>

#include "database/zordatasetutils.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/puedeojearcampo.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/dialogs/unitdlgmensajes.h"
#include "framework/dialogs/unitdlgselventana.h"
#include "framework/mainwindow/condicionrelacionado.h"
#include "framework/shell/unitinitapp.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fberror.h"
#include "platform/widgets/formevents.h"

namespace zor {

namespace {

// Name of the dynamic property that holds an action's group. An action without it reads as 0, so
// it is not taken for a company item.
constexpr const char* kGroupIndex = "groupIndex";
constexpr int kAnchosPaneles[3] = {100, 100, 50};
constexpr int kAnchoInicial = 640;
constexpr int kAltoInicial = 120;

// Empty text gives no parts, but empty parts inside a text are kept: "A;;B" gives "A", "" and "B",
// and "A;" gives "A" and "". AbrirFormRelacionado pairs two such lists by position, so dropping an
// empty part would shift the rest.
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

// The enabled, visible item of the menu (or of its submenus) whose
// shortcut is the key pressed.
QAction* ItemDeAtajo(const QList<QAction*>& items, const QKeySequence& key) {
    for (QAction* item : items) {
        // A hidden or disabled menu is skipped with everything under it, so the shortcuts of
        // Herramientas do nothing while FormShow keeps that menu hidden.
        if (!item->isVisible() || !item->isEnabled()) continue;
        if (item->menu() != nullptr) {
            if (QAction* found = ItemDeAtajo(item->menu()->actions(), key)) return found;
        } else if (!item->isSeparator() && item->shortcut() == key) {
            return item;
        }
    }
    return nullptr;
}

// Upper case makes the comparison in MismoComponente ignore case. A submenu's action without a
// name of its own answers with its menu's name. The component must not be null.
std::string NombreDe(const QObject* component) {
    if (const auto* item = qobject_cast<const QAction*>(component)) {
        if (!item->objectName().isEmpty()) return item->objectName().toUpper().toStdString();
        if (item->menu() != nullptr) return item->menu()->objectName().toUpper().toStdString();
    }
    return component->objectName().toUpper().toStdString();
}

// The application's options: the running program's.
TZorAppOpt* OpcionesPrograma(const TFormPrincipal& form) {
    // The main data module's options come first, and those of InitApp serve until it exists. With
    // neither the result is null, which the caller must check.
    if (TDMPrincipal* principal = form.DMPrincipal()) return &principal->Opciones();
    if (InitApp) return &InitApp->PrgOpt();
    return nullptr;
}

std::string NombreAplicacion() {
    if (InitApp) return InitApp->NombreApp();
    return QCoreApplication::applicationName().toStdString();
}

}  // namespace

// Only builds widgets and registers the window. Whatever needs the main data module waits for
// PrepararConDMPrincipal.
TFormPrincipal::TFormPrincipal(QWidget* owner) : TFormBase(owner) {
    // Placed only once the main data module exists.
    XMLPropStorageActivo = false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mainMenu_ = new QMenuBar(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the menu inside the window on platforms that would otherwise move it to the system's
    // own menu bar.
    mainMenu_->setNativeMenuBar(false);
    layout->setMenuBar(mainMenu_);

    archivo_ = AgregarMenu("Archivo", QStringLiteral("&Archivo"), 0);
    AgregarItem(archivo_, "Opciones", QStringLiteral("&Opciones"));
    archivo_->addSeparator()->setObjectName(QStringLiteral("ArchivoN1"));
    // Hidden until CrearItemsEmpresa inserts the company items before it, which places them
    // between the two separators and above Salir.
    archivoN2_ = archivo_->addSeparator();
    archivoN2_->setObjectName(QStringLiteral("ArchivoN2"));
    archivoN2_->setVisible(false);
    QAction* salir = archivo_->addAction(QStringLiteral("Salir"));
    salir->setObjectName(QStringLiteral("Salir"));
    salir->setStatusTip(QStringLiteral("Salir"));
    // Connected straight to its handler, so this item does not pass through MenuClick and
    // EjecutarMenu.
    connect(salir, &QAction::triggered, this, widgets::Guard([this] { SalirClick(); }));

    configuracion_ = AgregarMenu("Configuracion", QStringLiteral("&Configuración"), 3);
    formularios_ = AgregarMenu("Formularios", QStringLiteral("F&ormularios"), 3);
    herramientas_ = AgregarMenu("Herramientas", QStringLiteral("&Herramientas"), 3);
    AgregarItem(herramientas_, "Consultas", QStringLiteral("Consultas"));
    AgregarItem(herramientas_, "Diccionario", QStringLiteral("Diccionario"));
    AgregarItem(herramientas_, "Disenadorformularios", QStringLiteral("Diseñador de formularios"));

    ayuda_ = AgregarMenu("Ayuda", QStringLiteral("A&yuda"), 5);
    QAction* acercaDe = ayuda_->addAction(QStringLiteral("&Acerca de"));
    acercaDe->setObjectName(QStringLiteral("AcercaDe"));
    connect(acercaDe, &QAction::triggered, this, widgets::Guard([this] { AcercaDeClick(); }));
    ayuda_->addSeparator()->setObjectName(QStringLiteral("AyudaN1"));
    QAction* ventanas = ayuda_->addAction(QStringLiteral("Lista de ventanas"));
    ventanas->setObjectName(QStringLiteral("Listadeventanas"));
    ventanas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(ventanas, &QAction::triggered, this, widgets::Guard([this] { ListadeventanasClick(); }));
    QAction* mensajes = ayuda_->addAction(QStringLiteral("Mensajes"));
    mensajes->setObjectName(QStringLiteral("Mensajes"));
    connect(mensajes, &QAction::triggered, this, widgets::Guard([this] { MensajesClick(); }));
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

    // Wide enough for the whole menu bar; the stored placement wins.
    resize(kAnchoInicial, kAltoInicial);
    // The caption hook also refreshes the status bar panels, since FormPonerTitulo does both.
    OnPonerTitulo = [this](TZorFormBase&) { FormPonerTitulo(); };
    SetFormPrincipal(this);
    widgets::SetMainServices(this);
}

TFormPrincipal::~TFormPrincipal() {
    // Each registration is withdrawn only if it still points here, so that a window registered
    // later keeps its place.
    if (widgets::MainServices() == this) widgets::SetMainServices(nullptr);
    if (FormPrincipal() == this) SetFormPrincipal(nullptr);
}

QMenu* TFormPrincipal::AgregarMenu(const char* name, const QString& caption, int groupIndex) {
    QMenu* menu = mainMenu_->addMenu(caption);
    // The menu and its action share the name, so either object can be found or compared by it.
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setProperty(kGroupIndex, groupIndex);
    return menu;
}

QAction* TFormPrincipal::AgregarItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // The action is captured as the sender, so one handler serves all these items and EjecutarMenu
    // tells them apart by name.
    connect(item, &QAction::triggered, this, widgets::Guard([this, item] { MenuClick(item); }));
    return item;
}

widgets::KeyDisposition TFormPrincipal::FormKeyDown(QWidget* focus, widgets::TShortCut key,
                                                    const QKeyEvent& event) {
    const widgets::KeyDisposition disposition = TFormBase::FormKeyDown(focus, key, event);
    if (disposition != widgets::KeyDisposition::Pass) return disposition;
    // The framework's key filter turns shortcuts into key presses, so the
    // menu bar's own shortcuts reach the window as keys.
    QAction* item = ItemDeAtajo(mainMenu_->actions(), QKeySequence(event.keyCombination()));
    // The disposition is still Pass here, since anything else has returned above.
    if (item == nullptr) return disposition;
    item->trigger();
    return widgets::KeyDisposition::Consumed;
}

void TFormPrincipal::DespuesDeCrear() {
    TFormBase::DespuesDeCrear();
    // If the module is not there yet, DMPrincipalAsignado makes this call later. When both calls
    // happen, the second finds preparado_ set and does nothing.
    if (DMPrincipal() != nullptr) PrepararConDMPrincipal();
}

// The main data module may come after the window's creation has run.
void TFormPrincipal::DMPrincipalAsignado() { PrepararConDMPrincipal(); }

void TFormPrincipal::PrepararConDMPrincipal() {
    if (preparado_) return;
    // Set before the work starts, so a call that comes in during the steps below also returns at
    // once.
    preparado_ = true;
    // The constructor switched this off; it goes back on before the stored placement is restored.
    XMLPropStorageActivo = true;
    RestaurarPosicion();
    if (windowState() != EstadoARestaurar()) setWindowState(EstadoARestaurar());
    CrearItemsEmpresa();
    // The start-up benchmark measures up to this line.
    Trace(tlTrace, kVentanaPreparada);
}

void TFormPrincipal::CrearItemsEmpresa() {
    TDMPrincipal* principal = DMPrincipal();
    // With a single company there is nothing to choose, and an existing group means the items are
    // already there. The main data module must exist, because the pointer is used without a check.
    if (principal->CountDM() < 2 || empresas_ != nullptr) return;
    archivoN2_->setVisible(true);
    empresas_ = new QActionGroup(this);
    empresas_->setExclusive(true);
    for (int i = 0; i < principal->CountDM(); ++i) {
        auto* item = new QAction(QString::fromStdString(principal->DM(i)->EmpresaNombreCorto()), archivo_);
        item->setObjectName(QStringLiteral("EMPRESA_%1").arg(i));
        // The company's index travels in the item's data. EmpresaClick reads it back to select the
        // company and MarcarEmpresa to set the check mark.
        item->setData(i);
        item->setProperty(kGroupIndex, kGrupoEmpresas);
        item->setCheckable(true);
        item->setChecked(i == principal->IdxDMActual());
        empresas_->addAction(item);
        // Inserting each item before the same separator keeps the companies in index order.
        archivo_->insertAction(archivoN2_, item);
        connect(item, &QAction::triggered, this, widgets::Guard([this, item] { EmpresaClick(item); }));
    }
}

void TFormPrincipal::EmpresaClick(QAction* sender) {
    if (sender == nullptr) return;
    // Sets the mark here as well, for callers that pass an item without a click having checked it.
    sender->setChecked(true);
    if (TDMPrincipal* principal = DMPrincipal()) principal->SetIdxDMActual(sender->data().toInt());
}

void TFormPrincipal::SetDataModule(TDM* dataModule) {
    // The window reads nothing through its own transaction (started when
    // it was shown): it ends before the window moves to another company's
    // database. A commit that meets a lost connection has lost nothing (the
    // transaction is gone with it) and the window moves on all the same;
    // the company left asks to connect again when it is next used, as the
    // current company, which is the one the question reconnects.
    if (IBT().Active() && dataModule != GetDataModule()) {
        try {
            IBT().Commit();
        } catch (const std::exception& error) {
            // Any other commit failure leaves the method here, before the base call, so the window
            // stays on its present module.
            if (ClassifyFailure(error) != FbFailure::LostConnection) throw;
            Trace(tlWarning, std::string("Cambio de empresa con la conexión perdida: ") + error.what());
        }
    }
    // The caption is built from this window's own module, so it must be refreshed after this call.
    // The company marks follow the main data module's current index instead, so lending the window
    // another module does not by itself move the mark.
    TFormBase::SetDataModule(dataModule);
    MarcarEmpresa();
    // Another company: another caption at once, not only when idle.
    PonerTitulo();
}

void TFormPrincipal::MarcarEmpresa() {
    TDMPrincipal* principal = DMPrincipal();
    if (principal == nullptr) return;
    // The group test is needed because an item without data also reads as 0 and would be taken for
    // the first company. Setting the check does not emit triggered, so EmpresaClick is not run
    // again from here.
    for (QAction* item : archivo_->actions())
        if (item->property(kGroupIndex).toInt() == kGrupoEmpresas)
            item->setChecked(item->data().toInt() == principal->IdxDMActual());
}

// Goes through the virtual method, so an override in a derived window also receives these clicks.
void TFormPrincipal::MenuClick(QAction* sender) { MenuItemClick(sender); }

void TFormPrincipal::MenuItemClick(QAction* sender) {
    if (sender == nullptr) return;
    TDM* propio = GetDataModule();
    // An item of another company's form opens its forms on that company's
    // database; the main window's module comes back whatever happens.
    TZorFormBase* form = nullptr;
    // Climbs the parents of the action to the nearest form. The main window's own items end at
    // this window and need no switch, and neither does an action with no form above it.
    for (QObject* owner = sender->parent(); owner != nullptr && form == nullptr; owner = owner->parent())
        form = dynamic_cast<TZorFormBase*>(owner);
    // Decided once, so that the way back undoes a switch only when one was made.
    const bool cambiar = form != nullptr && form != this && form->GetDataModule() != propio;
    if (cambiar) SetDataModule(form->GetDataModule());
    try {
        EjecutarMenu(sender);
    } catch (...) {
        if (cambiar) SetDataModule(propio);
        throw;
    }
    // Going back also passes through SetDataModule, so a transaction this window started on the
    // other database is committed first.
    if (cambiar) SetDataModule(propio);
}

bool TFormPrincipal::MismoComponente(const QObject* a, const QObject* b) const {
    if (a == nullptr || b == nullptr) return false;
    const std::string nameA = NombreDe(a);
    const std::string nameB = NombreDe(b);
    if (nameA == nameB) return true;
    // The prefix is accepted only on the first component: "BTNCONSULTAS" against "CONSULTAS"
    // matches, but not the other way round. Callers therefore pass the sender first.
    for (const char* prefix : {"BTN", "PM", "LBL"})
        if (nameA == prefix + nameB) return true;
    return false;
}

bool TFormPrincipal::EjecutarMenu(QObject* sender) {
    const auto es = [&](const char* name) {
        // Searches all levels below the window. A name that is not found gives null, which
        // MismoComponente answers with false.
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
    // Without an override, AbrirFormRelacionado therefore always ends in false.
    return nullptr;
}

void TFormPrincipal::MostrarMensaje(const std::string& text) {
    TDMPrincipal* principal = DMPrincipal();
    // Taken before the message window comes up, because that one may become the active window. The
    // QPointer turns null if the remembered window is destroyed in the meantime, and then nothing
    // is raised at the end.
    const QPointer<QWidget> activo = principal != nullptr ? principal->GetFormActivo() : QApplication::activeWindow();
    // The class is registered before it is looked up by name below.
    RegistrarDlgMensajes();
    auto* ventana = dynamic_cast<TDlgMensajes*>(FormPorClase("TDlgMensajes"));
    // Opens a message window only when FormPorClase did not give one, so messages gather in the
    // same window.
    if (ventana == nullptr) ventana = dynamic_cast<TDlgMensajes*>(AbrirForm(this, "TDlgMensajes", 0, ""));
    if (ventana == nullptr) throw Exception(kNoSePuedeCrear);
    ventana->show();
    ventana->raise();
    // An empty text just brings the window up, which is what MensajesClick relies on.
    if (!text.empty()) ventana->AgregarMensaje(QString::fromStdString(text));
    // The user goes on working where they were.
    if (activo != nullptr && activo != ventana) {
        activo->raise();
        activo->activateWindow();
    }
}

bool TFormPrincipal::AbrirFormRelacionado(QWidget* form, Field* field, std::string condicion,
                                          int32_t id, bool flag) {
    if (field == nullptr || field->IsNull()) return false;
    std::string tabla, valores, excluir;
    TZorLookupProps* props = nullptr;
    // Only these two field classes are asked for lookup properties. Any other field leaves props
    // null and goes on to the key field case below.
    if (dynamic_cast<TZorIBStringField*>(field) != nullptr || dynamic_cast<TZorIntegerField*>(field) != nullptr)
        props = dynamic_cast<TZorLookupProps*>(field);
    DataSet* dataSet = field->GetDataSet();
    if (props != nullptr) {
        tabla = props->OjearTabla();
        excluir = props->OjearExcluir;
        std::vector<std::string> textos;
        for (const std::string& name : PartirPorPuntoYComa(props->OjearDatos)) {
            // A name the dataset does not have gives an empty text instead of being skipped, so
            // that each text keeps its position in the list.
            Field* dato = dataSet != nullptr ? dataSet->FindField(name) : nullptr;
            textos.push_back(dato != nullptr ? dato->AsString() : std::string());
        }
        // Empty texts keep their place in the joined list: "28" and "" give "28;".
        for (std::size_t i = 0; i < textos.size(); ++i) valores += (i == 0 ? "" : ";") + textos[i];
        const std::vector<std::string> nombres = PartirPorPuntoYComa(excluir);
        // Pairs names and texts by position and stops at the shorter list. With names "PROV;PAIS"
        // and texts "28" and "", only PROV gets an entry, because an empty text sets no condition.
        for (std::size_t i = 0; i < nombres.size() && i < textos.size(); ++i)
            if (!textos[i].empty()) condicion = AgregarCondicion(condicion, nombres[i], textos[i]);
        // The field's own value picks the record: with OjearCampo "CODIGO" and a field holding 15,
        // the last entry asks for CODIGO equal to 15.
        if (!props->OjearCampo.empty()) condicion = AgregarCondicion(condicion, props->OjearCampo, field->AsString());
    }
    // A key field without a lookup table opens its own table's form.
    if (tabla.empty()) {
        auto* fb = dynamic_cast<FbDataSet*>(dataSet);
        // Only a key of exactly one field will do, since one part of a longer key would not
        // identify the record.
        if (fb != nullptr && fb->KeyFieldNames.Count() == 1 &&
            Utf8SameText(fb->KeyFieldNames[0], field->FieldName())) {
            tabla = GetTableName(*fb);
            // Starts from an empty text, so the caller's condition and any entries added above are
            // dropped and the key alone selects the record.
            condicion = AgregarCondicion("", field->FieldName(), field->AsString());
        }
    }
    // The table name is still empty when the field has no lookup table and is not the single key
    // of its dataset, so an override must accept an empty name.
    return AbrirFormTabla(form, tabla, condicion, id, flag, valores, excluir) != nullptr;
}

void TFormPrincipal::showEvent(QShowEvent* event) {
    TFormBase::showEvent(event);
    // Qt sends a show event each time the window is shown again, but FormShow must run only the
    // first time.
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TFormPrincipal::FormShow() {
    TZorAppOpt* opciones = OpcionesPrograma(*this);
    const std::string usuario = opciones != nullptr ? opciones->BASE_DE_DATOS().Usuario : std::string();
    // The names are compared exactly, upper case included. Without options the user is empty and
    // the menu stays hidden, along with the shortcuts of its items.
    herramientas_->menuAction()->setVisible(usuario == "ZORVO" || usuario == "SYSDBA");
}

void TFormPrincipal::FormPonerTitulo() {
    TDMPrincipal* principal = DMPrincipal();
    if (principal == nullptr) return;
    std::string titulo = NombreAplicacion();
    // The company part is added only when there is a name: "Gestion" with the short name "Norte"
    // becomes "Gestion - Norte", and without one it stays "Gestion".
    if (TDM* module = GetDataModule(); module != nullptr && !module->EmpresaNombreCorto().empty())
        titulo += " - " + module->EmpresaNombreCorto();
    const QString caption = QString::fromStdString(titulo);
    // The caption is refreshed repeatedly, so it is set only when it has changed.
    if (windowTitle() != caption) setWindowTitle(caption);
    PonerPanel(0, QString::fromStdString(principal->Opciones().BASE_DE_DATOS().Usuario));
    // The empty text clears the mark when the program is not in test mode.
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
    // Both defaults remain when there is no module or session, and the box then reads "Base de
    // datos desconocido versión desconocido".
    std::string tipo = "desconocido";
    std::string version = "desconocido";
    if (sesion != nullptr) {
        const int serverType = sesion->GetServerType();
        tipo = serverType == 1 ? "Interbase" : serverType == 2 ? "Firebird" : "desconocido";
        // The version comes back through the argument, in place of the default.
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

void TFormPrincipal::ListadeventanasClick() {
    // The picker gives the object name of the chosen window, and an empty name means there is
    // nothing to bring forward.
    const QString nombre = QString::fromStdString(SeleccionarVentana(this));
    if (nombre.isEmpty()) return;
    // The window may have gone while the picker was open.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The name is looked up again among the visible windows, in any case, and only the first
        // match is raised.
        if (!window->isVisible() || window->objectName().compare(nombre, Qt::CaseInsensitive) != 0) continue;
        window->raise();
        window->activateWindow();
        return;
    }
}

void TFormPrincipal::MensajesClick() { MostrarMensaje(""); }

void TFormPrincipal::SalirClick() {
    // The window closes itself only when there are no generic actions or they report "Salir" as
    // not done. That path ends the program through closeEvent.
    if (IAccionesGenericas* acciones = AccionesDe(DMPrincipal()); acciones != nullptr && acciones->EjecutarAccion("Salir"))
        return;
    close();
}

int TFormPrincipal::Ficha(QObject*, bool filtrar) {
    // The lookup actions work on the focused control, the one asking.
    if (IAccionesGenericas* acciones = AccionesDe(DMPrincipal()))
        acciones->EjecutarAccion(filtrar ? "DBOjearFiltrar" : "DBOjear");
    // The answer is the same whether or not an action ran.
    return 1;
}

bool TFormPrincipal::PuedeOjear(QObject* control, const Field* field) {
    // A given field decides by itself; the control is examined only when there is none.
    return field != nullptr ? PuedeOjearCampo(field) : PuedeOjearCampo(control);
}

bool TFormPrincipal::FormRelacionado() {
    TDMPrincipal* principal = DMPrincipal();
    // Without the main data module, the field and the form are taken from the application's
    // current focus and active window.
    Field* field = principal != nullptr ? principal->GetCampoFoco() : CampoEnfocado(nullptr);
    QWidget* form = principal != nullptr ? principal->GetFormActivo() : QApplication::activeWindow();
    // The active window must be a framework form, so a plain dialog in front opens nothing even
    // when a field has the focus.
    if (dynamic_cast<TFormBase*>(form) == nullptr || field == nullptr) return false;
    return AbrirFormRelacionado(form, field, "", 0, false);
}

bool TFormPrincipal::event(QEvent* event) {
    const widgets::FormEvent* own = widgets::AsFormEvent(event);
    // Only this one message is handled here; every other event, form events included, goes to the
    // base class.
    if (own == nullptr || own->Message() != widgets::UWM_FORM_RELACIONADO) return TFormBase::event(event);
    return widgets::DispatchFormEvent(event, [this](widgets::FormEvent&) { FormRelacionado(); });
}

void TFormPrincipal::closeEvent(QCloseEvent* event) {
    // The base class runs first because it may refuse the close. A refused event is not accepted,
    // and the program goes on.
    TFormBase::closeEvent(event);
    // The program ends with its main window, even with other windows (a
    // modal dialog among them) open: exit() leaves every event loop, where
    // quit() would first ask each window to close.
    if (event->isAccepted()) QCoreApplication::exit(0);
}

}  // namespace zor
