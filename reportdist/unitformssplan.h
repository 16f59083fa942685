#pragma once
// TFormSSPlan, the schedules batches follow: the header is a schedule of
// SS_PLAN_CAB, the lines its calendar rules (SS_PLAN_LIN). The second lines
// page, "Próximas fechas", shows the next six run dates the database
// computes; it is only a view, closed whenever the schedule changes or a
// rule or the schedule is posted, and asked anew when chosen again.

#include "framework/forms/unitformcablindet.h"
#include "platform/core/datetime.h"

namespace zor {

class TZorDBCheckBox;
class TZorDBEdit;
class TZorDBMemo;
class TZorIBQuery;

class TFormSSPlan : public TFormCabLinDet {
public:
    // How many dates the page asks for.
    static constexpr int kProximasFechas = 6;

    explicit TFormSSPlan(QWidget* owner);

    TZorIBQuery& LinProxFechas;
    TZorDataSource& DSLinProxFechas;
    QWidget* TSCabDescripcion;
    QWidget* TSLinProxFechas;
    TZorDBEdit* EdtCabCODIGO;
    TZorDBEdit* EdtCabNOMBRE;
    TZorDBEdit* EdtCabCOD_CALENDARIO;
    TZorDBCheckBox* CBCabSALTAR_EJEC_PERMITIDO;
    TZorDBCheckBox* CBCabEJEC_SIEMPRE;
    TZorDBCheckBox* CBCabAUTOGENERADO;
    TZorDBMemo* MemoDESCRIPCION;
    grid::TZorDBGrid* GridLinProxFechas;

    // The dates follow this moment; 0 is no last run (now).
    virtual void SetFechaUltEjec(TDateTime value);
    TDateTime FechaUltEjec() const { return fechaUltEjec_; }
    // Back to the rules, the dates closed.
    void CerrarProxFechas();

    int AbrirDataSetsNivel(int nivel, bool conFiltrosParametros) override;
    void PCLinChange();
    void CabInicRegistro(DataSet& dataSet);
    void CabAfterScroll(DataSet& dataSet);
    void CabAfterPost(DataSet& dataSet);
    void LinAfterPost(DataSet& dataSet);

private:
    void PonerFechaUltEjec();

    TDateTime fechaUltEjec_ = 0;
};

// Registers the form under "TFormSSPlan".
void RegistrarFormSSPlan();

}  // namespace zor
