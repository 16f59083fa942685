#pragma once
// TFormDocumento, the documents of one task: the header is a document of
// SS_DOC (a stored file, or a report filled by its command and laid out by
// its design), the lines the parameters of its command (SS_DOC_PARAM), and
// a second lines page "Datos" runs the command and shows its rows. A
// selectable stored procedure can be chosen to build the command. The task
// form opens it with "COD_LOTE=<batch>;NRO_LIN_TAREA=<task line>".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/forms/unitformcablindet.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/view/reportprinting.h"
#include "reportdist/informedocumento.h"

class QAction;
class QPushButton;
class QWidget;

namespace zor {

class Field;
class TZorDBCheckBox;
class TZorDBEdit;
class TZorDBMemo;
class TZorIBQuery;
class TZorMemoryTable;

namespace grid {
class TZorDBGrid;
}
namespace report {
class PreparedReport;
}

// "TFormDocumento.LinAfterOpen error interno: campo VALOR no es un TZorIBStringField."
extern const char* const kValorNoEsString;
// "TFormDocumento.LinAfterOpen error interno: campo NOMBRE_CAMPO_DSET no es un TZorIBStringField."
extern const char* const kNombreCampoNoEsString;

class TFormDocumento : public TFormCabLinDet {
public:
    explicit TFormDocumento(QWidget* owner);
    ~TFormDocumento() override;

    // Header pages and controls (data fields of Cab).
    TZorDBEdit* EdtCOD_LOTE;
    TZorDBEdit* EdtNRO_LIN_TAREA;
    TZorDBEdit* EdtNRO_LINEA;
    TZorDBEdit* EdtNOMBRE;
    TZorDBEdit* EdtCOD_FORMATO_EXPORT;
    TZorDBMemo* MemoCOMANDO;
    TZorDBEdit* EdtNOMBRE_FICHERO;
    TZorDBCheckBox* CBActivo;
    QPushButton* BtnSelInforme;
    QPushButton* BtnSelFichero;
    QWidget* TSCabDescripcion;
    TZorDBMemo* MemoDESCRIPCION;
    // Lines pages: TSLinGeneral "Parámetros del comando" (Lin) and "Datos".
    QWidget* TSLinDatos;
    grid::TZorDBGrid* GridLinDatos;

    // The command's rows, its parameters as one record, and the procedure
    // picker's row.
    TZorIBQuery& LinDatos;
    TZorDataSource& DSLinDatos;
    TZorMemoryTable& LinParams;
    TZorMemoryTable& MT;

    // The command text last applied to LinDatos and its statements.
    const std::string& FComando() const { return fComando_; }
    const std::vector<std::string>& FComandos() const { return fComandos_; }
    // NOMBRE_FICHERO of the current document as last seen.
    const std::string& FNombreFichero() const { return fNombreFichero_; }

    void FormCreate() override;
    // Asks one value for the current parameter line and stores it in VALOR
    // (a date as its text); a post the database refuses is cancelled and
    // its error shown.
    virtual void EditarValorParametro(Field& sender);
    // Opens the command's rows, asking their parameters first.
    virtual void AbrirLinDatos();
    // A new command: its statements, the data closed, LinDatos given the
    // statement when there is exactly one, the parameters page shown.
    virtual void SetComando(const std::string& text);
    // Also: the file name is read-only exactly while the document holds a
    // file (when the active control shows the header).
    void SincronizarDataSet(DataSet& dataSet) override;

    // --- the document's report ---
    // "Borrar diseño" and "Exportar a PDF" beside "Diseño" (Calcular1).
    QAction* Borrardiseo1;
    QAction* Exportarapdf1;
    // The datasets a design reads: LinDatos (also as the report dataset
    // "frDBDSetDatos" of its data bands) and LinParams.
    const report::ReportDataSets& FuentesDeDatos() const { return fuentes_; }
    // Where "direct" printing asks for its printer (the print dialog by
    // default).
    report::PrinterChoice Impresoras;
    // True while the designer is open.
    bool FDisenando() const { return fDisenando_; }
    // The design loaded for the current document; none after a change of
    // document.
    const InformeDocumento* FInforme() const { return fInforme_.get(); }

    // Loads the current document's design; false without a document;
    // vacio: the document has none (it then gets a blank one of its own).
    virtual bool CargarInforme(bool& vacio);
    // Runs the design over the data into pages. The handlers hold the
    // design loaded by CargarInforme themselves: moving through the data
    // clears FInforme (SincronizarDataSet) when a header control is active.
    report::PreparedReport PrepararInforme(const InformeDocumento& informe);
    // Previews the report, or with directo prints it through the print
    // dialog; nothing while designing.
    void Imprimir(bool directo) override;
    // A report variable the engine does not know: the connection's system
    // variable (company data); NULL for other names.
    void frRepGetValue(const std::string& name, Variant& value);
    void Calcular1Click();
    void Borrardiseo1Click();
    void Exportarapdf1Click();

    // Handlers.
    void CabInicRegistro(DataSet& dataSet);
    void CabAfterScroll(DataSet& dataSet);
    void CabAfterPost(DataSet& dataSet);
    void LinAfterOpen(DataSet& dataSet);
    void LinDatosAfterOpen(DataSet& dataSet);
    void PCLinChange();
    void BtnSelInformeClick();
    void BtnSelFicheroClick();
    // Builds the command from the procedure chosen in MT.
    void MTAfterPost(DataSet& dataSet);

protected:
    // Lets the user choose the procedure into MT's NOMBRE_PROC through the
    // field's lookup; choosing posts MT.
    virtual void OjearProcedimiento(Field& nombreProc);

private:
    void CrearControles();
    void CrearMenuInforme();
    void AvisarTarea();
    bool HayDocumento();
    bool PaginaDatosVisible() const;

    std::string fComando_;
    std::vector<std::string> fComandos_;
    std::string fNombreFichero_;
    report::ReportDataSets fuentes_;
    std::shared_ptr<InformeDocumento> fInforme_;
    bool fDisenando_ = false;
};

// Registers the form under "TFormDocumento".
void RegistrarFormDocumento();

}  // namespace zor
