#pragma once
// TFormDesigner, the editor of the form definitions kept in the database:
// the forms of the application (Z_FORM), their tabs (Z_FORM_PESTANA) and
// tables (Z_FORM_TABLA) and each table's fields (Z_FORM_CAMPO), with the
// table's statements on pages of their own. While a form definition is
// inserted, its type and name give a code (GenerarCodigo) that the form
// keeps as its current code.

#include <string>

#include "framework/forms/unitformcablindet.h"

namespace zor {

class TZorDBEdit;
class TZorDBMemo;

class TFormDesigner : public TFormCabLinDet {
public:
    explicit TFormDesigner(QWidget* owner);

    TZorIBDataSet& LinTabla;
    TZorDataSource& DSLinTabla;
    QWidget* TSCabDescripcion;
    QWidget* TSLinTabla;
    grid::TZorDBGrid* GridLinTabla;
    TZorDBEdit* EdtCabCODIGO;
    TZorDBEdit* EdtCabNOMBRE;
    TZorDBEdit* EdtCabCOD_FORM_TIPO;
    TZorDBEdit* EdtCabTITULO_PATRON;
    TZorDBMemo* MemoDESCRIPCION;
    // The detail pages of the table's statements, in the order of kPaginasSQL.
    QWidget* TSDetSQL[6] = {};
    TZorDBMemo* MemoSQL[6] = {};

    // The current header's CODIGO as last kept, or the code computed while
    // a form definition is inserted.
    const std::string& CodigoActual() const { return codigoActual_; }

    void CabAfterOpen(DataSet& dataSet);
    void CabAfterScroll(DataSet& dataSet);
    void GuardarCodigoActual();
    void CampoCabChange(Field& field);
    // Accents folded, other characters beyond plain ASCII and every blank
    // dropped, upper case: "FACT" + "Facturas de venta" gives
    // "FACTFACTURASDEVENTA".
    static std::string GenerarCodigo(const std::string& base);

    // Without a parameter, the forms of the module's application.
    void AsignarParametrosDataSet(DataSet& dataSet) override;

private:
    void CrearDataSets();
    void CrearControles();

    std::string codigoActual_;
};

// Registers the form under "TFormDesigner".
void RegistrarFormDesigner();

}  // namespace zor
