/*
 * Carries a window from construction to destruction together with the transaction and datasets it
 * works on. AfterConstruction starts the transaction, opens the datasets and queues a message that
 * event() answers by running DespuesDeCrear. Edits are reached through the registered data
 * sources: Aceptar posts and commits, Cancelar discards and rolls back, while closing, hiding a
 * modal form and the last phase post and then roll back what is still open under AutoCommit. The
 * free functions at the end make a form through the factory, hand it its identifier, parameters
 * and caller, and decide whether to show it.
 */
#include "framework/ui/unitzorformbase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QToolBar>

#include <cmath>

#include "database/zordatasetutils.h"
#include "database/zorplantilla.h"
#include "foundation/trace.h"
#include "foundation/zortokens.h"
#include "framework/base/ultimofoco.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdm.h"
#include "platform/core/utf8.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

// A QPointer, so FormPrincipal gives null once the main form has been destroyed, not a dangling
// pointer.
QPointer<QWidget> formPrincipal;

// Gives null for a null object and for a window that is not a framework form; callers use that to
// tell the two kinds apart.
TZorFormBase* AsFormBase(QObject* object) { return dynamic_cast<TZorFormBase*>(object); }

bool Modal(const QWidget* form) { return form != nullptr && widgets::IsShownModally(form); }

bool SinBorde(const QWidget* form) {
    return form != nullptr && form->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// Shown non-modally by the opening routines only when the owner is not
// modal and has a border, or the new form has none; otherwise the caller
// shows it (ShowModal, for example).
bool MostrarAlAbrir(const QWidget* owner, const QWidget* form) {
    // A modal owner gives false, and so does a frameless owner opening a bordered form; a
    // frameless owner opening a frameless form gives true. A null owner counts as neither modal
    // nor frameless, so the form is shown.
    return !Modal(owner) && (!SinBorde(owner) || SinBorde(form));
}

}  // namespace

void SetFormPrincipal(QWidget* form) { formPrincipal = form; }
QWidget* FormPrincipal() { return formPrincipal.data(); }

// The module pointer is copied once here. A later SetDataModule on the owner does not reach forms
// it has already opened.
TZorFormBase::TZorFormBase(QWidget* owner) : QWidget(owner, Qt::Window) {
    if (TZorFormBase* ownerForm = AsFormBase(owner)) {
        dataModule_ = ownerForm->GetDataModule();
    } else if (TZorFormBase* principal = AsFormBase(FormPrincipal())) {
        dataModule_ = principal->GetDataModule();
    }
    // A closed form goes away unless its close handler says otherwise.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TZorFormBase::~TZorFormBase() {
    // The children freed below move the focus: no handler of a form half
    // gone may run.
    disconnect(focoCambiado_);
    TrazarEdicionesPerdidas();
    // Repeats what BeforeDestruction does, for a form that never had that phase or whose post
    // failed there before the transaction was ended.
    widgets::GuardedInDestructor("TZorFormBase.Destroy", [this] { DesactivarTransaccion(); });
    // The lists hold plain pointers into the components, so they are emptied before the components
    // go. Those are then popped from the back one by one, which fixes the reverse order: a dataset
    // made after its transaction is freed before it.
    dataSources_.clear();
    dataSets_.clear();
    while (!componentes_.empty()) componentes_.pop_back();
}

// Runs while the object is still whole, so the virtual PostDataSets reaches the overrides of the
// descendants. The flag is set first, which keeps the destructor from tracing the same edits again
// even when the post fails.
void TZorFormBase::BeforeDestruction() noexcept {
    ultimaFase_ = true;
    disconnect(focoCambiado_);
    widgets::GuardedInDestructor("TZorFormBase.Destroy", [this] {
        PostDataSets();
        DesactivarTransaccion();
    });
}

// Called from destructors, so building the trace text must not let an exception out: it is
// swallowed here. The search goes by data source, as in PostDataSets.
void TZorFormBase::TrazarEdicionesPerdidas() noexcept {
    if (ultimaFase_) return;
    try {
        for (DataSource* source : dataSources_) {
            const DataSet* dataSet = source->GetDataSet();
            if (IsEditing(dataSet))
                Trace(tlError, widgets::FormFactory::ClassNameOf(this) + " " + objectName().toStdString() +
                                   ": destroyed without its last phase; the edit of " + dataSet->Name +
                                   " is not posted");
        }
    } catch (...) {
    }
}

// Either argument may be null. The form takes no ownership, and the pointers stay in use by
// posting, cancelling and title building until QuitarComponente removes them.
void TZorFormBase::RegistrarComponente(DataSet* dataSet, DataSource* source) {
    if (dataSet != nullptr) dataSets_.push_back(dataSet);
    if (source != nullptr) dataSources_.push_back(source);
}

// Removes all entries equal to the pointer; one that was not registered changes nothing.
void TZorFormBase::QuitarComponente(DataSet* dataSet, DataSource* source) {
    std::erase(dataSets_, dataSet);
    std::erase(dataSources_, source);
}

void TZorFormBase::Loaded() {
    // Leaving a data-aware control reaches DBControlOnExit. The focus of a
    // composite control sits on its inner editor, whose focus-out the
    // control never sees: the application's focus changes are watched.
    if (!focoCambiado_)
        focoCambiado_ = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget* old, QWidget* now) { FocoCambiado(old, now); });
    // The main form's scale is taken over at this point, before FormCreate, so grids that
    // FormCreate makes are not among the children rescaled here. The main form skips itself.
    SeguirUltimoFoco();
    if (TZorFormBase* principal = AsFormBase(FormPrincipal()); principal != nullptr && principal != this)
        SetEscalaFuentes(principal->EscalaFuentes());
}

void TZorFormBase::FormCreate() {}

// The transaction has to be active before the datasets open, and the caption comes last because it
// may read the header record. With AbrirDatasets off none of this runs, yet the created message is
// still queued. When a step raises, the close message takes its place and DespuesDeCrear is not
// queued.
void TZorFormBase::AfterConstruction() {
    if (AbrirDatasets) {
        widgets::OverrideCursor hourglass;
        try {
            FbDatabase* database = transaction_ != nullptr ? transaction_->DefaultDatabase() : nullptr;
            if (database != nullptr) {
                Trace(tlTrace, "DefaultDatabase: " + database->DatabaseName());
                if (!transaction_->Active() && database->Connected()) transaction_->StartTransaction();
            }
            // The handler can veto the opening by clearing abrir; the caption is built in either
            // case.
            bool abrir = true;
            if (OnAbrirDatasets) OnAbrirDatasets(*this, abrir);
            if (abrir) DoAbrirDatasets();
            PonerTitulo();
        } catch (...) {
            // The form closes itself from the queue; when its maker frees it
            // first, Qt drops the event with it.
            widgets::PostFormEvent(this, new widgets::FormEvent(widgets::UWM_FORM_CERRAR));
            throw;
        }
    }
    // Queued, not called, so whoever makes the form can still set its identifier and parameters
    // before DespuesDeCrear runs.
    widgets::PostFormEvent(this, new widgets::FormEvent(widgets::UWM_FORM_CREADO));
}

// The text "A=1;B=2" becomes the two lines A=1 and B=2. Setting the same text again returns early,
// so changes made to the list through Parametros() are kept in that case.
void TZorFormBase::SetParametros(const std::string& text) {
    if (text == code_) return;
    code_ = text;
    parametros_.Clear();
    StringToList(text, parametros_,
                 StringToListOptions{.ClearFirst = true,
                                     .AllowDuplicates = false,
                                     .Delimiters = ";",
                                     .QuoteChars = "\"'",
                                     .NameValueDelim = '=',
                                     .Trim = true});
}

// Goes through the virtual SetParametros, so a descendant that overrides that one sees texts set
// either way.
void TZorFormBase::SetCode(const std::string& text) { SetParametros(text); }

void TZorFormBase::SetId(int32_t value) {
    if (value != id_) id_ = value;
}

// Walks the data sources, so a dataset with no registered source is not posted. Two sources on one
// dataset post it once, since it is no longer in edit at the second. If a post raises, the
// remaining datasets stay in edit and those before it stay posted.
bool TZorFormBase::PostDataSets() {
    bool posted = false;
    for (DataSource* source : dataSources_) {
        DataSet* dataSet = source->GetDataSet();
        if (IsEditing(dataSet)) {
            dataSet->Post();
            posted = true;
        }
    }
    return posted;
}

// The result tells Cancelar whether there was an edit to discard, which decides between staying
// open and closing.
bool TZorFormBase::CancelDataSets() {
    bool cancelled = false;
    for (DataSource* source : dataSources_) {
        DataSet* dataSet = source->GetDataSet();
        if (IsEditing(dataSet)) {
            dataSet->Cancel();
            cancelled = true;
        }
    }
    return cancelled;
}

// Uses the form's own focusWidget, which Qt remembers per window, so the answer also holds while
// another window is active.
DataSource* TZorFormBase::GetControlDataSource() {
    // The focus of an edit with a button sits on its inner editor.
    QWidget* control = ControlDeDatos(focusWidget());
    widgets::IDataAwareControl* dataAware = widgets::DataAwareOf(control);
    return dataAware != nullptr ? dataAware->GetDataSource() : nullptr;
}

DataSet* TZorFormBase::GetControlDataSet() {
    DataSource* source = GetControlDataSource();
    return source != nullptr ? source->GetDataSet() : nullptr;
}

// The header dataset is found by its name, CAB in upper or lower case; the first match in
// registration order wins. Its record supplies the default caption.
DataSet* TZorFormBase::GetDataSetCab() {
    for (DataSource* source : dataSources_)
        if (DataSet* dataSet = source->GetDataSet(); dataSet != nullptr && Utf8UpperCase(dataSet->Name) == "CAB")
            return dataSet;
    return nullptr;
}

void TZorFormBase::MensajeUsuario(const widgets::FormEvent&) {}

void TZorFormBase::DespuesDeCrear() {}

void TZorFormBase::DBControlOnExit(QObject*) {}

// Climbs from the widget and keeps the innermost data-aware control, but returns it only on
// reaching this form. For an inner editor inside an edit on a panel, the edit is remembered, the
// panel passed and the edit returned. Meeting another framework form first, or running out of
// parents, gives null.
QWidget* TZorFormBase::ControlDeDatos(QWidget* widget) const {
    QWidget* control = nullptr;
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w == this) return control;
        if (dynamic_cast<TZorFormBase*>(w) != nullptr) return nullptr;
        if (control == nullptr && widgets::DataAwareOf(w) != nullptr) control = w;
    }
    return nullptr;
}

void TZorFormBase::FocoCambiado(QWidget* old, QWidget* now) {
    // A control the user cannot see never keeps the focus: Qt hands it to a
    // hidden widget of the active window that asks for it, and the keys
    // typed next would change data nobody sees. The focus goes back where
    // it was, or to nothing.
    if (now != nullptr && now == QApplication::focusWidget() && isAncestorOf(now) && !now->isVisible()) {
        // The old control gets the focus back only if it is visible and in the same window;
        // otherwise this would move the focus to another window.
        if (old != nullptr && old->isVisible() && old->window() == now->window())
            old->setFocus(Qt::OtherFocusReason);
        else
            now->clearFocus();
        return;
    }
    // Focus leaving for another window, or cleared, is no exit: the
    // control keeps it for when the window comes back.
    if (old == nullptr || now == nullptr || now->window() != window()) return;
    // A menu bar or tool bar taking the keyboard leaves no field: its item
    // works on the control the user was in.
    if (EsMenuOBarra(now)) return;
    // Both ends are resolved to their data-aware control before they are compared. Going from an
    // edit's inner editor to its button gives the same control twice and no exit; going to a plain
    // button gives a null on the new side and does count as an exit.
    QWidget* control = ControlDeDatos(old);
    // Moving between the parts of one composite control is no exit either.
    if (control == nullptr || ControlDeDatos(now) == control) return;
    // Guarded because this runs inside a Qt signal, and Qt does not support exceptions leaving a
    // slot.
    widgets::Guarded([&] { DBControlOnExit(control); });
}

void TZorFormBase::SetModo(int value) {
    if (value != modo_) modo_ = value;
}

void TZorFormBase::SetEscalaFuentes(double scale) {
    if (scale <= 0 || scale == escalaFuentes_) return;
    widgets::OverrideCursor hourglass;
    const double ratio = scale / escalaFuentes_;
    escalaFuentes_ = scale;
    // Grids carry their own font; other controls follow the form's.
    for (QAbstractItemView* grid : findChildren<QAbstractItemView*>()) {
        QFont font = grid->font();
        // Qt reports -1 for a font set in pixels; such a grid keeps its size.
        if (font.pointSize() > 0) {
            font.setPointSize(static_cast<int>(std::nearbyint(font.pointSize() * ratio)));
            grid->setFont(font);
        }
    }
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setToolButtonStyle(ratio > 1 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

// Moves just the datasets that were on the form's previous transaction; one given a transaction of
// its own keeps it. When the form had none, datasets without a transaction receive the new one.
// The field is assigned after the loop because the comparison needs the old value. Neither
// transaction is started or ended here.
void TZorFormBase::SetIBTransaction(FbTransaction* transaction) {
    if (transaction == transaction_) return;
    for (DataSource* source : dataSources_)
        if (auto* dataSet = dynamic_cast<FbDataSet*>(source->GetDataSet());
            dataSet != nullptr && dataSet->Transaction() == transaction_)
            dataSet->SetTransaction(transaction);
    transaction_ = transaction;
}

void TZorFormBase::SetDataModule(TDM* dataModule) {
    if (dataModule != dataModule_) dataModule_ = dataModule;
}

void TZorFormBase::FormHijaCerrada(TZorFormBase*) {}

void TZorFormBase::ActivarControl(QWidget* control) { SetFocusVisible(control); }

// Returns the template unexpanded when there is one. Otherwise the title comes from the header
// record, which must be in an open FbDataSet; without that the result is empty.
std::string TZorFormBase::GetTituloDefecto() {
    if (!Titulo.empty()) return Titulo;
    if (auto* cab = dynamic_cast<FbDataSet*>(GetDataSetCab()); cab != nullptr && cab->Active())
        return GetRecordTitle(*cab, "");
    return {};
}

void TZorFormBase::DoAbrirDatasets() {}

void TZorFormBase::AbrirDataSet(DataSet&) {}

void TZorFormBase::PonerTitulo() {
    // The handler replaces the whole caption logic, template included.
    if (OnPonerTitulo) {
        OnPonerTitulo(*this);
        return;
    }
    std::string caption;
    if (!Titulo.empty()) {
        // The module's texts (company name...) are the template's variables.
        const StringList* variables = dataModule_ != nullptr ? &dataModule_->Valores() : nullptr;
        ExpandirPlantilla(Titulo, GetDataSetCab(), variables, caption);
    } else {
        // Reached without a template, so the base GetTituloDefecto goes to the header record. If a
        // CAB dataset exists but is closed, the empty caption is applied.
        caption = GetTituloDefecto();
        // A form with neither template nor header dataset (a dialog) keeps
        // the caption it was made with instead of going blank.
        if (caption.empty() && GetDataSetCab() == nullptr) return;
    }
    const QString text = QString::fromStdString(caption);
    if (text != windowTitle()) setWindowTitle(text);
}

void TZorFormBase::Aceptar() {
    // The transaction and the datasets are looked for again at each try: a
    // reconnection opens them anew.
    const bool hecho = HacerTrasReconectar(
        [this] {
            // Posting comes before the commit so that the typed changes are part of it. With
            // AutoCommit off the transaction stays open after the accept.
            PostDataSets();
            if (transaction_ != nullptr && transaction_->Active() && AutoCommit) transaction_->Commit();
        },
        [this] { AlPerderConexionAlAceptar(); });
    if (!hecho && !CerrarSinConexion()) return;
    // A modal form ends through its result. hideEvent replaces the result only when it is still
    // mrNone, so the mrOk set here is kept.
    if (Modal(this)) {
        widgets::SetModalResult(this, widgets::mrOk);
    } else {
        close();
    }
}

// Works in two steps: with a record in edit the first call discards the edit and leaves the form
// open, and the next call, finding no edit, rolls back and closes.
void TZorFormBase::Cancelar() {
    // The first cancel only discards the edit.
    if (CancelDataSets()) return;
    if (transaction_ != nullptr && transaction_->Active() && AutoCommit) transaction_->Rollback();
    if (Modal(this)) {
        widgets::SetModalResult(this, widgets::mrCancel);
    } else {
        close();
    }
}

// Queues the request, so the focus moves after the current event has been handled; a null control
// is ignored.
void TZorFormBase::EnfocarControlDiferido(QWidget* control) {
    if (control != nullptr)
        widgets::PostFormEvent(this, new widgets::FormEvent(widgets::UWM_FORM_FOCO, control));
}

// Hides this form and, as asked, others, and notes them for MostrarFormsOcultos. Pair the two
// calls: a second hide clears the list before it is rebuilt from visible forms, and those already
// hidden are not noted again.
void TZorFormBase::OcultarForms(bool alsoOwned) {
    formsOcultos_.clear();
    if (isVisible()) {
        formsOcultos_.emplace_back(this);
        hide();
    }
    const auto hideOthers = [this, alsoOwned](const std::vector<QWidget*>& forms) {
        for (QWidget* form : forms) {
            if (form == this || !form->isVisible()) continue;
            formsOcultos_.emplace_back(form);
            // A framework form hides itself and keeps its own list, while this form notes just the
            // form. If the main form M hides a framework form A and a plain window D, M keeps M, A
            // and D, and A keeps A. Forms hidden earlier are skipped by the visibility test, which
            // ends the recursion.
            if (TZorFormBase* framework = AsFormBase(form)) {
                framework->OcultarForms(alsoOwned);
            } else {
                form->hide();
            }
        }
    };
    // The main form also covers the registered windows without a parent, which its own children do
    // not include.
    if (this == FormPrincipal()) {
        std::vector<QWidget*> topLevel;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms())
            if (form->parentWidget() == nullptr) topLevel.push_back(form);
        hideOthers(topLevel);
    }
    if (alsoOwned) {
        std::vector<QWidget*> owned;
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isWindow()) owned.push_back(child);
        hideOthers(owned);
    }
}

void TZorFormBase::MostrarFormsOcultos() {
    std::vector<QPointer<QWidget>> hidden;
    // The list is taken over before anything is shown, so a repeated or nested call finds it
    // empty. Forms destroyed meanwhile have become null and are skipped.
    hidden.swap(formsOcultos_);
    for (const QPointer<QWidget>& form : hidden) {
        if (form.isNull()) continue;
        TZorFormBase* framework = AsFormBase(form.data());
        if (framework != nullptr && framework != this) {
            // The other form restores from its own list, in which it noted itself when it was
            // hidden.
            framework->MostrarFormsOcultos();
        } else {
            form->show();
        }
    }
}

bool TZorFormBase::event(QEvent* event) {
    const bool framework = widgets::DispatchFormEvent(event, [this](widgets::FormEvent& message) {
        switch (message.Message()) {
            case widgets::UWM_FORM_USUARIO:
                MensajeUsuario(message);
                break;
            case widgets::UWM_FORM_CERRAR:
                close();
                break;
            case widgets::UWM_FORM_CREADO:
                // Creado() is still false while DespuesDeCrear runs, and stays false if it raises.
                DespuesDeCrear();
                creado_ = true;
                break;
            case widgets::UWM_FORM_FOCO:
                if (auto* control = qobject_cast<QWidget*>(message.Object())) ActivarControl(control);
                break;
            default:
                break;
        }
    });
    return framework || QWidget::event(event);
}

void TZorFormBase::closeEvent(QCloseEvent* event) {
    // Refused beforehand and accepted only once DoClose has finished, so an exception on the way
    // leaves the window open.
    event->ignore();
    widgets::Guarded([&] {
        // A close sequence that raised leaves the window open.
        TCloseAction action = TCloseAction::caFree;
        DoClose(action);
        if (action == TCloseAction::caNone) return;
        if (action == TCloseAction::caMinimize) {
            showMinimized();
            return;
        }
        event->accept();
        // Deletion is deferred because the form is still inside its own event handler. With caHide
        // the event is accepted and the form stays in memory.
        if (action == TCloseAction::caFree) deleteLater();
    });
}

void TZorFormBase::DoClose(TCloseAction& action) {
    Trace(tlTrace, "Closing form " + objectName().toStdString() + " [" +
                       widgets::FormFactory::ClassNameOf(this) + "]");
    action = TCloseAction::caFree;
    if (OnClose) OnClose(*this, action);
    // caHide does not stop here: the form still posts, ends its transaction and brings back its
    // caller.
    if (action == TCloseAction::caNone || action == TCloseAction::caMinimize) return;
    // A failed post keeps the form open with the record in edit.
    try {
        PostDataSets();
    } catch (...) {
        action = TCloseAction::caNone;
        throw;
    }
    // Aceptar has already committed by now. When the form closes another way under AutoCommit, the
    // edits just posted are rolled back with the transaction.
    DesactivarTransaccion();
    // The caller is told while this form still exists, so FormHijaCerrada can read from it. A
    // caller destroyed earlier reads as null and is passed over.
    if (TZorFormBase* caller = Caller()) {
        caller->setVisible(true);
        caller->show();
        caller->FormHijaCerrada(this);
    }
    // Cleared so that a second close does not show the caller again. OnBeforeClose runs after this
    // and finds Caller() null.
    caller_ = nullptr;
    if (OnBeforeClose) OnBeforeClose(*this);
}

void TZorFormBase::hideEvent(QHideEvent* event) {
    // Spontaneous hides come from the window system, such as minimising, and do not end the
    // dialog.
    if (Modal(this) && !event->spontaneous()) {
        widgets::Guarded([this] {
            PostDataSets();
            if (transaction_ != nullptr && transaction_->Active() && AutoCommit) transaction_->Rollback();
        });
        // Outside the guarded block, so the dialog gets its cancel result even when the post
        // fails. A result set by Aceptar or Cancelar is left alone.
        if (widgets::GetModalResult(this) == widgets::mrNone)
            widgets::SetModalResult(this, widgets::mrCancel);
    }
    QWidget::hideEvent(event);
}

// Gives the form an active transaction again when it is shown after its last one ended, and a
// first one when AbrirDatasets was off. It needs a connected database; without one the form is
// shown with no transaction.
void TZorFormBase::showEvent(QShowEvent* event) {
    widgets::Guarded([this] {
        if (transaction_ != nullptr && !transaction_->Active() && transaction_->DefaultDatabase() != nullptr &&
            transaction_->DefaultDatabase()->Connected())
            transaction_->StartTransaction();
    });
    QWidget::showEvent(event);
}

// Called from the close, the last phase and the destructor; the Active test makes the later calls
// do nothing. With AutoCommit off the transaction is left as it is.
void TZorFormBase::DesactivarTransaccion() {
    if (transaction_ != nullptr && AutoCommit && transaction_->Active()) transaction_->Rollback();
}

QWidget* AbrirForm(QWidget* owner, const std::string& className, int32_t id, const std::string& params) {
    QWidget* made = widgets::FormFactory::Instance().Create(className, owner);
    // Tracks the form so that the failure path does not delete it twice: if it has already gone,
    // the pointer is null and the delete does nothing.
    QPointer<QWidget> form(made);
    try {
        // The factory has already run AfterConstruction, so the datasets were opened without this
        // identifier and these parameters. DespuesDeCrear, still in the queue, is the phase that
        // can use them. Zero and empty text mean not given.
        if (TZorFormBase* framework = AsFormBase(made)) {
            if (id != 0) {
                Trace(tlTrace, "Set Id = " + std::to_string(id));
                framework->SetId(id);
            }
            if (!params.empty()) framework->SetCode(params);
            // The main form is not hidden by this routine, so it is not made the caller to be
            // shown again on closing.
            if (owner != FormPrincipal()) framework->SetCaller(AsFormBase(owner));
        }
        if (MostrarAlAbrir(owner, made)) made->show();
    } catch (...) {
        delete form.data();
        throw;
    }
    return made;
}

QWidget* TZorFormBase::AbrirFormDesde(const std::string& className, int32_t id, const std::string& params) {
    return AbrirForm(this, className, id, params);
}

QWidget* AbrirFormOcultando(QWidget* owner, const std::string& className, int32_t id,
                            const std::string& params) {
    QWidget* made = widgets::FormFactory::Instance().Create(className, owner);
    QPointer<QWidget> form(made);
    try {
        if (TZorFormBase* framework = AsFormBase(made)) {
            if (id != 0) framework->SetId(id);
            if (!params.empty()) framework->SetCode(params);
            // Unlike in AbrirForm, the main form is made the caller too, since it may be hidden
            // below and needs the new form's close to bring it back.
            framework->SetCaller(AsFormBase(owner));
        }
        // The owner is hidden only when the new form was shown, and after it, so one of the two
        // windows stays on screen.
        if (MostrarAlAbrir(owner, made)) {
            made->show();
            if (owner != nullptr) owner->hide();
        }
    } catch (...) {
        delete form.data();
        throw;
    }
    return made;
}

}  // namespace zor
