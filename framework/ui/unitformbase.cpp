/*
 * Gives forms their link to a data module, their key routing, their stored placement and their
 * dataset refreshes. FormCreate attaches menus, database and position; DespuesDeCrear then applies
 * the window state. For each key, FormKeyDown first asks FiltrarTecla what the focused control
 * keeps, then tries menus and generic actions. Refresh notices enter through event() and gather in
 * refrescosPendientes_, which ProcesarRefrescos empties once the window is active and none of the
 * form's datasets is being edited.
 */
#include "framework/ui/unitformbase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <any>

#include "database/zordatasetutils.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "foundation/trace.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/commands/aplicarmenus.h"
#include "framework/commands/menukeys.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorappmenus.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/grid/zordbgrid.h"
#include "framework/shell/unitinitapp.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"

namespace zor {

const char* const kSinDataModule = "TFormBase.FormCreate error interno: No se ha asignado el DataModule.";
const char* const kDataModuleNoTDM =
    "TFormBase.SetDataModule error interno: El DataModule no es de tipo TDM (o es nulo).";

using widgets::KeyDisposition;
using widgets::TShortCut;

// Null comes back for a null module as well as for one without the interface, so callers test the
// result.
IAccionesGenericas* AccionesDe(TDMPrincipal* dmPrincipal) { return dynamic_cast<IAccionesGenericas*>(dmPrincipal); }

namespace {

constexpr TShortCut kModificadores = widgets::scShift | widgets::scCtrl | widgets::scAlt;

// [none], [Shift] and [Shift, Ctrl].
bool Llano(TShortCut key) {
    // Ctrl alone and anything with Alt fail: Shift+Ctrl+End counts as plain, Ctrl+End does not.
    const TShortCut shift = key & kModificadores;
    return shift == 0 || shift == widgets::scShift || shift == (widgets::scShift | widgets::scCtrl);
}

bool EsTeclaDeEdicion(uint16_t vk, bool conF2) {
    using namespace widgets;
    switch (vk) {
        case VK_BACK: case VK_TAB: case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_INSERT: case VK_DELETE:
            return true;
        default:
            // The code after VK_F1 is F2. It counts for the database edits and memos and for the
            // tree's in-place editor; grids and ordinary memos leave it to the form.
            return conF2 && vk == VK_F1 + 1;
    }
}

// The single-line edit of the control: a plain edit, or the edit part of an
// edit with a button.
QLineEdit* EditDeUnaLinea(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit;
    if (auto* dbEdit = dynamic_cast<TZorDBEdit*>(control)) return dbEdit->Edit();
    return nullptr;
}

// FiltrarTecla tests TZorDBMemo before this, because that control also keeps F2.
bool EsMemo(QWidget* control) {
    return qobject_cast<QPlainTextEdit*>(control) != nullptr || qobject_cast<QTextEdit*>(control) != nullptr;
}

// The climb starts at the control itself, so a tree counts as inside a tree, and it stops before
// the window, which is not tested.
bool DentroDeArbol(QWidget* control) {
    for (QWidget* up = control; up != nullptr && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<QTreeView*>(up) != nullptr) return true;
    return false;
}

// Keys the tree view keeps when no modifier is held.
bool EsTeclaDeArbol(uint16_t vk) {
    using namespace widgets;
    // Unlike EsTeclaDeEdicion, this leaves out Back, Insert and Delete, which therefore go on to
    // the form.
    switch (vk) {
        case VK_TAB: case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
            return true;
        default:
            return false;
    }
}

// The lines of a notice, without the line breaks.
StringList Lineas(const std::string& text) {
    StringList lines;
    lines.SetText(text);
    return lines;
}

}  // namespace

TFormBase::TFormBase(QWidget* owner)
    : TZorFormBase(owner), ibt_(Componente<FbTransaction>()) {
    // Takes over the main module the main form already has; the second test skips the form when it
    // is the main form itself.
    if (auto* principal = dynamic_cast<TFormBase*>(FormPrincipal()); principal != nullptr && principal != this)
        dmPrincipal_ = principal->DMPrincipal();
    ibt_.SetName("IBT");
    // With these Firebird options a read sees the latest committed version of a record even while
    // another transaction is changing it, and a lock conflict fails at once instead of blocking
    // the window.
    ibt_.Params().SetText("write\nread_committed\nrec_version\nnowait");
    SetIBTransaction(&ibt_);
}

TDMPrincipal* TFormBase::DMPrincipal() const {
    if (dmPrincipal_ != nullptr) return dmPrincipal_.data();
    // The main window is no TFormBase: the module's own main module.
    TDM* dm = GetDM();
    return dm != nullptr ? dm->DMPrincipal() : nullptr;
}

// While InitApp is not set the name is empty, which turns off both restoring and saving the
// placement.
std::string TFormBase::FicheroOpciones() const { return InitApp ? InitApp->IniFileName() : std::string(); }

void TFormBase::FormCreate() {
    TZorFormBase::FormCreate();
    // Stays null when the menus fail for TDlgMsg or there are none; FormKeyDown then skips the
    // form menu.
    formMenu_ = nullptr;
    estadoARestaurar_ = Qt::WindowNoState;
    if (TDM* dm = GetDM()) {
        if (TZorRegistroForms* registro = dm->RegistroForms()) registro->ProtocolizarFormulario(this);
        if (TZorAppMenus* menus = dm->Menus()) {
            try {
                formMenu_ = AplicarMenusForm(menus, this);
            } catch (const std::exception& error) {
                // A message shows whatever state the connection is in (lost,
                // say): its menus, read from the database, may fail quietly.
                if (widgets::FormFactory::ClassNameOf(this) != "TDlgMsg") throw;
                Trace(tlError, std::string("AplicarMenusForm(DlgMsg): ") + error.what());
            }
        }
        SetDataModule(dm);
    } else if (QWidget* principal = FormPrincipal(); principal != nullptr && principal != this) {
        // The login, the message dialog and the messages window (texts from
        // the listener and from every company) belong to no company module.
        const std::string clase = widgets::FormFactory::ClassNameOf(this);
        if (clase != "TDlgAbrirBD" && clase != "TDlgMsg" && clase != "TDlgMensajes")
            throw Exception(kSinDataModule);
    }
    // Centring comes first so that a form with no stored placement still has a sensible position;
    // RestaurarPosicion overrides it when there is one.
    CentrarEnAreaDeTrabajo();
    RestaurarPosicion();
}

void TFormBase::SetDataModule(TDM* dataModule) {
    TZorFormBase::SetDataModule(dataModule);
    TDM* dm = GetDataModule();
    // The module is read back after the base has stored it, so an unsuitable one stops here,
    // before any dataset is given a database.
    if (dm == nullptr) throw Exception(kDataModuleNoTDM);
    FbDatabase* database = &dm->IBDBProd();
    ibt_.SetDefaultDatabase(database);
    // Only datasets that run on the form's own transaction are bound to the module's database;
    // those on another transaction keep what they have.
    for (DataSource* source : DataSources())
        if (auto* dataSet = dynamic_cast<FbDataSet*>(source->GetDataSet());
            dataSet != nullptr && dataSet->Transaction() == &ibt_)
            dataSet->SetDatabase(database);
    // Also the form's datasets no source shows yet (one a source is
    // switched to later).
    for (DataSet* component : DataSets())
        if (auto* dataSet = dynamic_cast<FbDataSet*>(component); dataSet != nullptr && dataSet->Transaction() == &ibt_)
            dataSet->SetDatabase(database);
}

void TFormBase::SetDMPrincipal(TDMPrincipal* dmPrincipal) {
    if (dmPrincipal == dmPrincipal_) return;
    dmPrincipal_ = dmPrincipal;
    // Before creation has finished nothing is posted, because DespuesDeCrear announces a module
    // assigned that early. Either way DMPrincipalAsignado runs later, from the event loop.
    if (Creado() && dmPrincipal != nullptr)
        widgets::PostFormEvent(this, new widgets::FormEvent(widgets::UWM_FORM_DMPRINCIPAL));
}

void TFormBase::DespuesDeCrear() {
    TZorFormBase::DespuesDeCrear();
    // RestaurarPosicion only remembers the stored state during FormCreate; it takes effect here,
    // when the base has finished creating the form.
    if (windowState() != estadoARestaurar_) setWindowState(estadoARestaurar_);
    if (dmPrincipal_ != nullptr)
        widgets::PostFormEvent(this, new widgets::FormEvent(widgets::UWM_FORM_DMPRINCIPAL));
}

DataSource* TFormBase::GetDataSourceActivo() {
    QWidget* control = GetControlEnfocado(this);
    // A focused item view gives null, like no focus at all, even if the view is bound to data.
    if (control == nullptr || qobject_cast<QAbstractItemView*>(control) != nullptr) return nullptr;
    widgets::IDataAwareControl* aware = widgets::DataAwareOf(control);
    return aware != nullptr ? aware->GetDataSource() : nullptr;
}

// --- keys -----------------------------------------------------------------

void TFormBase::FiltrarTecla(QWidget* control, TShortCut key, bool& toForm, bool& toMenu, bool&, bool&) {
    const uint16_t vk = widgets::KeyOf(key);
    if (dynamic_cast<TZorDBEdit*>(control) != nullptr || dynamic_cast<TZorDBMemo*>(control) != nullptr) {
        if (Llano(key) && EsTeclaDeEdicion(vk, true)) toForm = false;
    } else if (dynamic_cast<grid::TZorDBGrid*>(control) != nullptr) {
        // Ctrl+Enter is named apart because Llano rejects Ctrl alone. Keeping it in the grid means
        // DBOjear is not run from there.
        if ((Llano(key) && EsTeclaDeEdicion(vk, false)) || key == (widgets::VK_RETURN | widgets::scCtrl))
            toForm = false;
    } else if (dynamic_cast<tree::TZorDBTreeView*>(control) != nullptr) {
        if ((key & kModificadores) == 0 && EsTeclaDeArbol(vk)) toForm = false;
    } else if (EsMemo(control)) {
        if (Llano(key) && EsTeclaDeEdicion(vk, false)) toForm = false;
    } else if (DentroDeArbol(control)) {
        // The tree's in-place editor: Esc cancels and Enter confirms the
        // node's text rather than the form's record.
        if ((key & kModificadores) == 0 && (vk == widgets::VK_ESCAPE || EsTeclaDeEdicion(vk, true)))
            toForm = false;
    }
    if (toForm) {
        // Decides when an arrow may leave a single-line edit. With "abc" fully selected, length
        // and selLength are 3 and selStart is 0, so Left goes to the form and Right stays; in an
        // empty edit both go. The unmodified arrows of a TZorDBEdit were already kept above.
        if (QLineEdit* edit = EditDeUnaLinea(control)) {
            const int length = static_cast<int>(edit->text().size());
            const int selLength = static_cast<int>(edit->selectedText().size());
            const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            if (vk == widgets::VK_RIGHT) toForm = selLength >= length && selStart >= length;
            if (vk == widgets::VK_LEFT) toForm = selLength >= length && selStart <= 0;
        }
    }
    toMenu = toForm;
}

// Offers the key in a fixed order: form menu, main menu, shortcuts of the generic actions, then
// the built-in navigation keys. The first taker consumes it. The focused control is looked up
// afresh and the widget passed in is not used.
KeyDisposition TFormBase::FormKeyDown(QWidget*, TShortCut key, const QKeyEvent&) {
    QWidget* control = GetControlEnfocado(this);
    bool handled = false, toForm = true, toMenu = true, swallow = false, spare = false;
    bool tab = false;
    FiltrarTecla(control, key, toForm, toMenu, swallow, spare);
    if (key != 0 && formMenu_ != nullptr) handled = PulsarShortCutMenu(formMenu_, key, toForm, toMenu);
    if (handled) return KeyDisposition::Consumed;
    // A form with a main menu of its own runs its items by their
    // shortcuts (they stand for the generic actions); one without runs the
    // actions by theirs.
    QMenuBar* mainMenu = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (toMenu && mainMenu != nullptr && PulsarShortCutMenuPrincipal(mainMenu, key)) return KeyDisposition::Consumed;
    IAccionesGenericas* acciones = AccionesDe(dmPrincipal_.data());
    // Without a main module that offers generic actions this whole block is skipped, so Enter is
    // not turned into Tab either.
    if (toForm && acciones != nullptr && key != 0) {
        if (mainMenu == nullptr) {
            for (const ZorAction& action : acciones->ZorActions()) {
                if (action.ShortCut == key) {
                    // The search ends at the first action with this shortcut. If that action
                    // reports false, the key still gets its built-in meaning below.
                    handled = acciones->EjecutarAccion(action.Name);
                    break;
                }
            }
        }
        if (!handled) {
            const uint16_t vk = widgets::KeyOf(key);
            const TShortCut shift = key & kModificadores;
            const bool ctrl = (shift & widgets::scCtrl) != 0;
            const char* accion = nullptr;
            switch (vk) {
                case widgets::VK_RETURN:
                    // Ctrl+Enter runs DBOjear and plain Enter becomes Tab, except on a push button
                    // or in a tree. Enter with Shift or Alt does neither and passes on.
                    if (shift == widgets::scCtrl) {
                        accion = "DBOjear";
                    } else if (shift == 0 && qobject_cast<QPushButton*>(control) == nullptr &&
                               !DentroDeArbol(control)) {
                        tab = true;
                    }
                    break;
                case widgets::VK_ESCAPE: accion = "DBEscape"; break;
                // Ctrl wins even when Shift is held too; Page Up with only Shift or Alt has no
                // action. Escape and the arrows, by contrast, ignore the modifiers.
                case widgets::VK_PRIOR: accion = ctrl ? "NavCtrlPgUp" : shift == 0 ? "DBAnterior" : nullptr; break;
                case widgets::VK_NEXT: accion = ctrl ? "NavCtrlPgDown" : shift == 0 ? "DBSiguiente" : nullptr; break;
                case widgets::VK_LEFT: accion = "NavIzquierda"; break;
                case widgets::VK_UP: accion = "NavArriba"; break;
                case widgets::VK_RIGHT: accion = "NavDerecha"; break;
                case widgets::VK_DOWN: accion = "NavAbajo"; break;
                default: break;
            }
            if (accion != nullptr) handled = acciones->EjecutarAccion(accion);
        }
    }
    // swallow counts as consumed although no action ran; this is how a dialog keeps an Enter or
    // Escape it has dealt with from going further.
    if (handled || swallow) return KeyDisposition::Consumed;
    return tab ? KeyDisposition::Tab : KeyDisposition::Pass;
}

// --- placement ------------------------------------------------------------

void TFormBase::CentrarEnAreaDeTrabajo() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    move(widgets::CentredTopLeft(size(), screen->availableGeometry()));
}

// This is the key for both loading and saving the placement, so it has to be the same at both
// moments. A form with neither a root nor an object name stores nothing.
std::string TFormBase::RaizPropiedades() const {
    return raizPropiedades_.empty() ? objectName().toStdString() : raizPropiedades_;
}

void TFormBase::RestaurarPosicion() {
    const std::string file = FicheroOpciones();
    if (!XMLPropStorageActivo || file.empty() || RaizPropiedades().empty()) return;
    const std::optional<widgets::Placement> stored = widgets::PlacementStore(file).Load(RaizPropiedades());
    // With nothing stored, the centred position and the normal window state from FormCreate stand.
    if (stored) estadoARestaurar_ = widgets::RestorePlacement(this, *stored);
}

void TFormBase::GuardarPosicion() {
    const std::string file = FicheroOpciones();
    if (!XMLPropStorageActivo || file.empty() || RaizPropiedades().empty()) return;
    widgets::PlacementStore(file).Save(RaizPropiedades(), widgets::CapturePlacement(this));
}

void TFormBase::closeEvent(QCloseEvent* event) {
    // Saving comes before the base handler, so the placement is written even if that handler then
    // refuses the close.
    widgets::Guarded([this] { GuardarPosicion(); });
    TZorFormBase::closeEvent(event);
}

// --- refreshes and the deferred post --------------------------------------

// Listens to a data source whose dataset holds a record being edited or
// inserted, until it leaves that state.
class TFormBase::EsperaEdicion : public DataLink {
public:
    EsperaEdicion(TFormBase& form, DataSource& source) : form_(form) { SetDataSource(&source); }

protected:
    void EditingChanged() override {
        // This call comes from inside the link itself, which ReanudarRefrescos will destroy, so
        // that method must not do its work directly.
        if (!Editing()) form_.ReanudarRefrescos();
    }

private:
    TFormBase& form_;
};

// Defined here because esperas_ owns EsperaEdicion objects, and that class is complete only from
// this point on.
TFormBase::~TFormBase() = default;

void TFormBase::RefrescarDataSetTabla(DataSet& dataSet, const std::string& table, const StringList&) {
    // ProcesarRefrescos also offers datasets with no table name; here they match only an empty
    // table. The extra lines of the notice are not used.
    if (!dataSet.Active() || GetTableName(dataSet) != table) return;
    widgets::OverrideCursor hourglass;
    ReopenDataSet(dataSet, true);
}

void TFormBase::ProcesarRefrescos() {
    // EsperarEdicion leaves its listeners in place when it returns true, and the pending set stays
    // untouched until they bring the form back here.
    if (refrescosPendientes_.empty() || EsperarEdicion()) return;
    std::set<std::string> pendientes;
    // Works on a swapped-out copy: a notice that arrives while datasets are being reopened goes
    // into the emptied set, neither disturbing this loop nor getting lost.
    pendientes.swap(refrescosPendientes_);
    for (const std::string& text : pendientes) {
        // The first line of the notice is the table and the others are details: "T" followed by a
        // line "5" gives table T and a rest holding just 5.
        StringList rest = Lineas(text);
        std::string table;
        if (rest.Count() > 0) {
            table = rest[0];
            rest.Delete(0);
        }
        for (DataSource* source : DataSources()) {
            auto* dataSet = dynamic_cast<FbDataSet*>(source->GetDataSet());
            if (dataSet == nullptr || !dataSet->Active()) continue;
            const std::string own = GetTableName(*dataSet);
            // A dataset with no table name of its own is offered every refresh, and
            // RefrescarDataSetTabla decides.
            if (own == table || own.empty()) RefrescarDataSetTabla(*dataSet, table, rest);
        }
    }
}

// Re-opening a dataset would drop the record being edited or inserted,
// and re-opening a header would re-open its lines: while any dataset of the
// form edits, every refresh of the form waits.
bool TFormBase::EsperarEdicion() {
    // Old listeners go first, so each call judges the datasets as they are now and never piles up
    // links.
    esperas_.clear();
    for (DataSource* source : DataSources()) {
        const DataSet* dataSet = source->GetDataSet();
        if (dataSet != nullptr && dataSet->Active() && IsEditing(*dataSet))
            esperas_.push_back(std::make_unique<EsperaEdicion>(*this, *source));
    }
    return !esperas_.empty();
}

void TFormBase::ReanudarRefrescos() {
    // Two sources on one dataset mean two listeners reporting the same change; the flag lets a
    // single resumption be queued.
    if (reanudacionPendiente_) return;
    reanudacionPendiente_ = true;
    // Queued because clearing esperas_ at once would delete the listener whose EditingChanged is
    // still running. With the form as context, Qt drops the call if the form is destroyed first.
    // ProcesarRefrescos checks again and goes back to waiting if another dataset is still in edit.
    QMetaObject::invokeMethod(
        this,
        [this] {
            reanudacionPendiente_ = false;
            esperas_.clear();
            // An inactive form processes them on its next activation.
            if (isActiveWindow()) widgets::GuardedOwnWork([this] { ProcesarRefrescos(); });
        },
        Qt::QueuedConnection);
}

void TFormBase::PostDataSetDiferido(const widgets::FormEvent& message) {
    // The lookup that sent the notice may have outlived the dataset or
    // field it names: only one still among the form's own is touched.
    DataSet* dataSet = nullptr;
    Field* field = nullptr;
    // The notice carries either a dataset or a field; with anything else dataSet stays null and
    // nothing is posted. The pointers are only compared by address until a match proves them
    // alive.
    if (const auto* named = std::any_cast<DataSet*>(&message.Data)) {
        for (DataSource* source : DataSources())
            if (source->GetDataSet() == *named) dataSet = *named;
    } else if (const auto* written = std::any_cast<Field*>(&message.Data)) {
        for (DataSource* source : DataSources()) {
            DataSet* own = source->GetDataSet();
            if (own == nullptr) continue;
            for (int i = 0; i < own->FieldCount(); ++i)
                if (&own->Fields(i) == *written) field = *written;
        }
        if (field == nullptr) return;
        // A field with DelayPost set does not cause a post, so the record stays in edit.
        if (auto* delay = dynamic_cast<TZorFieldDelayPost*>(field); delay != nullptr && delay->DelayPost) return;
        dataSet = field->GetDataSet();
    }
    // The record may have been posted or cancelled between the notice and its delivery.
    if (dataSet == nullptr || !IsEditing(*dataSet)) return;
    // Lasts until the method returns, so bound controls do not follow the intermediate states of
    // the post and the reopening.
    ControlsDisabledScope disabled(*dataSet);
    auto* fbDataSet = dynamic_cast<FbDataSet*>(dataSet);
    if (fbDataSet == nullptr) {
        dataSet->Post();
        return;
    }
    auto* zorDataSet = dynamic_cast<TZorIBDataSet*>(fbDataSet);
    // Read before Post, so the decision to reopen rests on the value the record was posted with.
    const bool insercionManual = zorDataSet != nullptr && zorDataSet->InsercionManual;
    const auto trace = [field] {
        if (field != nullptr)
            Trace(tlTrace, "TFormBase.OnUWMPostDataSet " + field->FieldName() + " IsNull: " +
                               (field->IsNull() ? "1" : "0") + ", AsString: " + field->AsString());
    };
    trace();
    fbDataSet->Post();
    trace();
    // The post is made permanent at once, while a retaining commit keeps the transaction's context
    // and with it the open datasets.
    if (FbTransaction* transaction = fbDataSet->Transaction(); transaction != nullptr && transaction->Active())
        transaction->CommitRetaining();
    if (insercionManual) ReopenDataSet(*fbDataSet, true);
}

bool TFormBase::event(QEvent* event) {
    // The refreshes other programs asked for are the program's own work,
    // whatever brought them on.
    if (event->type() == QEvent::WindowActivate) widgets::GuardedOwnWork([this] { ProcesarRefrescos(); });
    const widgets::FormEvent* own = widgets::AsFormEvent(event);
    // Only these four messages are handled here; any other form event goes to the base along with
    // the ordinary Qt events.
    const bool mine = own != nullptr && (own->Message() == widgets::UWM_FORM_REFRESCO ||
                                         own->Message() == widgets::UWM_POSTDATASET ||
                                         own->Message() == widgets::UWM_FORM_DMPRINCIPAL ||
                                         own->Message() == widgets::UWM_FORM_NOTIFICACION);
    if (!mine) return TZorFormBase::event(event);
    return widgets::DispatchFormEvent(event, [this](widgets::FormEvent& message) {
        switch (message.Message()) {
            case widgets::UWM_FORM_REFRESCO:
                // With RefrescarDatasets off the notice is dropped, not kept for later.
                if (RefrescarDatasets) {
                    // The set merges identical notices, so a table changed many times while the
                    // window was inactive is refreshed once per distinct text.
                    refrescosPendientes_.insert(message.Text());
                    if (isActiveWindow()) widgets::GuardedOwnWork([this] { ProcesarRefrescos(); });
                }
                break;
            case widgets::UWM_POSTDATASET:
                PostDataSetDiferido(message);
                break;
            case widgets::UWM_FORM_DMPRINCIPAL:
                DMPrincipalAsignado();
                break;
            default:
                // Only UWM_FORM_NOTIFICACION can get here, given the filter above. Its code is the
                // low byte of WParam: 0x0102 gives 2.
                Notificacion(static_cast<std::uint8_t>(message.WParam() & 0xFF), nullptr);
                break;
        }
    });
}

}  // namespace zor
