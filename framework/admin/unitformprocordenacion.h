#pragma once
// TFormProcOrdenacion, the order of the rows a report's procedure gives
// for one parameter set (Z_PROC_ORDENACION): only ORDEN is edited, and a
// posted order re-reads the list in the new order on the same row. Rows
// are neither added nor removed here: both are refused with a message.
// Parameter text "NOMBRE_PROC=" + procedure + ";STRID_PARAMS=" + set.

#include "framework/forms/unitformcablindet.h"

namespace zor {

class TFormProcOrdenacion : public TFormCabLinDet {
public:
    static constexpr const char* kSoloOrden =
        "En la ordenación de informes sólo se cambia el orden: no se pueden añadir ni borrar filas.";

    explicit TFormProcOrdenacion(QWidget* owner);

    grid::TZorDBGrid* GridCabGeneral;

    // The header/lines form's, then the rows are read at once.
    void SetCode(const std::string& text) override;
    // Both parameters or none: without one of them no row is shown.
    void AsignarParametrosDataSet(DataSet& dataSet) override;
    // The parameters choose the rows; they are no filters.
    void FiltrarPorParametros(DataSet& dataSet) override;
    void CabAfterPost(DataSet& dataSet);
    // The form stays on its rows: it never shows the list.
    void FormCreate() override;
};

// Registers the form under "TFormProcOrdenacion".
void RegistrarFormProcOrdenacion();

}  // namespace zor
