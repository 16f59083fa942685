#pragma once
// TFormLote, the batches: the header is one batch (SS_LOTE), the lines its
// tasks (SS_TAREA) and, on a second page, the batches that exclude it
// (SS_LOTE_EXCLUSIVO). A new batch takes its code from the numbering
// series when none was typed; the form confirms a batch, duplicates it
// into a form of its own, moves a task up or down, and opens the task form
// and the batch's results.

#include <set>
#include <string>

#include "framework/forms/unitformcablindet.h"

class QAction;
class QToolButton;

namespace zor {

class TZorDBCheckBox;
class TZorDBEdit;
class TZorDBMemo;
class TZorSpeedButton;

class TFormLote : public TFormCabLinDet {
public:
    // The arrow of the up/down control that was clicked.
    enum class TUDBtnType { btNext, btPrev };

    explicit TFormLote(QWidget* owner);

    TZorIBDataSet& LinLotesEx;
    TZorDataSource& DSLinLotesEx;

    // Page TSCabGeneral.
    TZorDBEdit* EdtCODIGO;
    TZorDBEdit* EdtNOMBRE;
    TZorDBCheckBox* CBSUSPENDIDO;
    TZorDBEdit* EdtMAX_NRO_SUSPENDIDO;
    TZorDBEdit* EdtCOD_PLAN;
    TZorDBEdit* EdtERROR_EMAIL_REMITENTE;
    TZorDBEdit* EdtERROR_EMAIL_DESTINATARIO;
    TZorDBEdit* EdtUSUARIO_CREAR;
    TZorDBEdit* EdtUSUARIO_MODIFICAR;
    TZorDBEdit* EdtFECHA_CREAR;
    TZorDBEdit* EdtFECHA_MODIFICAR;
    TZorDBEdit* EdtFECHA_ULTIMA_EJEC;
    TZorDBEdit* EdtFECHA_ULTIMA_EJEC1;
    // Page TSCabDescripcion.
    QWidget* TSCabDescripcion;
    TZorDBMemo* ZorDBMemo1;
    // The lines: the tasks on TSLinGeneral, the excluding batches here.
    QWidget* TSLinLotesEx;
    grid::TZorDBGrid* GridLinLotesEx;
    widgets::DockPanel* PanelLinBtn;
    QWidget* UpDownLin;
    QToolButton* UpDownLinArriba;
    QToolButton* UpDownLinAbajo;
    TZorSpeedButton* BtnAbrirTareas;
    // Menu Registro1 beside the inherited Confirmar1.
    QAction* Duplicar1;
    QAction* Resultados1;

    // A new batch without a code takes the series' next one.
    void CabInicRegistro(DataSet& dataSet);
    void Confirmar1Click();
    // Copies the batch and opens the copy in a new batch form.
    void Duplicar1Click();
    // The results form, filtered on the current batch when there is one.
    void Resultados1Click();
    // The task form on the current batch's tasks.
    void BtnAbrirTareasClick();
    // btNext (the upper arrow) moves the task towards the top.
    void UpDownLinClick(TUDBtnType button);

    // Whether a batch is current: Cab open and not empty.
    bool LoteActual() const;

private:
    void CrearDataSets();
    void CrearControles();
    void CrearPaginasCab();
    void CrearPaginasLin();
    void CrearMenu();
    // The columns the grids may edit; the server defaults of a new batch.
    void CabAfterOpen(DataSet& dataSet);
    void LinAfterOpen(DataSet& dataSet);
    // The modify statement of the task being posted.
    void LinBeforePost(DataSet& dataSet);

    // The e-mail bodies edited in the grid since the task was last posted.
    std::set<std::string> cuerposEditados_;
    bool defectosLeidos_ = false;
};

// Registers TFormLote with the form factory.
void RegistrarFormLote();

}  // namespace zor
