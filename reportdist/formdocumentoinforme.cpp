// The document form's report: the design loaded for the current document,
// the designer, deleting the design, the preview, printing and the PDF
// export, over the command's rows (LinDatos) and parameters (LinParams).

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

#include <algorithm>

#include "database/zordb.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zormemorytable.h"
#include "foundation/trace.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "platform/core/exception.h"
#include "platform/data/fields.h"
#include "platform/report/designer/reportdesigner.h"
#include "platform/report/preparedreport.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/view/reportpreview.h"
#include "platform/report/zorlrhelper.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/unitdmpdf.h"
#include "reportdist/unitformdocumento.h"

namespace zor {

namespace {

constexpr char kDiseno[] = "Diseño";
constexpr char kBorrarDiseno[] = "Borrar diseño";
constexpr char kExportarPdf[] = "Exportar a PDF";
// The report dataset the data bands of the stored designs name.
constexpr char kDataSetDatos[] = "frDBDSetDatos";

constexpr char kLoteConfirmado[] =
    "El lote está confirmado. No podrá guardar sus cambios de diseño.\r\n¿Seguir de todos modos?";
constexpr char kActivarDatos[] =
    "Debería primero activar la pestaña \"Datos\" para obtener datos para el informe.\r\n"
    "¿Seguir de todos modos?";
constexpr char kRecuerdeFuentes[] =
    "Recuerde que debería utilizar únicamente las fuentes de datos con nombre \"LinDatos\" o \"LinParams\".";
constexpr char kGuardarDiseno[] = "¿Guardar diseño?";
constexpr char kFuentesNoAccesibles[] =
    "Ha utilizado los siguientes fuentes de datos que no estarán accesibles en los procesos nocturnos: ";
constexpr char kBorrarPregunta[] = "¿Borrar el diseño para la exportación de PDF?";
constexpr char kExportarSinDatos[] =
    "Tiene que activar primero la pestaña \"Datos\" para obtener datos para el informe.";
constexpr char kSinDiseno[] = "El documento no tiene diseño.";
constexpr char kNoPreparaPdf[] = "No se puede preparar el Pdf.";
constexpr char kFiltroPdf[] = "PDF files (*.pdf);;All files (*)";
// The folder the last PDF of this run went to, kept on the main module.
constexpr char kCarpetaUltimoPdf[] = "carpetaUltimoPdf";

// Where the save dialog starts: the last PDF's folder, else the user's
// documents (the home folder when there is none), never the program's
// working folder.
std::string CarpetaPdf(const QObject* principal) {
    const QString ultima = principal != nullptr ? principal->property(kCarpetaUltimoPdf).toString() : QString();
    if (!ultima.isEmpty() && QDir(ultima).exists()) return ultima.toStdString();
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return (!documentos.isEmpty() && QDir(documentos).exists() ? documentos : QDir::homePath()).toStdString();
}

// The flag stays set while the designer is open, whatever ends it.
class Disenando {
public:
    explicit Disenando(bool& flag) : flag_(flag) { flag_ = true; }
    ~Disenando() { flag_ = false; }
    Disenando(const Disenando&) = delete;
    Disenando& operator=(const Disenando&) = delete;

private:
    bool& flag_;
};

}  // namespace

void TFormDocumento::CrearMenuInforme() {
    fuentes_.Add("LinDatos", &LinDatos);
    fuentes_.Add("LinParams", &LinParams);
    fuentes_.AddReportDataSet(kDataSetDatos, &LinDatos);
    fuentes_.SetMainDataSet(kDataSetDatos);

    Calcular1->setText(QString::fromUtf8(kDiseno));
    AsignarOnClick(Calcular1, [this] { Calcular1Click(); });
    Borrardiseo1 = Registro1->addAction(QString::fromUtf8(kBorrarDiseno));
    Borrardiseo1->setObjectName(QStringLiteral("Borrardiseo1"));
    AsignarOnClick(Borrardiseo1, [this] { Borrardiseo1Click(); });
    Exportarapdf1 = Registro1->addAction(QString::fromUtf8(kExportarPdf));
    Exportarapdf1->setObjectName(QStringLiteral("Exportarapdf1"));
    AsignarOnClick(Exportarapdf1, [this] { Exportarapdf1Click(); });
}

bool TFormDocumento::PaginaDatosVisible() const { return PCLin->currentWidget() == TSLinDatos; }

bool TFormDocumento::CargarInforme(bool& vacio) {
    std::optional<std::string> disenoLaz;
    if (HayDocumento()) {
        Field& field = Cab.FieldByName("DISENO_LAZ");
        if (!field.IsNull()) {
            const std::vector<std::uint8_t> bytes = dynamic_cast<BlobField&>(field).AsBytes();
            disenoLaz = std::string(bytes.begin(), bytes.end());
        }
    }
    // Only the program's company module knows the database's engine choice.
    auto* pdf = dynamic_cast<TDMPdf*>(GetDM());
    const bool usarFP = pdf != nullptr && disenoLaz.value_or(std::string()).empty() && pdf->GetUsarFPReport();
    std::optional<InformeDocumento> informe = ::zor::CargarInforme(HayDocumento(), disenoLaz, usarFP);
    if (!informe) return false;
    vacio = informe->vacio;
    fInforme_ = std::make_shared<InformeDocumento>(std::move(*informe));
    return true;
}

report::PreparedReport TFormDocumento::PrepararInforme(const InformeDocumento& informe) {
    // Thousands of rows take seconds: the user sees the work going on.
    widgets::OverrideCursor hourglass;
    report::QtTextMetrics metrics;
    report::ReportEngine engine(informe.diseno, fuentes_, metrics);
    report::TZorLRHelper helper(&engine);
    report::InstallFormValueHandler(engine, [this](const std::string& name, Variant& value) { frRepGetValue(name, value); });
    return engine.Prepare();
}

void TFormDocumento::frRepGetValue(const std::string& name, Variant& value) {
    if (TDM* module = GetDM(); module != nullptr && module->Sesion() != nullptr)
        module->Sesion()->GetVariableSistema(name, value);
}

void TFormDocumento::Calcular1Click() {
    if (!HayDocumento()) return;
    // A row that cannot be written belongs to a confirmed batch.
    bool bloqueado = false;
    // The design session asks several times and may last long: the
    // document is found again before its design is written.
    TRegistroPreguntado documento(Cab);
    try {
        Cab.Edit();
        Cab.Post();
    } catch (const std::exception& error) {
        ZTRACE(tlTrace, std::string("TFormDocumento.Calcular1Click: ") + error.what());
        Cab.Cancel();
        bloqueado = true;
    }
    widgets::Prompter& prompter = widgets::CurrentPrompter();
    if (bloqueado && !prompter.MsgSiNo(kLoteConfirmado)) return;
    if (!PaginaDatosVisible() && !prompter.MsgSiNo(kActivarDatos)) return;
    bool vacio = false;
    if (!CargarInforme(vacio)) return;
    // Kept while designing, whatever the focus does to FInforme meanwhile.
    const std::shared_ptr<InformeDocumento> informe = fInforme_;
    Disenando disenando(fDisenando_);
    prompter.MsgInfo(kRecuerdeFuentes);
    {
        report::ReportDesigner designer(informe->diseno, fuentes_, this);
        designer.exec();
    }
    if (!prompter.MsgSiNo(kGuardarDiseno)) return;
    const std::string texto = informe->diseno.ToText();
    const std::string fuentes = FuentesDeDatosNoAccesibles(texto);
    HacerTrasReconectar([&] {
        documento.Reencontrar();
        try {
            Cab.Edit();
            dynamic_cast<BlobField&>(Cab.FieldByName("DISENO_LAZ"))
                .SetAsBytes(std::vector<std::uint8_t>(texto.begin(), texto.end()));
            Cab.Post();
        } catch (...) {
            Cab.Cancel();
            throw;
        }
        IBT().CommitRetaining();
    });
    informe->vacio = false;
    if (!fuentes.empty()) prompter.MsgInfo(kFuentesNoAccesibles + fuentes);
}

void TFormDocumento::Borrardiseo1Click() {
    if (!HayDocumento() || Cab.FieldByName("DISENO_LAZ").IsNull()) return;
    TRegistroPreguntado documento(Cab);
    if (!widgets::CurrentPrompter().MsgSiNo(kBorrarPregunta)) return;
    HacerTrasReconectar([&] {
        documento.Reencontrar();
        try {
            Cab.Edit();
            Cab.FieldByName("DISENO_LAZ").Clear();
            Cab.Post();
        } catch (...) {
            Cab.Cancel();
            throw;
        }
    });
    fInforme_.reset();
}

void TFormDocumento::Exportarapdf1Click() {
    if (!HayDocumento()) return;
    if (!PaginaDatosVisible()) throw Exception(kExportarSinDatos);
    bool vacio = false;
    if (!CargarInforme(vacio)) return;
    // Without a design of its own there is nothing to export: no other
    // document's layout with this one's data.
    if (vacio) {
        widgets::CurrentPrompter().MsgInfo(kSinDiseno);
        return;
    }
    const std::shared_ptr<InformeDocumento> informe = fInforme_;
    std::optional<report::PreparedReport> prepared;
    try {
        prepared = PrepararInforme(*informe);
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("TFormDocumento.Exportarapdf1Click: ") + error.what());
        throw Exception(kNoPreparaPdf);
    }
    widgets::FileRequest request;
    request.caption = kExportarPdf;
    request.filter = kFiltroPdf;
    request.defaultExtension = ".pdf";
    // The document's name proposed as the file's (a folder separator in it
    // would name a folder).
    std::string nombre = Cab.FieldByName("NOMBRE").AsString();
    std::replace(nombre.begin(), nombre.end(), '/', '-');
    if (!nombre.empty()) request.fileName = nombre + ".pdf";
    QObject* principal = DMPrincipal();
    request.folder = CarpetaPdf(principal);
    const std::optional<std::string> file = widgets::CurrentPrompter().SaveFileName(request);
    if (!file) return;
    {
        widgets::OverrideCursor hourglass;
        report::ExportPdf(*prepared, *file);
    }
    if (principal != nullptr)
        principal->setProperty(kCarpetaUltimoPdf, QFileInfo(QString::fromStdString(*file)).absolutePath());
}

void TFormDocumento::Imprimir(bool directo) {
    if (fDisenando_) return;
    if (!PaginaDatosVisible() && !widgets::CurrentPrompter().MsgSiNo(kActivarDatos)) return;
    bool vacio = false;
    if (!CargarInforme(vacio) || vacio) return;
    const std::shared_ptr<InformeDocumento> informe = fInforme_;
    if (LinDatos.Active() && LinDatos.State() == DataSetState::Browse) LinDatos.First();
    report::PreparedReport prepared = PrepararInforme(*informe);
    if (directo) {
        // Through the print dialog: the user chooses the printer (or a file).
        report::PrintReport(prepared, QString(), this, Impresoras);
        return;
    }
    report::ReportPreview preview(std::move(prepared), this);
    preview.exec();
}

}  // namespace zor
