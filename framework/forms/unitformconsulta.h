#pragma once
// TFormConsulta, the query and report form: a header/lines/detail form whose
// datasets come from a command (a table, a stored procedure or a SELECT) at
// level 1. Each of them that has parameters gets a one-record memory table
// at level 0 whose input controls fill the header; accepting runs the query
// with those values and previews or prints the report of the form. The
// report's design lives in VW_TPV_INFORME_FR under its code (INFORME, or the
// row of the command or of the calling form), is loaded on the first print,
// edited in the designer ("Diseño") and saved, after asking, when the form
// goes. A parameter text that gives every parameter runs the report without
// the user's input (AUTO_PRELIMINAR, AUTO_IMPRIMIR, AUTO_CIERRE).

#include <memory>
#include <string>
#include <vector>

#include "framework/forms/unitformcablindet.h"
#include "platform/core/variant.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"
#include "platform/report/view/reportprinting.h"

class QAction;

namespace zor {

class TDicInterno;
class TZorDataSource;
class TZorMemoryTable;

namespace report {
struct PreparedReport;
}

inline constexpr const char* kInformeDemasiadoLargo = "El código del informe no puede superar 20 carácteres (";
inline constexpr const char* kInformeSinNombre = "No se ha definido el nombre del informe para el formulario ";
inline constexpr const char* kInformeSinDiseno = "No se ha definido ningún diseño para el informe actual.";
inline constexpr const char* kInformeNoPreparado = "Error al preparar el informe. Revise por favor el diseño.";
inline constexpr const char* kInformeGuardarDiseno = "Ha cambiado el diseño del informe, ¿lo quiere guardar?";
// A stored design that is no XML (an old binary stream) is reported, never
// handed to the XML loader.
inline constexpr const char* kInformeNoXml =
    "El diseño guardado del informe no está en formato XML y no se puede cargar: ";
inline constexpr int kMaxLongitudInforme = 20;

class TFormConsulta : public TFormCabLinDet {
public:
    explicit TFormConsulta(QWidget* owner);
    ~TFormConsulta() override;

    QAction* NFormConsulta1;
    QAction* Diseo1;
    // The printers the report is printed on; the system's and the print
    // dialog by default.
    report::PrinterChoice Impresoras;

    // Given by GenFormConsulta before the parameter text.
    std::vector<Variant> ValoresParametros;
    void SetDicParametros(const TDicInterno& dictionary);
    const TDicInterno* DicParametros() const { return dicParametros_.get(); }

    const std::string& Informe() const { return informe_; }
    const std::string& CodFormOrigen() const { return codFormOrigen_; }
    bool Disenando() const { return disenando_; }
    bool DisenoCargado() const { return disenoCargado_; }
    bool DisenoModificado() const { return disenoModificado_; }
    bool SinDiseno() const { return sinDiseno_; }
    // The design in memory (blank until loaded).
    report::ReportDesign& Diseno() { return diseno_; }
    const std::vector<std::unique_ptr<TZorMemoryTable>>& TablasParametros() const { return tablasParametros_; }
    const std::vector<std::unique_ptr<TZorDataSource>>& FuentesParametros() const { return fuentesParametros_; }
    // The report datasets, "fr" + the name of the data source each walks.
    std::vector<std::string> DataSetsInforme() const;

    void FormCreate() override;
    void SetCode(const std::string& text) override;
    void MensajeUsuario(const widgets::FormEvent& message) override;
    std::string GetTituloDefecto() override;
    void DoAbrirDatasets() override;
    void AbrirDataSet(DataSet& dataSet) override;
    void SincronizarDataSet(DataSet& dataSet) override;
    FbDataSet* CrearDataset(const std::string& sql, const std::string& tableName, const std::string& name,
                            bool readOnly, int zone, int tableType, int level, const std::string& insertSQL,
                            const std::string& deleteSQL, const std::string& modifySQL,
                            const std::string& refreshSQL) override;
    void FiltrarPorParametros(DataSet& dataSet) override;
    void LimpiarListas() override;
    void Imprimir(bool directo) override;

    virtual void CargarDiseno();
    virtual void GuardarDiseno();
    virtual void CrearDataSetParametros(DataSet& dataSet);
    virtual void SetInforme(const std::string& value);
    virtual void CrearInforme();

    void BtnAceptarClick();
    void CabAfterPost();
    void Exportar1Click();
    void Ordenarasc1Click();
    void Diseo1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct DataSetInforme {
        std::string Nombre;
        DataSource* Fuente;
    };
    // "S" of the parameter.
    bool Activado(const char* name) { return Parametros().Values(name) == "S"; }
    // The command's number, -1 without one.
    int IdComando() const;
    // Finds the report's code in VW_TPV_INFORME_FR, creating its row when
    // none exists.
    void ResolverInforme();
    // The named datasets the design reads: every dataset of the form by
    // name, the report datasets, frDBDataSet41 over the parameters.
    report::ReportDataSets FuentesInforme() const;
    report::PreparedReport PrepararInforme();
    // The level-1 datasets, opened when the first of them is closed.
    void AbrirNivelDatos();
    void CerrarNivelDatos();
    // A name no dataset or data source of the form has: base, base1...
    std::string NombreLibre(const std::string& base) const;

    std::vector<std::unique_ptr<TZorMemoryTable>> tablasParametros_;
    std::vector<std::unique_ptr<TZorDataSource>> fuentesParametros_;
    std::vector<DataSetInforme> dataSetsInforme_;
    std::unique_ptr<TDicInterno> dicParametros_;
    std::string informe_;
    std::string codFormOrigen_;
    bool disenando_ = false;
    bool disenoCargado_ = false;
    bool disenoModificado_ = false;
    bool sinDiseno_ = true;
    report::ReportDesign diseno_;
};

// Registers the form under "TFormConsulta".
void RegistrarFormConsulta();

}  // namespace zor
