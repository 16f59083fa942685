#pragma once
// TFormListaDest, the recipient lists: a static list keeps its recipients
// as rows of SS_LISTA_DEST_LIN, a dynamic one a SELECT (SELECT_SQL) whose
// rows are the recipients. The lines page "Selección" shows one or the
// other through DSLinDinEstat, which the form switches; "Campos" shows the
// fields recorded when the list was confirmed. Unconfirming a list
// unconfirms, in the database, the confirmed batches that use it; the form
// lists them before and opens them in a batch window after.
//
// Sorting or filtering the recipients of a dynamic list rewrites its query,
// and the rewritten statement becomes the list's SELECT_SQL: the list's
// definition changes with what the user sees.

#include <string>
#include <vector>

#include "framework/forms/unitformcablindet.h"

class QPushButton;

namespace zor {

class TZorDBCheckBox;
class TZorDBEdit;
class TZorDBMemo;
class TZorIBQuery;

// "TFormListaDest.LinDinamicaAfterOpen error interno: Cabecera no activa."
extern const char* const kListaSinCabecera;
// Confirming a dynamic list whose statement gives no open query.
extern const char* const kListaSinConsulta;

class TFormListaDest : public TFormCabLinDet {
public:
    explicit TFormListaDest(QWidget* owner);

    // Components beside the inherited ones.
    TZorIBDataSet& LinEstatica;
    TZorIBQuery& LinDinamica;
    TZorDataSource& DSLinDinEstat;
    QWidget* TSCabSel;
    QWidget* TSCabAct;
    QWidget* TSCabDescripcion;
    QWidget* TSLinCampos;
    TZorDBEdit* EdtCODIGO;
    TZorDBEdit* EdtNOMBRE;
    TZorDBCheckBox* CBESTATICA;
    TZorDBEdit* EdtTIPO_DOCUMENTO;
    QPushButton* BtnClientes;
    QPushButton* BtnProveedores;
    QPushButton* BtnTerceros;
    TZorDBMemo* MemoSELECT_SQL;
    TZorDBMemo* MemoUPDATE_SQL;
    TZorDBMemo* MemoDESCRIPCION;
    grid::TZorDBGrid* GridLinCampos;

    int AbrirDataSetsNivel(int nivel, bool conFiltrosParametros) override;
    // Binds the recipients' page to the static rows or to the list's
    // statement, opening the statement again only when its text changed.
    void AplicarTipoLista();

    void CabInicRegistro(DataSet& dataSet);
    void CabAfterPost(DataSet& dataSet);
    void LinEstaticaAfterOpen(DataSet& dataSet);
    void LinEstaticaInicRegistro(DataSet& dataSet);
    void LinDinamicaAfterOpen(DataSet& dataSet);
    void BtnClientesClick(QPushButton* sender);
    void Confirmar1Click();

    // The codes of the confirmed batches whose tasks use the list, with
    // their "code-name" lines.
    struct LotesAfectados {
        std::vector<std::string> codigos;
        std::vector<std::string> lineas;
    };
    LotesAfectados BuscarLotesAfectados(const std::string& codigoLista);

private:
    bool ListaActual() const;
    void Confirmar();
    // Records the list's fields and marks it confirmed, in one transaction.
    void GrabarConfirmacion();
    void Desconfirmar();
    void MostrarSelectSoloLectura(bool soloLectura);

    // The statement's own openings run without LinDinamicaAfterOpen.
    bool abriendoDinamica_ = false;
};

// Registers the form under "TFormListaDest".
void RegistrarFormListaDest();

}  // namespace zor
