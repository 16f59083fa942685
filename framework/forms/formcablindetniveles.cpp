// TFormCabLinDet once its datasets exist: the levels opened one after the
// other and kept in step by a one-shot timer per level, the parameters of
// each statement taken from the levels above, the form's parameters and
// the module's variables, the handlers the form chains behind a designed
// form's own, the initialisation of a new lower-level record, statements
// that are no SELECT, and the confirmation of a record.

#include <algorithm>
#include <memory>
#include <utility>

#include "database/recordposition.h"
#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "database/zormemorytable.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/commands/zorcomando.h"
#include "framework/controls/postrule.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/sentencias.h"
#include "framework/forms/unitformcablindet.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

// The first 50 characters of the trimmed statement.
std::string Inicio(const std::string& sql) { return std::string(Utf8Truncate(Trim(sql), 50)); }

}  // namespace

// --- opening -------------------------------------------------------------------------

void TFormCabLinDet::DoAbrirDatasets() {
    ajustePendiente_ = true;
    // Starts at the maximum because the real depth is not known yet; AbrirDataSetsNivel lowers it
    // on meeting a level without datasets.
    countNiveles_ = kMaxNiveles;
    // Normally level 1 is opened by the timer that level 0 starts. With no dataset at level 0
    // nothing would start that timer, so level 1 is opened directly.
    if (AbrirDataSetsNivel(0, true) == 0) AbrirDataSetsNivel(1, true);
}

// Returns how many datasets the level has, including those OnAbrirDataset refused to open, so zero
// means that the level does not exist. Only the first opening passes conFiltrosParametros as true;
// the timers pass false, so a reopening does not add the filters again.
int TFormCabLinDet::AbrirDataSetsNivel(int nivel, bool conFiltrosParametros) {
    widgets::OverrideCursor hourglass;
    const std::vector<DataSet*> items = GetDataSetsNivel(nivel);
    for (DataSet* dataSet : items) {
        bool abrir = true;
        if (OnAbrirDataset) OnAbrirDataset(*this, *dataSet, abrir);
        if (!abrir) continue;
        AbrirDataSet(*dataSet);
        if (conFiltrosParametros) FiltrarPorParametros(*dataSet);
    }
    CrearCamposNivel(items);
    // No datasets one level down means this is the last level, and the panels can be fitted.
    if (!items.empty() && GetDataSetsNivel(nivel + 1).empty()) AjustarPaneles();
    // Ends the chain. With datasets at levels 0 and 1 only, the timer of level 1 asks for level 2,
    // finds it empty and sets the count to 2; from then on SincronizarDataSet sees 1 + 1 >= 2 and
    // starts no more timers for level 1.
    if (items.empty()) countNiveles_ = nivel;
    return static_cast<int>(items.size());
}

void TFormCabLinDet::AbrirDataSet(DataSet& dataSet) {
    // Null for other kinds of dataset; if they have a statement they are opened as a SELECT.
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    if (!TieneSentencia(dataSet)) {
        // Nothing to open; the category trees still follow.
    } else if (fb != nullptr && !EsSelect(fb->SelectSQL())) {
        EjecutarSentencia(*fb);
    } else {
        AbrirSelect(dataSet);
    }
    TFormChild::AbrirDataSet(dataSet);
}

// Opens or reopens a dataset with fresh parameters, staying on the same record where possible, and
// then sets the next level going.
void TFormCabLinDet::AbrirSelect(DataSet& dataSet) {
    {
        // A reopen that cannot reach the server leaves the dataset as it was.
        if (dataSet.Active()) CheckDataSetConnection(dataSet);
        // Covers the close and the reopening, so bound controls do not follow the states in
        // between. The block ends it before the lower levels are synchronised.
        ControlsDisabledScope disabled(dataSet);
        // Has to be taken before Close, while there is still a current record.
        const std::optional<Bookmark> marca =
            dataSet.Active() && !dataSet.IsEmpty() ? std::optional<Bookmark>(dataSet.GetBookmark()) : std::nullopt;
        dataSet.Close();
        AsignarParametrosDataSet(dataSet);
        dataSet.Open();
        // The new parameters may have selected other rows; the cursor then stays where Open left
        // it.
        if (marca && dataSet.BookmarkValid(*marca)) dataSet.GotoBookmark(*marca);
        if (comando_ != nullptr && comando_->MostrarTodo())
            for (Field* field : dataSet.FieldList()) field->Visible = true;
    }
    // DoAfterOpen runs only the designed handler, so the next level is started here. The direct
    // call also works while autoRefreshDatasets_ is off, which DataSetScrolled would not.
    SincronizarDataSet(dataSet);
}

// Runs a statement that returns no dataset, then settles its transaction: committed at once with
// AutoConfirmar, otherwise as the user answers. A yes also closes the form; a no rolls back and
// leaves it open.
void TFormCabLinDet::EjecutarSentencia(FbDataSet& dataSet) {
    AsignarParametrosDataSet(dataSet);
    if (auto* query = dynamic_cast<FbQuery*>(&dataSet)) {
        query->ExecSQL();
    } else {
        // A plain FbDataSet gets a separate statement on the same database and transaction, with
        // the parameter values copied over by name.
        FbStatement statement(dataSet.Database(), dataSet.Transaction());
        statement.SetSQL(dataSet.SelectSQL());
        for (int i = 0; i < statement.ParamCount(); ++i)
            statement.Params(i).SetValue(dataSet.ParamByName(statement.Params(i).Name()).Value());
        statement.ExecQuery();
        statement.Close();
    }
    FbTransaction* transaction = dataSet.Transaction();
    if (transaction == nullptr) return;
    if (AutoConfirmar) {
        transaction->CommitRetaining();
        return;
    }
    // Created before the question and checked after a yes, ahead of the commit, since time passes
    // while the dialog is open.
    const TTrabajoPreguntado trabajo;
    if (widgets::CurrentPrompter().MsgSiNo("¡Instrucción ejecutada!\r\n(" + Inicio(dataSet.SelectSQL()) + "...)" +
                                           "\r\n" + "¿Quiere guardar los cambios?")) {
        trabajo.Comprobar();
        // The retaining form keeps the transaction open for the other datasets that use it.
        transaction->CommitRetaining();
        close();
    } else {
        transaction->RollbackRetaining();
    }
}

// --- parameters -------------------------------------------------------------------------

namespace {

// A record of an upper level that is being inserted is not stored yet: the
// levels below it have no rows of their own, whatever its typed key matches
// (a refused post keeps the new record, with the key of a stored one).
Variant ValorParaNivelInferior(const DataSet& dataSet, const Field& field) {
    // Null is explicit here. It differs from the empty Variant with which BuscarValorParametro
    // says that nothing was found.
    if (dataSet.State() == DataSetState::Insert || field.IsNull()) return Variant::Null();
    return field.Value();
}

}  // namespace

// Finds the value for a statement parameter of a dataset at the given level. A plain name is
// looked for in the active datasets of the levels above, then in the form's parameters, then in
// the module's values. A name with a dot picks one dataset by name and does not fall back to the
// others. An empty Variant means not found.
Variant TFormCabLinDet::BuscarValorParametro(std::string name, int nivel) {
    // Strips the quotes: "Cab.CODIGO" with its quotes is 12 characters, and substr(1, 10) leaves
    // Cab.CODIGO. A lone quote gives an empty name.
    if (!name.empty() && name.front() == '"') name = name.size() >= 2 ? name.substr(1, name.size() - 2) : "";
    const std::size_t punto = name.find('.');
    if (punto == std::string::npos) {
        for (DataSet* dataSet : DataSets()) {
            const int level = GetNivel(*dataSet);
            // Only levels above count: a dataset at level 2 sees levels 0 and 1. Datasets without
            // a level are passed over.
            if (!dataSet->Active() || level < 0 || level > nivel - 1) continue;
            // The first dataset with the field decides, even when its value is null; the form's
            // parameters are then not consulted.
            if (Field* field = dataSet->FindField(name)) return ValorParaNivelInferior(*dataSet, *field);
        }
        // An empty form parameter counts as absent and the search goes on, whereas a module value
        // is taken as soon as its name exists, even if empty.
        if (const std::string value = Parametros().Values(name); !value.empty()) return Variant(value);
        if (TDM* dm = GetDM(); dm != nullptr && dm->Valores().IndexOfName(name) >= 0)
            return Variant(dm->Valores().Values(name));
        return {};
    }
    const std::string prefijo = name.substr(0, punto);
    const std::string campo = name.substr(punto + 1);
    for (DataSet* dataSet : DataSets()) {
        if (!Utf8SameText(dataSet->Name, prefijo)) continue;
        Field* field = dataSet->Active() ? dataSet->FindField(campo) : nullptr;
        // The named dataset is closed or lacks the field: the search ends as not found.
        if (field == nullptr) return {};
        const int level = GetNivel(*dataSet);
        if (level >= 0 && level < nivel) return ValorParaNivelInferior(*dataSet, *field);
        // A dataset of the same level, a lower one or none gives its plain value, even while it is
        // inserting.
        return field->IsNull() ? Variant::Null() : field->Value();
    }
    return {};
}

void TFormCabLinDet::AsignarParametrosDataSet(DataSet& dataSet) {
    const int nivel = GetNivel(dataSet);
    const auto valor = [&](const std::string& name) {
        const Variant value = BuscarValorParametro(name, nivel);
        // Not found becomes Null. In SQL a comparison with null is never true, so a condition such
        // as FIELD = :PARAM then selects no rows.
        return value.IsEmpty() ? Variant::Null() : value;
    };
    // Tested before FbDataSet because, as EjecutarSentencia relies on, an FbDataSet may also be an
    // FbQuery. Datasets that are neither get no parameters.
    if (auto* query = dynamic_cast<FbQuery*>(&dataSet)) {
        for (FbQueryParam& param : query->Params()) param.Value = valor(param.Name);
    } else if (auto* fb = dynamic_cast<FbDataSet*>(&dataSet)) {
        fb->Prepare();
        for (int i = 0; i < fb->ParamCount(); ++i) {
            FbParam param = fb->Params(i);
            const Variant value = valor(param.Name());
            if (value.IsNull()) {
                param.Clear();
            } else {
                param.SetValue(value);
            }
        }
    }
}

// Turns each form parameter that names a field of the dataset into a filter on the data sources
// bound to it. Parameters without such a field are left to the statements.
void TFormCabLinDet::FiltrarPorParametros(DataSet& dataSet) {
    for (int i = 0; i < Parametros().Count(); ++i) {
        const std::string name = Parametros().Names(i);
        if (name.empty() || dataSet.FindField(name) == nullptr) continue;
        const std::string value = Parametros().ValueFromIndex(i);
        for (DataSource* source : DataSources())
            if (auto* zor = dynamic_cast<TZorDataSource*>(source); zor != nullptr && zor->GetDataSet() == &dataSet)
                zor->AddFiltro(name, value);
    }
}

// --- levels ---------------------------------------------------------------------------------

void TFormCabLinDet::SincronizarDataSet(DataSet& dataSet) {
    // Nothing is reopened here: the level's timer is started, and the parameters are read when it
    // fires, so the lower level follows the record that is current then.
    const int nivel = GetNivel(dataSet);
    // While the list is shown the lower levels wait: leaving it
    // synchronises them once.
    if (destruyendo_ || GetModoLista() || nivel < 0 || nivel + 1 >= countNiveles_) return;
    // Timers are created on demand, and their index is the level that starts them: timers_[0]
    // opens level 1. A first call for level 2 creates 0, 1 and 2, so no index is skipped.
    while (static_cast<int>(timers_.size()) <= nivel) {
        const int level = static_cast<int>(timers_.size());
        timers_.push_back(Temporizadores().Create(this, kIntervaloNivel, [this, level] { TimSincTimer(level); }));
    }
    // A timer already running is left to finish, so a quick run of scrolls ends in one reopening.
    timers_[static_cast<std::size_t>(nivel)]->StartIfIdle();
}

// Opening a level calls SincronizarDataSet for its datasets, which starts the next timer; the
// change thus travels down one level at a time.
void TFormCabLinDet::TimSincTimer(int nivel) { AbrirDataSetsNivel(nivel + 1, false); }

// A level whose timer has not been created yet counts as idle.
bool TFormCabLinDet::TimerNivelActivo(int nivel) const {
    return nivel >= 0 && nivel < static_cast<int>(timers_.size()) && timers_[static_cast<std::size_t>(nivel)]->IsActive();
}

// The way in for the dataset handlers, which fall silent while automatic refresh is off. Code that
// must synchronise regardless calls SincronizarDataSet itself.
void TFormCabLinDet::DataSetScrolled(DataSet& dataSet) {
    if (autoRefreshDatasets_) SincronizarDataSet(dataSet);
}

// True once EnlazarEventos has put the form's handlers on the dataset.
bool TFormCabLinDet::Sincronizado(const DataSet* dataSet) const {
    return std::find(enlazados_.begin(), enlazados_.end(), dataSet) != enlazados_.end();
}

void TFormCabLinDet::SetAutoRefreshDatasets(bool value) {
    if (value == autoRefreshDatasets_) return;
    // Set before the rest, because DataSetScrolled below reads it.
    autoRefreshDatasets_ = value;
    if (!value) {
        suspendidos_.clear();
        for (DataSet* dataSet : DataSets()) {
            if (!dataSet->Active() || !Sincronizado(dataSet)) continue;
            // Remembered so that EnableControls later goes to exactly these datasets, even if
            // others have been opened meanwhile.
            suspendidos_.push_back(dataSet);
            dataSet->DisableControls();
        }
        return;
    }
    std::vector<DataSet*> suspendidos;
    // The member is emptied before controls are enabled, so code run by EnableControls does not
    // find the old list.
    suspendidos.swap(suspendidos_);
    for (DataSet* dataSet : suspendidos) dataSet->EnableControls();
    // Only level 0 needs the push; the levels below follow through the timers.
    for (DataSet* dataSet : DataSets())
        if (dataSet->Active() && GetNivel(*dataSet) == 0 && Sincronizado(dataSet)) DataSetScrolled(*dataSet);
}

// --- handlers ----------------------------------------------------------------------------------

void TFormCabLinDet::Loaded() {
    // The base class goes first, so the handlers saved below are those present once it has
    // finished loading.
    TFormChild::Loaded();
    for (DataSet* dataSet : DataSets())
        if (dynamic_cast<FbDataSet*>(dataSet) != nullptr || dynamic_cast<TZorMemoryTable*>(dataSet) != nullptr)
            EnlazarEventos(*dataSet, true);
}

// Replaces the dataset's handlers with the form's, which call the saved ones by code. Pass guardar
// as true only while the dataset still has the designed form's handlers: saving the form's own
// would make each one call itself through DispararEventoGuardado without end.
void TFormCabLinDet::EnlazarEventos(DataSet& dataSet, bool guardar) {
    auto* zor = dynamic_cast<TZorIBDataSet*>(&dataSet);
    if (guardar) {
        auto found = std::find_if(eventosGuardados_.begin(), eventosGuardados_.end(),
                                  [&](const auto& saved) { return saved->DataSet == &dataSet; });
        if (found == eventosGuardados_.end()) {
            // Held by pointer, so an entry stays in place when the vector grows, even while one of
            // its handlers is running.
            eventosGuardados_.push_back(std::make_unique<TDSetSavedEvents>());
            found = eventosGuardados_.end() - 1;
        }
        TDSetSavedEvents& saved = **found;
        saved.DataSet = &dataSet;
        saved.AfterDelete = dataSet.AfterDelete;
        saved.AfterInsert = dataSet.AfterInsert;
        saved.BeforePost = dataSet.BeforePost;
        saved.AfterScroll = dataSet.AfterScroll;
        saved.AfterOpen = dataSet.AfterOpen;
        saved.OnInicRegistro = zor != nullptr ? zor->OnInicRegistro : TDSetSavedEvents::Event();
    }
    dataSet.AfterDelete = [this](DataSet& d) { DoAfterDelete(d); };
    dataSet.AfterInsert = [this](DataSet& d) { DoAfterInsert(d); };
    dataSet.BeforePost = [this](DataSet& d) { DoBeforePost(d); };
    dataSet.AfterScroll = [this](DataSet& d) { DoAfterScroll(d); };
    dataSet.AfterOpen = [this](DataSet& d) { DoAfterOpen(d); };
    // A new record dropped: the levels below, emptied for it, show the
    // record it goes back to again.
    auto insertando = std::make_shared<bool>(false);
    // The cancel handlers are chained through previo instead of eventosGuardados_. Whether a new
    // record is being dropped can only be seen before the cancel, so both lambdas share a flag
    // that carries the answer across.
    dataSet.BeforeCancel = [previo = dataSet.BeforeCancel, insertando](DataSet& d) {
        if (previo) previo(d);
        *insertando = d.State() == DataSetState::Insert;
    };
    dataSet.AfterCancel = [this, previo = dataSet.AfterCancel, insertando](DataSet& d) {
        if (previo) previo(d);
        if (std::exchange(*insertando, false)) DataSetScrolled(d);
    };
    if (zor != nullptr) zor->OnInicRegistro = [this](DataSet& d) { DoInicRegistro(d); };
    if (auto* fb = dynamic_cast<FbDataSet*>(&dataSet)) fb->AfterRecordGone = [this](DataSet& d) { RegistroBorrado(d); };
    if (!Sincronizado(&dataSet)) enlazados_.push_back(&dataSet);
}

// Another user deleted the record this form was writing, and perhaps the
// header it belonged to: the headers are read again, then every level
// follows its header's record as it is now (the caption with it).
void TFormCabLinDet::RegistroBorrado(DataSet& dataSet) {
    const int nivel = GetNivel(dataSet);
    if (nivel < 0) return;
    for (DataSet* cabecera : GetDataSetsNivel(0)) {
        auto* fb = dynamic_cast<FbDataSet*>(cabecera);
        if (fb == nullptr || !fb->Active()) continue;
        // Headers are reread only when the lost record was below them, and only while browsing, so
        // that an edit in progress is not disturbed.
        if (nivel > 0 && fb->State() == DataSetState::Browse) fb->RereadAll();
        DataSetScrolled(*fb);
    }
    PonerTitulo();
}

// Runs the designed form's handler for the code, if it has one, and returns whether it did. An
// unknown code or an empty handler gives false, which DoInicRegistro takes as leave to do its own
// work.
bool TFormCabLinDet::DispararEventoGuardado(DataSet& dataSet, const std::string& code) {
    for (const std::unique_ptr<TDSetSavedEvents>& saved : eventosGuardados_) {
        if (saved->DataSet != &dataSet) continue;
        const TDSetSavedEvents::Event* handler = code == "AD"   ? &saved->AfterDelete
                                                 : code == "AI" ? &saved->AfterInsert
                                                 : code == "BP" ? &saved->BeforePost
                                                 : code == "AS" ? &saved->AfterScroll
                                                 : code == "AO" ? &saved->AfterOpen
                                                 : code == "IR" ? &saved->OnInicRegistro
                                                                : nullptr;
        if (handler == nullptr || !*handler) return false;
        (*handler)(dataSet);
        return true;
    }
    return false;
}

// As in the other handlers, the designed one runs first, so the lower levels see whatever it
// changed.
void TFormCabLinDet::DoAfterDelete(DataSet& dataSet) {
    DispararEventoGuardado(dataSet, "AD");
    DataSetScrolled(dataSet);
}

void TFormCabLinDet::DoAfterInsert(DataSet& dataSet) {
    DispararEventoGuardado(dataSet, "AI");
    // A record inserted into the list's dataset is edited in the record
    // view.
    if (GetModoLista() && DataSetLista() == &dataSet) MostrarFicha(false);
    // The new record has no lower-level rows yet: the levels below must not
    // go on showing (and taking edits for) the record it came from.
    DataSetScrolled(dataSet);
}

void TFormCabLinDet::DoBeforePost(DataSet& dataSet) {
    DispararEventoGuardado(dataSet, "BP");
    // This only starts the timer. If the record has been stored when it fires, the levels below
    // open with its key; while it is still an insert they get Null.
    if (dataSet.State() == DataSetState::Insert) DataSetScrolled(dataSet);
}

void TFormCabLinDet::DoAfterScroll(DataSet& dataSet) {
    DispararEventoGuardado(dataSet, "AS");
    // An insert is left out because DoAfterInsert starts the synchronisation itself.
    if (dataSet.State() != DataSetState::Insert) DataSetScrolled(dataSet);
}

void TFormCabLinDet::DoAfterOpen(DataSet& dataSet) { DispararEventoGuardado(dataSet, "AO"); }

void TFormCabLinDet::DoInicRegistro(DataSet& dataSet) {
    if (dynamic_cast<TZorIBDataSet*>(&dataSet) == nullptr) return;
    // A designed handler replaces the default filling; it is not added to it.
    if (!DispararEventoGuardado(dataSet, "IR")) InicRegistroDetalle(dataSet);
}

// Fills the linking key fields of a new record from the current record one level up. Relations are
// taken in groups with the same NomIndex, and the first group that lies wholly within the key and
// leads to a suitable upper dataset is used. Without one, the record stays as it is.
void TFormCabLinDet::InicRegistroDetalle(DataSet& dataSet) {
    auto* zor = dynamic_cast<TZorIBDataSet*>(&dataSet);
    if (zor == nullptr) return;
    const int nivel = GetNivel(dataSet);
    TRels& rels = *zor->Relations();
    const auto esClave = [&](const std::string& field) {
        for (const std::string& key : zor->KeyFieldNames)
            if (Utf8SameText(key, field)) return true;
        return false;
    };
    // Each pass handles one run of equal NomIndex, which relies on the fields of one relation
    // being adjacent. For indexes A, A, B the first pass covers items 0 and 1 and the second
    // starts at 2.
    for (int first = 0; first < rels.Count();) {
        int last = first;
        while (last + 1 < rels.Count() && rels.GetItem(last + 1).NomIndex == rels.GetItem(first).NomIndex) ++last;
        bool usable = true;
        // One field outside the key rules out the whole group: the record may refer to that table
        // without being a detail of it.
        for (int i = first; i <= last; ++i) usable = usable && esClave(rels.GetItem(i).Campo);
        DataSet* superior = nullptr;
        if (usable) {
            for (DataSet* candidate : DataSets()) {
                if (!candidate->Active() || GetNivel(*candidate) != nivel - 1) continue;
                if (GetTableName(*candidate) != rels.GetItem(first).TablaRel) continue;
                // When DataSetCabecera is set, only that dataset can be the upper one, which
                // settles the choice between two on the same table.
                if (zor->DataSetCabecera != nullptr && zor->DataSetCabecera != candidate) continue;
                superior = candidate;
                break;
            }
        }
        if (superior != nullptr) {
            for (int i = first; i <= last; ++i) {
                const TRel& rel = rels.GetItem(i);
                Field* own = dataSet.FindField(rel.Campo);
                Field* upper = superior->FindField(rel.CampoRel);
                // Only null fields are filled, so a value already set is kept.
                if (own != nullptr && upper != nullptr && own->IsNull()) own->SetValue(upper->Value());
            }
            // The first group with an upper dataset ends the search, even if no field needed
            // filling.
            return;
        }
        first = last + 1;
    }
}

// Leaving a data control may post its record. The decision is left to AutoPostField, which gets
// both the field being left and the field of the control that now has the focus.
void TFormCabLinDet::DBControlOnExit(QObject* sender) {
    auto* control = qobject_cast<QWidget*>(sender);
    Field* field = CampoDeControl(sender);
    if (control == nullptr || field == nullptr) return;
    Trace(tlTrace, "DBControlOnExit(" + field->FieldName() + ")");
    if (SalidaYaFallida(control, field->GetDataSet())) return;
    try {
        TZorDataSource::AutoPostField(field, CampoDeControl(GetControlEnfocado(this)));
    } catch (...) {
        // A record refused for its content is cancelled; one that met a lost
        // connection or another user's lock keeps what was typed.
        TrasFalloAlGrabar(field->GetDataSet(), control);
        // Thrown on, so the failure is still reported after the record has been dealt with.
        throw;
    }
}

namespace {

constexpr const char* kConfirmado = "CONFIRMADO";

// Sets CONFIRMADO and posts; the field is writable for this only. A
// failure cancels the edit the confirmation began; one begun by the user
// is kept as a failed post keeps it.
void GrabarConfirmado(DataSet& dataSet, const std::string& valor) {
    Field& confirmado = dataSet.FieldByName(kConfirmado);
    const bool soloLectura = confirmado.ReadOnly;
    // Has to be read before Edit, which changes the state; it decides whether a failure cancels
    // the edit.
    const bool yaEditando = IsEditing(dataSet.State());
    confirmado.ReadOnly = false;
    try {
        dataSet.Edit();
        confirmado.SetAsString(valor);
        dataSet.Post();
    } catch (...) {
        // Restored on this path too, before the edit is cancelled or kept.
        confirmado.ReadOnly = soloLectura;
        if (!yaEditando)
            dataSet.Cancel();
        else
            TrasFalloAlGrabar(&dataSet, nullptr);
        throw;
    }
    confirmado.ReadOnly = soloLectura;
}

}  // namespace

// Toggles the confirmation of the current record after asking. Without a dataset it works on Cab,
// and it does nothing if the dataset is closed, empty or lacks the field. The text in the question
// is the description or, if that is empty, the value of descriptionField.
void TFormCabLinDet::ConfirmarRegistro(const std::string& description, DataSet* dataSet,
                                       const std::string& descriptionField) {
    if (dataSet == nullptr) dataSet = &Cab;
    if (!dataSet->Active() || dataSet->IsEmpty()) return;
    const Field* confirmado = dataSet->FindField(kConfirmado);
    if (confirmado == nullptr) return;
    std::string texto = description;
    if (texto.empty() && !descriptionField.empty())
        if (const Field* field = dataSet->FindField(descriptionField)) texto = field->AsString();
    // Supplies the space after the verb: "Pedido 7" becomes "¿Confirmar Pedido 7?", and an empty
    // text gives "¿Confirmar?".
    if (!texto.empty() && texto.front() != ' ') texto = " " + texto;
    // Anything other than "S", null included, counts as unconfirmed and is set to "S"; "S" goes to
    // "N".
    const bool confirmar = confirmado->AsString() != "S";
    const std::string pregunta = (confirmar ? "¿Confirmar" : "¿Desconfirmar") + texto + "?";
    // Notes the record before the dialog opens, since the dataset may have moved by the time of
    // the answer.
    TRegistroPreguntado registro(*dataSet);
    if (!widgets::CurrentPrompter().MsgSiNo(pregunta)) return;
    // Reencontrar is called inside the lambda, so each run of it starts by finding the record that
    // was asked about.
    HacerTrasReconectar([&] { GrabarConfirmado(registro.Reencontrar(), confirmar ? "S" : "N"); });
}

}  // namespace zor
