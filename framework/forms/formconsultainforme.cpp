// The query/report form's report: its row in VW_TPV_INFORME_FR created
// through TPV_CREAR_INFORME, the design loaded on first use and saved back,
// the designer, the preview and printing over the form's datasets.

#include <optional>

#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zormemorytable.h"
#include "database/zorprocedures.h"
#include "foundation/trace.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/unitformconsulta.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbfielddefs.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/report/designedit.h"
#include "platform/report/designer/reportdesigner.h"
#include "platform/report/preparedreport.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfonts.h"
#include "platform/report/view/reportpreview.h"
#include "platform/report/zorlrhelper.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/guard.h"

namespace zor {

namespace {

// A read-write query object on the form's transaction, freed (and so
// committing what it started) whatever happens.
class ConsultaInforme {
public:
    // The session hands out the statement and takes it back in the destructor, so it must outlive
    // this object.
    ConsultaInforme(TZorDB& sesion, FbTransaction& transaction) : sesion_(sesion) {
        FbTransaction* tr = &transaction;
        query_ = sesion_.GetRWQueryTr(tr);
    }
    ~ConsultaInforme() {
        // An exception leaving a destructor would end the program, so the release runs under a
        // guard.
        widgets::GuardedInDestructor("TFormConsulta.ConsultaInforme", [this] { sesion_.FreeRWQueryTr(query_); });
    }
    // A copy would give the same statement back twice.
    ConsultaInforme(const ConsultaInforme&) = delete;
    ConsultaInforme& operator=(const ConsultaInforme&) = delete;
    FbStatement& operator*() const { return *query_; }
    FbStatement* operator->() const { return query_; }

private:
    TZorDB& sesion_;
    FbStatement* query_;
};

constexpr const char* kSelectPlantilla = "select PLANTILLA from VW_TPV_INFORME_FR where CODIGO = :COD_INFORME ";
constexpr const char* kUpdatePlantilla =
    "update VW_TPV_INFORME_FR set PLANTILLA = :PLANTILLA where CODIGO = :COD_INFORME ";

// The flag stays set while the designer is open, whatever ends it.
class Marca {
public:
    explicit Marca(bool& flag) : flag_(flag) { flag_ = true; }
    // Sets false instead of the earlier value, so two marks on one flag must not be nested.
    ~Marca() { flag_ = false; }
    Marca(const Marca&) = delete;
    Marca& operator=(const Marca&) = delete;

private:
    bool& flag_;
};

}  // namespace

// Creates the report's row. The description names the command if there is one, as in "Inf. FR para
// comando 12", otherwise the form of origin, otherwise neither.
void TFormConsulta::CrearInforme() {
    const int idComando = IdComando();
    const std::string descripcion = idComando >= 0            ? "Inf. FR para comando " + std::to_string(idComando)
                                    : !codFormOrigen_.empty() ? "Inf. FR para formulario " + codFormOrigen_
                                                              : "Inf. FR";
    Variant resultados;
    // The row is committed at once: the design saved later updates it.
    ExecProcedure(IBT(), "TPV_CREAR_INFORME",
                  VarArrayOf({informe_.empty() ? Variant::Null() : Variant(informe_), Variant(descripcion),
                              Variant(idComando), Variant(std::string("INFORME_FR")), Variant(codFormOrigen_)}),
                  true, resultados);
    // A report without a name was sent as Null, and the first value returned becomes its name; a
    // name already set is kept.
    if (informe_.empty() && resultados.IsArray()) informe_ = resultados[0].AsString();
}

// Reads the stored design once. If there is no row, one is created and the form is marked as
// having no design; a row with a null or empty design gets the same mark.
void TFormConsulta::CargarDiseno() {
    if (disenoCargado_) return;
    if (informe_.empty()) throw Exception(kInformeSinNombre + objectName().toStdString());
    TDM* dm = GetDM();
    // disenoCargado_ stays false here, so a later call tries again once there is a session.
    if (dm == nullptr || dm->Sesion() == nullptr) return;
    widgets::OverrideCursor hourglass;
    std::optional<std::string> plantilla;
    std::string tipoCampo;
    bool hayFila = false;
    {
        ConsultaInforme query(*dm->Sesion(), IBT());
        query->SetSQL(kSelectPlantilla);
        query->ParamByName("COD_INFORME").SetAsString(informe_);
        query->ExecQuery();
        // Kept apart from the null test below: a missing row must be created, while a row with a
        // null design is already there to be updated.
        hayFila = !query->Eof();
        if (hayFila && !query->FieldByName("PLANTILLA").IsNull()) {
            tipoCampo = FieldTypeName(FieldTypeOfColumn(query->FieldByName("PLANTILLA").Info()));
            const std::vector<uint8_t> bytes = query->FieldByName("PLANTILLA").AsBytes();
            // The bytes go into the string unchanged, with no character conversion.
            plantilla = std::string(bytes.begin(), bytes.end());
        }
        query->Close();
    }
    if (!hayFila) {
        CrearInforme();
        sinDiseno_ = true;
    } else {
        sinDiseno_ = !plantilla || plantilla->empty();
        if (!sinDiseno_) {
            Trace(tlTrace, "Tipo campo: " + tipoCampo);
            Trace(tlTrace, "Diseño cargado:\r\n" + *plantilla);
            // Reading the first character is valid because an empty design was set aside above. A
            // text that does not start with a tag is refused before it is parsed.
            if (plantilla->front() != '<') throw Exception(kInformeNoXml + informe_);
            diseno_ = report::ReportDesign::FromText(*plantilla);
        }
    }
    // Set last, so that after any exception above the next call reads the design again.
    disenoCargado_ = true;
    disenoModificado_ = false;
}

// Writes the design back if it was modified, creating the row first when there is none.
void TFormConsulta::GuardarDiseno() {
    if (!disenoModificado_) return;
    if (informe_.empty()) throw Exception(kInformeSinNombre + objectName().toStdString());
    TDM* dm = GetDM();
    if (dm == nullptr || dm->Sesion() == nullptr) return;
    widgets::OverrideCursor hourglass;
    // Read before the query, which may itself start the transaction. A transaction the query
    // started is committed when the query is freed; one that was already active is committed
    // below.
    const bool activa = IBT().Active();
    {
        ConsultaInforme query(*dm->Sesion(), IBT());
        query->SetSQL(kSelectPlantilla);
        query->ParamByName("COD_INFORME").SetAsString(informe_);
        query->ExecQuery();
        const bool hayFila = !query->Eof();
        query->Close();
        // An update that matches no row raises no error, so without this the design would be lost
        // silently.
        if (!hayFila) CrearInforme();
        query->SetSQL(kUpdatePlantilla);
        const std::string texto = diseno_.ToText();
        Trace(tlTrace, "Guardar plantilla:\r\n" + texto);
        query->ParamByName("PLANTILLA").SetAsBytes(std::vector<uint8_t>(texto.begin(), texto.end()));
        query->ParamByName("COD_INFORME").SetAsString(informe_);
        query->ExecQuery();
        query->Close();
        // Cleared only after the update has run, so a failed save can be repeated.
        disenoModificado_ = false;
    }
    // The form's own transaction ends with a rollback when the form goes:
    // the design is kept now.
    if (activa && IBT().Active()) IBT().CommitRetaining();
}

// Gathers what the design can refer to: the form's datasets under their own names, the report
// datasets under their Nombre, and the first parameter table under a fixed name. Unnamed datasets
// are left out, as are entries without a dataset.
report::ReportDataSets TFormConsulta::FuentesInforme() const {
    report::ReportDataSets fuentes;
    for (DataSet* dataSet : DataSets())
        if (!dataSet->Name.empty()) fuentes.Add(dataSet->Name, dataSet);
    for (const DataSetInforme& entry : dataSetsInforme_)
        if (entry.Fuente->GetDataSet() != nullptr) fuentes.AddReportDataSet(entry.Nombre, entry.Fuente->GetDataSet());
    if (!tablasParametros_.empty()) fuentes.AddReportDataSet("frDBDataSet41", tablasParametros_.front().get());
    return fuentes;
}

report::PreparedReport TFormConsulta::PrepararInforme() {
    // Thousands of rows take seconds: the user sees the work going on.
    widgets::OverrideCursor hourglass;
    const report::ReportDataSets fuentes = FuentesInforme();
    report::QtTextMetrics metrics;
    report::ReportEngine engine(diseno_, fuentes, metrics);
    // Declared after the engine it points to, so it is destroyed before it.
    report::TZorLRHelper helper(&engine);
    // Lets the report read the session's system variables; without a session the value is left
    // untouched.
    report::InstallFormValueHandler(engine, [this](const std::string& name, Variant& value) {
        if (TDM* module = GetDM(); module != nullptr && module->Sesion() != nullptr)
            module->Sesion()->GetVariableSistema(name, value);
    });
    try {
        return engine.Prepare();
    } catch (const std::exception& error) {
        // The real cause goes to the trace, because the exception thrown next carries only a fixed
        // message.
        Trace(tlError, std::string("TFormConsulta.Imprimir: ") + error.what());
        throw Exception(kInformeNoPreparado);
    }
}

// Prepares the whole report first and then shows it, or prints it when directo is true.
void TFormConsulta::Imprimir(bool directo) {
    AbrirNivelDatos();
    // A design changed in memory is newer than the stored one and must not be overwritten by a
    // load.
    if (!disenoModificado_) CargarDiseno();
    if (sinDiseno_) throw Exception(kInformeSinDiseno);
    // Holds the scopes until the report is prepared; if something throws, their destructors enable
    // the controls again.
    std::vector<std::unique_ptr<ControlsDisabledScope>> desactivados;
    for (const DataSetInforme& entry : dataSetsInforme_) {
        DataSet* dataSet = entry.Fuente->GetDataSet();
        // Only browsing datasets are rewound, since First would leave a record that is being
        // edited.
        if (dataSet == nullptr || !dataSet->Active() || dataSet->State() != DataSetState::Browse) continue;
        desactivados.push_back(std::make_unique<ControlsDisabledScope>(*dataSet));
        dataSet->First();
    }
    diseno_.SetTitle(windowTitle().toStdString());
    report::PreparedReport prepared = PrepararInforme();
    // The report no longer needs the datasets, so the controls come back to life before the
    // preview or the printing starts.
    desactivados.clear();
    if (!directo) {
        report::ReportPreview preview(std::move(prepared), this);
        preview.Printers() = Impresoras;
        preview.exec();
    } else {
        // The IMPRESORA parameter counts only with AUTO_IMPRIMIR; otherwise an empty printer name
        // is passed.
        const std::string impresora = Activado("AUTO_IMPRIMIR") ? Parametros().Values("IMPRESORA") : std::string();
        report::PrintReport(prepared, QString::fromStdString(impresora), this, Impresoras);
    }
    // Runs after the preview is closed or the printing call returns. Naming TZorFormBase bypasses
    // the overrides in the classes between.
    if (Activado("AUTO_CIERRE")) TZorFormBase::Aceptar();
}

// Opens the designer on the current design, or on a new one if none is stored. Nothing is written
// to the database here; GuardarDiseno does that later.
void TFormConsulta::Diseo1Click() {
    Marca disenando(disenando_);
    if (!disenoModificado_) CargarDiseno();
    for (const DataSetInforme& entry : dataSetsInforme_) {
        DataSet* dataSet = entry.Fuente->GetDataSet();
        if (dataSet != nullptr && dataSet->Active() && dataSet->State() == DataSetState::Browse) dataSet->First();
    }
    if (sinDiseno_) diseno_ = report::NewDesign();
    {
        const report::ReportDataSets fuentes = FuentesInforme();
        report::ReportDesigner designer(diseno_, fuentes, this);
        designer.exec();
    }
    // Set however the designer was closed, since the result of exec is not looked at. From here on
    // Imprimir uses the design in memory instead of loading the stored one.
    disenoModificado_ = true;
    sinDiseno_ = false;
}

}  // namespace zor
