#pragma once
// TDlgBase, the base of the framework's dialogs: five panels (top, left,
// centre, right and a bottom bar with "Aceptar" and "Cancelar") and the
// dialogs' rule for Enter and Escape. Escape cancels; Enter accepts, except
// in a memo, where it breaks the line, and on a button, which it presses.

#include <QFrame>

#include "framework/ui/unitformbase.h"

namespace zor {

class TZorBitBtn;

class TDlgBase : public TFormBase {
public:
    explicit TDlgBase(QWidget* owner);

    QFrame* PanelBase;
    QFrame* PanelTop;
    QFrame* PanelBottom;
    QFrame* PanelLeft;
    QFrame* PanelRight;
    QFrame* PanelCenter;
    TZorBitBtn* BtnAceptar;
    TZorBitBtn* BtnCancelar;

    void FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                      bool& spare) override;

protected:
    // A dialog that nothing placed (made directly, or with no stored
    // placement to restore) opens centred on its owner's window, or on the
    // screen when it has none or CentrarEnPantalla is set.
    void showEvent(QShowEvent* event) override;
    bool CentrarEnPantalla = false;

    void BtnAceptarClick() { Aceptar(); }
    void BtnCancelarClick() { Cancelar(); }
    // Clicks the button when it is shown, else runs the operation itself.
    static void Pulsar(TZorBitBtn* button, const std::function<void()>& otherwise);
};

}  // namespace zor
