// The actions on the active form, the clipboard, files and the application.

#include <QApplication>
#include <QWidget>

#include "framework/actions/definicionacciones.h"
#include "framework/clipboard/accionesportapapeles.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/forms/unitformcablindet.h"
#include "framework/ui/unitformbase.h"

namespace zor {

namespace {

// Null when no form is active or the active one is not a TFormBase; the callers then return false
// and do nothing.
TFormBase* FormBaseActiva(TDMPrincipal& principal) { return dynamic_cast<TFormBase*>(principal.GetFormActivo()); }

}  // namespace

bool SalirExecute(TDMPrincipal& principal) {
    // Closing the main window ends the program; the modules go with it.
    if (QWidget* ventana = principal.VentanaPrincipal()) {
        // A window can refuse to close in its close event, and the action still returns true.
        ventana->close();
    } else {
        // With no main window to close, the application's event loop is told to end directly.
        QCoreApplication::quit();
    }
    return true;
}

// Each clipboard action builds its TAccionesPortapapeles for one call and passes that call's
// result on as its own.
bool CopiarExecute(TDMPrincipal& principal) { return TAccionesPortapapeles(principal).Copiar(); }
bool PegarExecute(TDMPrincipal& principal) { return TAccionesPortapapeles(principal).Pegar(); }
bool CortarExecute(TDMPrincipal& principal) { return TAccionesPortapapeles(principal).Cortar(); }
bool ImportarExecute(TDMPrincipal& principal) { return TAccionesPortapapeles(principal).Importar(); }
bool ExportarExecute(TDMPrincipal& principal) { return TAccionesPortapapeles(principal).Exportar(); }
// Opening is importing under another name, and both ways of saving are exporting, so a change to
// ImportarExecute or ExportarExecute reaches these actions too.
bool AbrirExecute(TDMPrincipal& principal) { return ImportarExecute(principal); }
bool GuardarExecute(TDMPrincipal& principal) { return ExportarExecute(principal); }
bool GuardarComoExecute(TDMPrincipal& principal) { return ExportarExecute(principal); }

bool AceptarExecute(TDMPrincipal& principal) {
    TFormBase* form = FormBaseActiva(principal);
    if (form == nullptr) return false;
    form->Aceptar();
    return true;
}

// DBEscapeExecute falls back on this when there is no cell text or record edit to cancel, so the
// result here becomes that of Esc as well.
bool CancelarExecute(TDMPrincipal& principal) {
    TFormBase* form = FormBaseActiva(principal);
    if (form == nullptr) return false;
    form->Cancelar();
    return true;
}

// Printing and the preview belong to header/lines/detail forms.
bool ImprimirExecute(TDMPrincipal& principal) {
    auto* form = dynamic_cast<TFormCabLinDet*>(principal.GetFormActivo());
    if (form == nullptr) return false;
    form->Imprimir(true);
    return true;
}

// Differs from ImprimirExecute only in the flag handed to Imprimir.
bool PreliminarExecute(TDMPrincipal& principal) {
    auto* form = dynamic_cast<TFormCabLinDet*>(principal.GetFormActivo());
    if (form == nullptr) return false;
    form->Imprimir(false);
    return true;
}

}  // namespace zor
