#pragma once
// TFormNumeracion, the document numbering series: the header lists the
// numbered tables (XJ4_NUMERACION_TABLAS), the lines the counters of the
// current company and simulation mode (XJ4_NUMERACION_CONTADOR), only
// those of the header's table once the header has rows. Opened with
// "TABLA=" + a table, the header shows that table's series.

#include "framework/forms/unitformcablindet.h"

namespace zor {

class TZorDBEdit;

class TFormNumeracion : public TFormCabLinDet {
public:
    explicit TFormNumeracion(QWidget* owner);

    TZorDBEdit* EdtCabTABLA;
    TZorDBEdit* EdtCabRECTIFICATIVO;
    TZorDBEdit* EdtCabCOD_SISTEMA;

    // The lines open here, filtered to the header's table.
    void FormAbrirDataset(DataSet& dataSet, bool& abrir);
    void LinAfterOpen(DataSet& dataSet);
    // A new counter: the company, the simulation mode and, when none was
    // typed, the header's table.
    void LinInicRegistro(DataSet& dataSet);

private:
    void AbrirLineas();
    bool HayCabecera() const;
};

// Registers the form under "TFormNumeracion".
void RegistrarFormNumeracion();

}  // namespace zor
