#pragma once
// TDlgExportResultado, what the user sees after a spreadsheet export: how
// many records went into which file, with the buttons to open the file in
// the spreadsheet program of the options ("Abrir") and to move it to
// another folder ("Cambiar carpeta"), which then becomes the export folder.
// "Enviar" is there and does nothing yet.

#include <string>

#include "framework/ui/unitdlgoutput.h"

namespace zor {

class TDMPrincipal;
class TZorAppOptCarpeta;
class TZorBitBtn;

class TDlgExportResultado : public TDlgOutput {
public:
    explicit TDlgExportResultado(QWidget* owner);

    TZorBitBtn* BtnEnviar;
    TZorBitBtn* BtnAbrir;
    TZorBitBtn* BtnCambiar;

    // The full name of the exported file.
    const std::string& Fichero() const { return fichero_; }
    void SetFichero(const std::string& fileName) { fichero_ = fileName; }

protected:
    void BtnEnviarClick() {}
    // Starts the spreadsheet program with the file and closes the dialog.
    void BtnAbrirClick();
    // Moves the file to a folder the user picks.
    void BtnCambiarClick();

private:
    // The running program's folder options.
    TZorAppOptCarpeta& Carpeta() const;

    std::string fichero_;
};

// Opens the dialog for the file with the result text, owned by owner, which
// stays hidden while the dialog is open; the options are the main module's.
TDlgExportResultado* AbrirDlgExportResultado(TDMPrincipal& principal, QWidget* owner, const std::string& fileName,
                                             int count);

}  // namespace zor
