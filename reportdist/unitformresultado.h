#pragma once
// TFormResultado, the results the batch processor leaves in SS_RESULTADO,
// newest first and read-only. "Repetir" asks the processor to run a
// result's batch again at that result's execution date.

#include "framework/forms/unitformcablindet.h"

namespace zor {

class TZorDBEdit;
class TZorDBMemo;

// "Resultado sin fecha de ejecución, no se puede repetir."
extern const char* const kResultadoSinFecha;

class TFormResultado : public TFormCabLinDet {
public:
    explicit TFormResultado(QWidget* owner);

    // Page TSCabGeneral: ID, COD_LOTE, NRO_LIN_TAREA, RESULTADO,
    // RESULTADO_ENVIO, FECHA and FECHA_EJEC, in that order.
    TZorDBEdit* EdtCOD_LOTE;
    TZorDBEdit* EdtCOD_LOTE1;
    TZorDBEdit* EdtCOD_LOTE2;
    TZorDBEdit* EdtCOD_LOTE3;
    TZorDBEdit* EdtCOD_LOTE4;
    TZorDBEdit* EdtCOD_LOTE5;
    TZorDBEdit* EdtCOD_LOTE6;
    QWidget* TSCabDesc;
    TZorDBMemo* MemoCabDesc;

    // The caption ends in " ID n, lote X" for the current result.
    void FormPonerTitulo();
    // "Repetir": the result's batch again at its execution date.
    void Confirmar1Click();
    void RepetirLote(TDateTime fecha, const std::string& codLote);

private:
    void CrearControles();
};

// Registers TFormResultado with the form factory.
void RegistrarFormResultado();

}  // namespace zor
