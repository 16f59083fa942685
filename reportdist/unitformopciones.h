#pragma once
// TFormOpciones, the program's settings: the options file (whether the
// login is shown, the list of company databases), the database's choice of
// report engine and the debugging switch (TRACE) of the current connection.
// The header is the connection's row of Z_CONEXION; the file settings live
// in two memory tables filled when the form opens its datasets, and are
// written back when the form posts. A changed database list is saved to
// the options file at once and needs a restart.

#include <string>

#include "framework/forms/unitformcablindet.h"

namespace zor {

class TZorDBCheckBox;
class TZorDBEdit;
class TZorMemoryTable;

class TFormOpciones : public TFormCabLinDet {
public:
    static constexpr const char* kSoloUnaBaseDeDatos =
        "No se puede añadir más que una base de datos. Para instalar varias empresas use por favor el "
        "instalador del programa.";
    static constexpr const char* kReiniciar = "Tiene que reiniciar la aplicación para que sus cambios tengan efecto.";

    explicit TFormOpciones(QWidget* owner);

    TZorMemoryTable& MTCab;
    TZorMemoryTable& MTCabDbs;
    TZorDataSource& DSMTCab;
    TZorDataSource& DSMTCabDbs;
    TZorDBEdit* ZorDBEdit1;
    TZorDBEdit* ZorDBEdit2;
    TZorDBCheckBox* DBCBMostrarLogin;
    TZorDBCheckBox* DBCBMostrarLogin1;
    QWidget* TSCabDbs;
    grid::TZorDBGrid* DBGridCabBds;

    void FormAbrirDataset(DataSet& dataSet, bool& abrir);
    void CabAfterOpen(DataSet& dataSet);
    void MTCabDbsBeforeInsert(DataSet& dataSet);
    void MTCabDbsBeforePost(DataSet& dataSet);
    void MTCabDbsAfterPost(DataSet& dataSet);
    // The form's edits, then the file settings into the options and the
    // report engine's flag into the database.
    bool PostDataSets() override;
    // The form stays on its record: it never shows the list.
    void FormCreate() override;

private:
    void LlenarMTCab();
    void LlenarMTCabDbs();

    // The first database row as loaded.
    std::string claveInicial_;
    std::string accesoInicial_;
    // The report engine's flag as loaded.
    bool usarFPReportInicial_ = false;
};

// "kqz" + the old key (any case) in the connection text becomes "kqz" +
// the new key, both keys in lower case.
std::string AccesoParaClave(const std::string& acceso, const std::string& claveVieja, const std::string& claveNueva);

// Registers the form under "TFormOpciones".
void RegistrarFormOpciones();

}  // namespace zor
