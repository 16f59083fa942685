/*
 * Lists the rows of SS_RESULTADO, shows the current one in edits laid out from a table of fields,
 * and can ask for its batch to run again. CrearControles must run before Cab opens, because the
 * handler for opening resizes edits made there. The repeat goes from Confirmar1Click, which checks
 * the row and asks the user, to RepetirLote, which updates SS_LOTE in the form's transaction and
 * commits it.
 */
#include "reportdist/unitformresultado.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zoribdataset.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdm.h"
#include "framework/grid/anchofechahora.h"
#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/sentenciasform.h"

#include <QAction>
#include <QToolButton>

namespace zor {

const char* const kResultadoSinFecha = "Resultado sin fecha de ejecución, no se puede repetir.";

namespace {

constexpr const char* kSufijoTitulo = " ID ";
// RepetirLote sets both parameters by these names, so a renamed one has to be changed there too.
constexpr const char* kRepetirLote =
    "update SS_LOTE set FECHA_EJEC_REPETIR = :fecha, TRG_OFF = 'S' where CODIGO = :codLote";

// These columns go into the modify statement. ID is left out because it is the key in that
// statement's Where.
const Columnas kColumnasResultado = {"COD_LOTE",        "NRO_LIN_TAREA", "FECHA",     "RESULTADO",
                                     "RESULTADO_ENVIO", "DESCRIPCION",   "FECHA_EJEC"};

const Etiquetas kEtiquetas = {{"ID", "Número"},          {"COD_LOTE", "Lote"},
                              {"NRO_LIN_TAREA", "Tarea"},  {"FECHA", "Fecha"},
                              {"RESULTADO", "Resultado"},  {"RESULTADO_ENVIO", "Resultado del envío"},
                              {"DESCRIPCION", "Descripción"}};

// The edits of the general page, top to bottom.
struct Campo {
    // A pointer to member lets one loop create each edit and store it in the form's own field.
    TZorDBEdit* TFormResultado::*edit;
    const char* name;
    const char* field;
    int width;
};

// The member names do not tell the column: EdtCOD_LOTE shows ID, and COD_LOTE is in EdtCOD_LOTE1.
// The order here is the order on the page.
const Campo kCampos[] = {
    {&TFormResultado::EdtCOD_LOTE, "EdtCOD_LOTE", "ID", 80},
    {&TFormResultado::EdtCOD_LOTE1, "EdtCOD_LOTE1", "COD_LOTE", 100},
    {&TFormResultado::EdtCOD_LOTE2, "EdtCOD_LOTE2", "NRO_LIN_TAREA", 80},
    {&TFormResultado::EdtCOD_LOTE3, "EdtCOD_LOTE3", "RESULTADO", 300},
    {&TFormResultado::EdtCOD_LOTE4, "EdtCOD_LOTE4", "RESULTADO_ENVIO", 300},
    {&TFormResultado::EdtCOD_LOTE5, "EdtCOD_LOTE5", "FECHA", 130},
    {&TFormResultado::EdtCOD_LOTE6, "EdtCOD_LOTE6", "FECHA_EJEC", 130},
};

constexpr int kColumna = 129;
// In characters: "28/12/2026 09:30:00" takes 19, which leaves three to spare.
constexpr int kAnchuraFechaHora = 22;
// What an edit's frame and margins take beside its text.
constexpr int kMarcoFecha = 14;
constexpr int kPrimeraFila = 6;
constexpr int kPasoFila = 24;
constexpr int kAlturaEdit = 20;

}  // namespace

TFormResultado::TFormResultado(QWidget* owner) : TFormCabLinDet(owner) {
    setWindowTitle(QStringLiteral("Resultados"));
    OnPonerTitulo = [this](TZorFormBase&) { FormPonerTitulo(); };
    // Results are written by the batch processor, never made here.
    Cab.SetSelectSQL("Select * \nFrom SS_RESULTADO A\nOrder By A.ID desc\n");
    Cab.ModifySQL = SentenciaModificar("SS_RESULTADO", kColumnasResultado, "Where A.ID = :OLD_ID");
    Cab.DeleteSQL = "Delete From SS_RESULTADO A\nWhere A.ID = :ID";
    Cab.RefreshSQL = "Select * \nFrom SS_RESULTADO A\nWhere A.ID = :ID";
    // Display widths and font measures need the opened fields, hence this event. The edits only
    // grow: a measured 150 plus the frame's 14 gives 164 in place of 130, while a measured 100
    // leaves 130. A field that is missing or not a date and time is passed over.
    Cab.AfterOpen = [this](DataSet& dataSet) {
        EtiquetasPorDefecto(dataSet, kEtiquetas);
        // Room in the list for the seconds of a date and time.
        for (const char* fecha : {"FECHA", "FECHA_EJEC"})
            if (Field* field = dataSet.FindField(fecha)) field->SetDisplayWidth(kAnchuraFechaHora);
        // And in the record's edits, measured with their font.
        for (TZorDBEdit* edit : {EdtCOD_LOTE5, EdtCOD_LOTE6})
            if (const auto* field = dynamic_cast<const DateTimeField*>(dataSet.FindField(edit->GetDataField())))
                edit->resize(std::max(edit->width(), AnchoFechaHora(*field, edit->fontMetrics()) + kMarcoFecha),
                             edit->height());
    };
    CrearControles();
    Confirmar1->setText(QStringLiteral("Repetir"));
    AsignarOnClick(Confirmar1, [this] { Confirmar1Click(); });
}

void TFormResultado::CrearControles() {
    resize(560, 300);
    // 6 + 24 * 7 + 34 = 208. The 7 is the number of entries in kCampos and has to follow it when
    // an edit is added.
    PanelCab->resize(PanelCab->width(), kPrimeraFila + kPasoFila * 7 + 34);
    int row = 0;
    for (const Campo& campo : kCampos) {
        auto* edit = new TZorDBEdit(TSCabGeneral);
        edit->setObjectName(QString::fromLatin1(campo.name));
        edit->SetDataSource(&DSCab);
        edit->SetDataField(campo.field);
        edit->SetReadOnly(true);
        // The rows start at 6, 30, 54 and so on down to 150 for the seventh edit.
        edit->setGeometry(kColumna, kPrimeraFila + kPasoFila * row++, campo.width, kAlturaEdit);
        auto* label = new TZorLabel(TSCabGeneral);
        // Skips the first three letters, so "EdtCOD_LOTE1" gives "LblCOD_LOTE1"; a name in kCampos
        // must start with a prefix of that length.
        label->setObjectName(QString::fromLatin1("Lbl") + QString::fromLatin1(campo.name + 3));
        label->SetZorDBEdit(edit);
        label->SetDBEditCaption("FieldName");
        this->*campo.edit = edit;
    }
    TSCabDesc = PCCab->AddPage(QStringLiteral("Descripción"), QStringLiteral("TSCabDesc"));
    new widgets::DockLayout(TSCabDesc);
    MemoCabDesc = new TZorDBMemo(TSCabDesc);
    MemoCabDesc->setObjectName(QStringLiteral("MemoCabDesc"));
    MemoCabDesc->SetDataSource(&DSCab);
    MemoCabDesc->SetDataField("DESCRIPCION");
    MemoCabDesc->SetReadOnly(true);
    widgets::SetAlign(MemoCabDesc, widgets::Align::Client);
}

// Replaces the ending left by the previous result instead of adding to it: "Resultados ID 12, lote
// A" is cut to "Resultados" and becomes "Resultados ID 15, lote B". With no current result the
// caption stays as it is.
void TFormResultado::FormPonerTitulo() {
    if (!Cab.Active() || Cab.IsEmpty()) return;
    std::string titulo = windowTitle().toStdString();
    // The cut is at the first " ID ", so the fixed part of the caption must not contain that text.
    if (const std::size_t at = titulo.find(kSufijoTitulo); at != std::string::npos) titulo.resize(at);
    titulo += kSufijoTitulo + Cab.FieldByName("ID").AsString() + ", lote " + Cab.FieldByName("COD_LOTE").AsString();
    if (QString::fromStdString(titulo) != windowTitle()) setWindowTitle(QString::fromStdString(titulo));
}

// A closed or empty dataset, a missing column and a null date all end in the same exception,
// before the user is asked anything.
void TFormResultado::Confirmar1Click() {
    Field* fechaEjec = Cab.Active() && !Cab.IsEmpty() ? Cab.FindField("FECHA_EJEC") : nullptr;
    if (fechaEjec == nullptr || fechaEjec->IsNull()) throw Exception(kResultadoSinFecha);
    // Date and batch are copied before the question, so the update uses the values the user
    // confirmed and does not read Cab again.
    const TDateTime fecha = fechaEjec->AsDateTime();
    const std::string codLote = Cab.FieldByName("COD_LOTE").AsString();
    if (!widgets::CurrentPrompter().MsgSiNo("¿Repetir el lote con fecha de ejecución " + DateTimeToStr(fecha) + "?"))
        return;
    // The lambda refers to local variables, so it must run before this method returns.
    HacerTrasReconectar([&] { RepetirLote(fecha, codLote); });
}

// Without a data module or session it returns silently. Otherwise one update is run, and it is
// committed only if it reached a batch.
void TFormResultado::RepetirLote(TDateTime fecha, const std::string& codLote) {
    TDM* dm = GetDM();
    if (dm == nullptr || dm->Sesion() == nullptr) return;
    TZorDB& sesion = *dm->Sesion();
    // On the form's own transaction, which stays open for its datasets.
    if (!IBT().Active()) IBT().StartTransaction();
    FbTransaction* transaction = &IBT();
    // The query is borrowed from the session and has to go back through FreeRWQueryTr on success
    // and on failure.
    FbStatement* query = sesion.GetRWQueryTr(transaction);
    int64_t filas = 0;
    try {
        query->SetSQL(kRepetirLote);
        query->ParamByName("fecha").SetAsDateTime(fecha);
        query->ParamByName("codLote").SetAsString(codLote);
        query->ExecQuery();
        // Read before the query is given back, since it must not be used after that.
        filas = query->RowsAffected();
    } catch (...) {
        // The release is guarded so that an error in it does not take the place of the one being
        // rethrown.
        widgets::GuardedInDestructor("TFormResultado.Confirmar1Click", [&] { sesion.FreeRWQueryTr(query); });
        throw;
    }
    sesion.FreeRWQueryTr(query);
    // The batch may have been deleted since the result was written: saying
    // nothing would let the user believe it will run again.
    if (filas == 0) throw Exception("No existe el lote " + codLote + ": no se puede repetir.");
    // Makes the update visible to other connections while the transaction goes on, so the form's
    // datasets need not be reopened.
    IBT().CommitRetaining();
}

// A second call finds the name registered and does nothing.
void RegistrarFormResultado() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TFormResultado")) return;
    factory.Register<TFormResultado>(
        "TFormResultado", {"TFormResultado", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
