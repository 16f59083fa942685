#pragma once
// TFormTarea: the tasks of one batch ("COD_LOTE=" in its parameter text).
// The header is a task of SS_TAREA: its general data, the e-mail that
// carries the documents (texts, parameters, recipients, embedded images)
// and its description; the lines are its documents (SS_DOC). Posting a
// task keeps its images (SS_TAREA_EMAIL_IMAGENES) in step with the HTML
// texts, in the same transaction as the task row; the e-mail can be copied
// to or from a template; a picture file can be loaded into an image row;
// the documents open in their own form.

#include <string>
#include <vector>

#include "framework/forms/unitformcablindet.h"

class QToolButton;

namespace zor {

class Field;
class TZorBitBtn;
class TZorDBCheckBox;
class TZorDBEdit;
class TZorDBImage;
class TZorDBMemo;
class TZorMemoryTable;
class TZorSpeedButton;

namespace grid {
class TZorDBGrid;
}

class TFormTarea : public TFormCabLinDet {
public:
    explicit TFormTarea(QWidget* owner);
    ~TFormTarea() override;

    // Datasets beside the inherited Cab (tasks) and Lin (documents).
    TZorIBDataSet& LinParams;
    TZorIBDataSet& LinDest;
    TZorIBDataSet& LinImgEmail;
    TZorMemoryTable& MT;
    TZorDataSource& DSLinParams;
    TZorDataSource& DSLinDest;
    TZorDataSource& DSLinImgEmail;

    // Header pages and their controls.
    QWidget* TSCabEmail;
    QWidget* TSCabDesc;
    widgets::PageControl* PCEmail;
    QWidget* TSEmailCuerpoPrefijo;
    QWidget* TSEmailCuerpo;
    QWidget* TSEmailCuerpoFirma;
    QWidget* TSEmailParams;
    QWidget* TSEmailDestinatarios;
    QWidget* TSEmailImagenes;
    TZorDBEdit* EdtCOD_LOTE;
    TZorDBEdit* EdtNRO_LINEA;
    TZorDBEdit* EdtNOMBRE;
    TZorDBEdit* EdtTIPO_TAREA;
    TZorDBEdit* EdtCOD_LISTA_DEST;
    TZorDBEdit* EdtCON_USUARIO;
    TZorDBEdit* EdtCON_GRUPO;
    TZorDBEdit* EdtCON_CONTRASENA;
    TZorDBCheckBox* CBACTIVO;
    TZorDBCheckBox* CBEJEC_SIEMPRE;
    TZorDBCheckBox* CBFALLO_ENVIO_ES_ERROR;
    TZorDBCheckBox* CBPARAR_ON_ERROR;
    TZorDBCheckBox* CBSUSPENDER_ON_ERROR;
    TZorDBEdit* EdtEMAIL_ASUNTO;
    TZorDBEdit* EdtEMAIL_DE;
    TZorDBEdit* EdtEMAIL_CONTESTAR_A;
    TZorDBEdit* EdtCOD_SERVIDOR_SMTP;
    TZorBitBtn* BtnCargarPlantilla;
    TZorBitBtn* BtnGuardarPlantilla;
    TZorDBMemo* MemoEMAIL_CUERPO_PREFIJO;
    TZorDBMemo* MemoEMAIL_CUERPO;
    TZorDBMemo* MemoEMAIL_CUERPO_FIRMA;
    TZorDBMemo* MemoDESCRIPCION;
    grid::TZorDBGrid* GridLinParams;
    grid::TZorDBGrid* GridLinDest;
    grid::TZorDBGrid* GridLinImgEmail;
    TZorDBImage* DBImgLinContenido;
    widgets::DockPanel* PanelLinBtn;
    QToolButton* UpDownLin;
    TZorSpeedButton* BtnAbrirDocs;
    QAction* Importar1;

    // Header fields changed since the last post, in order, repeats kept.
    const std::vector<std::string>& CamposCambiados() const { return FCamposCambiados; }
    int AlturaCab() const { return FAlturaCab; }

    // Published handlers.
    void CabInicRegistro(DataSet& dataSet);
    void DSCabDataChange(DataSource& sender, Field* field);
    void LinParamsAfterOpen(DataSet& dataSet);
    void CabBeforePost(DataSet& dataSet);
    void CabAfterPost(DataSet& dataSet);
    void PCCabChange();
    void Importar1Click();
    void BtnAbrirDocsClick();
    void BtnCargarPlantillaClick(QObject* sender);
    void MTAfterPost(DataSet& dataSet);

    void FormCreate() override;

    // The two template questions; the second one is asked when the target
    // already had an e-mail.
    static std::string PreguntaPlantilla(bool deTareaAPlantilla);
    static std::string PreguntaPlantillaConDatos(bool deTareaAPlantilla);

protected:
    // The template code is picked into MT's COD_PLANTILLA, which posts MT.
    virtual void ElegirPlantilla(Field& codigo);

private:
    void CrearPaginaGeneral();
    void CrearPaginaEmail();
    void CrearPaginaDescripcion();
    void CrearLineas();
    void PrepararDatasets();
    // The documents' modify statement for the columns this edit changed.
    void LinBeforePost(DataSet& dataSet);
    bool HayTarea() const;

    std::vector<std::string> FCamposCambiados;
    int FAlturaCab = 0;
    // Lines' columns changed since the edit began.
    std::vector<std::string> linCambiados_;
    // The images were synchronised inside the post under way.
    bool cuerpoCambiado_ = false;
};

// Registers the form under "TFormTarea".
void RegistrarFormTarea();

}  // namespace zor
