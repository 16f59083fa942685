#pragma once
// TZorFormBase, the root of every framework window. Every form has the same
// life: AbrirForm makes it through the form factory (constructor, Loaded,
// FormCreate, AfterConstruction), gives it its identifier and parameter
// text and shows it; after construction it starts its transaction, opens
// its datasets and builds its caption, and DespuesDeCrear runs once the
// event queue has run. Accepting, cancelling, hiding or closing posts the
// pending edits and ends the transaction, and closing shows the form that
// opened it again.
//
// A form is a top-level QWidget (Qt::Window) whose Qt parent is its owner;
// there are no MDI children. The transaction, datasets and data sources a
// form works on are made as its components (Componente).

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "framework/base/formaaceptable.h"
#include "framework/datamodules/formadatamodule.h"
#include "platform/core/stringlist.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"

namespace zor {

class DataSet;
class FbTransaction;

// What a close handler may make of a close.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TZorFormBase : public QWidget, public widgets::IFormPhases, public IFormaDataModule, public IFormaAceptable {
public:
    using TNotifyEvent = std::function<void(TZorFormBase& sender)>;
    using TCloseEvent = std::function<void(TZorFormBase& sender, TCloseAction& action)>;
    using TAbrirDatasetsProc = std::function<void(TZorFormBase& sender, bool& abrir)>;
    using TAbrirDatasetProc = std::function<void(TZorFormBase& sender, DataSet& dataSet, bool& abrir)>;

    // The data module is the owner's when the owner is a framework form,
    // else the main form's.
    explicit TZorFormBase(QWidget* owner);
    // What the form's last phase left; a form that never had it (made by
    // hand, not by the factory) posts nothing here: its datasets' handlers
    // may belong to a part of the form already destroyed, so its pending
    // edits are dropped and said in the trace.
    ~TZorFormBase() override;

    // Published properties.
    int32_t Id() const { return id_; }
    const std::string& Code() const { return code_; }
    bool AbrirDatasets = true;
    bool RefrescarDatasets = false;
    bool AutoCommit = true;
    std::string Titulo;  // caption template
    FbTransaction* IBTransaction() const { return transaction_; }
    TNotifyEvent OnBeforeClose;
    TNotifyEvent OnPonerTitulo;
    TAbrirDatasetsProc OnAbrirDatasets;
    TAbrirDatasetProc OnAbrirDataset;
    // The toolkit's close handler: may change the action.
    TCloseEvent OnClose;

    // The parameter text split into name=value lines.
    StringList& Parametros() { return parametros_; }
    // The form that opened this one; shown again when this one closes.
    TZorFormBase* Caller() const { return caller_.data(); }
    void SetCaller(TZorFormBase* caller) { caller_ = caller; }
    bool Creado() const { return creado_; }
    int Modo() const { return modo_; }
    double EscalaFuentes() const { return escalaFuentes_; }
    const std::vector<QPointer<QWidget>>& FormsOcultos() const { return formsOcultos_; }

    // The virtual operations.
    virtual void SetParametros(const std::string& text);
    virtual void SetCode(const std::string& text);
    virtual void SetId(int32_t value);
    virtual bool PostDataSets();
    virtual bool CancelDataSets();
    virtual DataSource* GetControlDataSource();
    virtual DataSet* GetControlDataSet();
    virtual DataSet* GetDataSetCab();
    virtual void MensajeUsuario(const widgets::FormEvent& message);
    virtual void DespuesDeCrear();
    // Run when a data-aware control of the form loses the focus.
    virtual void DBControlOnExit(QObject* sender);
    virtual void SetModo(int value);
    virtual void SetEscalaFuentes(double scale);
    virtual void SetIBTransaction(FbTransaction* transaction);
    TDM* GetDataModule() const override { return dataModule_; }
    void SetDataModule(TDM* dataModule) override;
    virtual void FormHijaCerrada(TZorFormBase* form);
    virtual void ActivarControl(QWidget* control);
    virtual std::string GetTituloDefecto();
    virtual void DoAbrirDatasets();
    virtual void AbrirDataSet(DataSet& dataSet);
    void PonerTitulo() override;
    // Posts the edits, commits the form's transaction and closes the form.
    // When that meets a lost connection the user is asked to connect again,
    // and once connected the form is accepted again, with what was typed
    // (kept across the reconnection); not connected, the form stays open as
    // it was (CerrarSinConexion), to be accepted again.
    void Aceptar() override;
    virtual void Cancelar();
    // The connection with the database was made again and the datasets the
    // forms had open are open again: what the form took from the fields of
    // another form (made anew by the reconnection) is taken again.
    void TrasReconectar() override {}
    QWidget* AbrirFormDesde(const std::string& className, int32_t id, const std::string& params) override;
    virtual void EnfocarControlDiferido(QWidget* control);
    virtual void OcultarForms(bool alsoOwned);
    virtual void MostrarFormsOcultos();
    void Notificacion(std::uint8_t, void*) override {}

    // The phases the form factory runs after the constructor.
    void Loaded() override;
    void FormCreate() override;
    void AfterConstruction() override;
    // The last phase, on the whole form before any destructor: posts what is
    // still in edit (through the form's own handlers and overrides) and ends
    // the transaction; a failure is traced and handed to the exception sink.
    void BeforeDestruction() noexcept override;

protected:
    // Aceptar met a lost connection: runs before the user is asked to
    // connect again (the reconnection makes every dataset's fields anew).
    virtual void AlPerderConexionAlAceptar() {}
    // The user did not connect again: true closes the form as accepted all
    // the same (what it took is kept in memory); by default it stays open,
    // to be accepted again.
    virtual bool CerrarSinConexion() { return false; }
    // Whether the last phase has run: the form is being destroyed.
    bool UltimaFaseHecha() const { return ultimaFase_; }
    // For the destructors of a form that never had its last phase: traces
    // the edits that go unposted with it.
    void TrazarEdicionesPerdidas() noexcept;

    // A component of the form (transaction, dataset, data source), owned by
    // the form root so that it outlives the root's destructor, which still
    // ends the transaction; a subclass's own members are gone by then. Components are freed in reverse order of making. A data source
    // is also registered, in the order the toolkit kept its components.
    template <class T, class... Args>
    T& Componente(Args&&... args) {
        auto holder = std::make_unique<Held<T>>(std::forward<Args>(args)...);
        T& component = holder->value;
        componentes_.push_back(std::move(holder));
        if constexpr (std::is_base_of_v<DataSource, T>) dataSources_.push_back(&component);
        if constexpr (std::is_base_of_v<DataSet, T>) dataSets_.push_back(&component);
        return component;
    }
    // The form's data sources and datasets in the order they were made.
    const std::vector<DataSource*>& DataSources() const { return dataSources_; }
    const std::vector<DataSet*>& DataSets() const override { return dataSets_; }
    // Datasets and data sources a form makes at run time and owns itself:
    // registered after the components, unregistered before they are freed.
    void RegistrarComponente(DataSet* dataSet, DataSource* source);
    void QuitarComponente(DataSet* dataSet, DataSource* source);

    bool event(QEvent* event) override;
    // The close: DoClose decides the action; a raise inside it leaves the
    // window open.
    void closeEvent(QCloseEvent* event) override;
    // The closing sequence: OnClose may change the action; unless it is
    // caNone (or caMinimize), the datasets are posted, the transaction
    // ended, the caller shown again and OnBeforeClose fired.
    virtual void DoClose(TCloseAction& action);
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T>
    struct Held final : Holder {
        template <class... Args>
        explicit Held(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    // The application's focus moved: leaving a data-aware control of this
    // form for another control of its window runs DBControlOnExit once.
    void FocoCambiado(QWidget* old, QWidget* now);
    // The data-aware control of this form that holds the widget: itself, or
    // the composite control (an edit with its button) its inner editor
    // belongs to; null outside the form or inside a form embedded in it.
    QWidget* ControlDeDatos(QWidget* widget) const;
    // Ends the transaction when AutoCommit: what is still open rolls back.
    void DesactivarTransaccion();

    int32_t id_ = 0;
    std::string code_;
    StringList parametros_;
    QPointer<TZorFormBase> caller_;
    TDM* dataModule_ = nullptr;
    FbTransaction* transaction_ = nullptr;
    int modo_ = 0;
    double escalaFuentes_ = 1.0;
    bool creado_ = false;
    std::vector<QPointer<QWidget>> formsOcultos_;
    std::vector<DataSource*> dataSources_;
    std::vector<DataSet*> dataSets_;
    std::vector<std::unique_ptr<Holder>> componentes_;
    QMetaObject::Connection focoCambiado_;
    bool ultimaFase_ = false;
};

// The application's main form (the main window registers itself); null
// before it exists.
void SetFormPrincipal(QWidget* form);
QWidget* FormPrincipal();

// Opens a framework form of the class through the form factory, with the
// owner as its owner: the identifier and parameter text are given to it,
// the owner becomes its caller (not the main form), and it is shown unless
// the owner is modal. Any failure frees the form and passes on.
QWidget* AbrirForm(QWidget* owner, const std::string& className, int32_t id,
                   const std::string& params);
// As AbrirForm, with the owner hidden while the new form is open (its
// closing shows the owner again).
QWidget* AbrirFormOcultando(QWidget* owner, const std::string& className, int32_t id,
                            const std::string& params);

}  // namespace zor
