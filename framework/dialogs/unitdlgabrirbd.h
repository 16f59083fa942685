#pragma once
// The login: AbrirBD proves a connection text and credentials against the
// server and asks for them in TDlgAbrirBD when they are missing, wrong,
// forced, or when the user holds Ctrl down; it loops until a test
// connection succeeds or the user cancels.

#include <functional>
#include <string>

#include "framework/dialogs/unitdlginput.h"

class QPlainTextEdit;

namespace zor {

class TZorDBEdit;

// The read-only mask bits of AbrirBD.
enum MascaraSoloLectura : int {
    kSoloLecturaConexion = 1,
    kSoloLecturaUsuario = 2,
    kSoloLecturaGrupo = 4,
    kSoloLecturaClave = 8,
};

class TDlgAbrirBD : public TDlgInput {
public:
    TDlgAbrirBD();

    TZorDBEdit* ZorDBEdit1() const { return edits_[0]; }  // Connection
    TZorDBEdit* ZorDBEdit2() const { return edits_[1]; }  // Usuario
    TZorDBEdit* ZorDBEdit3() const { return edits_[2]; }  // Grupo
    TZorDBEdit* ZorDBEdit4() const { return edits_[3]; }  // Clave
    QPlainTextEdit* MemoMsg() const { return memoMsg_; }

    // Makes the edits of the mask's bits read-only.
    void AplicarMascara(int mascara);
    // The focus: the first empty of connection, user and password that is
    // not read-only, else the first not read-only; the role never.
    void ZorFormBaseShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TZorDBEdit* edits_[4];
    QPlainTextEdit* memoMsg_;
};

// Whether the Ctrl key is held down now. The default asks the windowing
// system, which on some platforms (Wayland, offscreen) never reports it
// before the program has the keyboard focus.
using SondaTeclado = std::function<bool()>;
void SetSondaCtrl(SondaTeclado sonda);

// The test connection: empty on success, else the text the dialog shows.
using ProbarConexion = std::function<std::string(const std::string& conexion, const std::string& usuario,
                                                 const std::string& grupo, const std::string& contrasena)>;

// True when a connection with the (possibly edited) values succeeded;
// false when the user cancelled. The strings hold the values last entered.
bool AbrirBD(std::string& conexion, std::string& usuario, std::string& grupo, std::string& contrasena,
             bool forzarDialogo, int mascara, const ProbarConexion& probar = {});

}  // namespace zor
