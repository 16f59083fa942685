// The actions that move the focus: to the nearest control in a direction,
// Enter, and the pages of a page control.

#include <QPushButton>
#include <QWidget>

#include "framework/actions/definicionacciones.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "platform/widgets/pagecontrol.h"

namespace zor {

namespace {

bool Navegar(TDMPrincipal& principal, bool (*navegar)(QWidget*)) {
    QWidget* control = principal.GetControlFoco();
    return control != nullptr && navegar(control);
}

// Only for a control placed directly on a page: the previous or next page
// whose tab is shown, going round, then its first control.
bool CambiarPagina(TDMPrincipal& principal, bool adelante) {
    QWidget* control = principal.GetControlFoco();
    QWidget* sheet = control != nullptr ? ParentControl(control) : nullptr;
    if (sheet == nullptr || !IsTabSheet(sheet)) return false;
    widgets::PageControl* pages = PageControlOfSheet(sheet);
    if (pages == nullptr) return false;
    const int count = pages->PageCount();
    const int start = pages->indexOf(pages->ActivePage());
    for (int step = 1; step <= count; ++step) {
        const int index = ((start + (adelante ? step : -step)) % count + count) % count;
        QWidget* page = pages->Page(index);
        if (!pages->TabVisible(page)) continue;
        pages->SetActivePage(page);
        EnfocarPrimerControl(page);
        break;
    }
    return true;
}

}  // namespace

bool NavCtrlPgDownExecute(TDMPrincipal& principal) { return CambiarPagina(principal, true); }
bool NavCtrlPgUpExecute(TDMPrincipal& principal) { return CambiarPagina(principal, false); }
bool NavAbajoExecute(TDMPrincipal& principal) { return Navegar(principal, NavegarAbajo); }
bool NavArribaExecute(TDMPrincipal& principal) { return Navegar(principal, NavegarArriba); }
bool NavIzquierdaExecute(TDMPrincipal& principal) { return Navegar(principal, NavegarIzquierda); }
bool NavDerechaExecute(TDMPrincipal& principal) { return Navegar(principal, NavegarDerecha); }

bool NavIntroExecute(TDMPrincipal& principal) {
    QWidget* control = principal.GetControlFoco();
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->click();
        return true;
    }
    return Navegar(principal, NavegarIntro);
}

}  // namespace zor
