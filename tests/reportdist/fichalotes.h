#pragma once
// The batch form as a user types into it: opened from the menu, shown, in
// its record view with the first batch's tasks, and keys sent to whatever
// has the focus.

#include <QApplication>
#include <QTest>

#include "database/zoribdataset.h"
#include "tests/reportdist/formspdffixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {

template <FbAccess access>
class FichaLotes : public FormsPdf<access> {
protected:
    TFormLote* LotesEnFicha() {
        TFormLote* form = this->AbrirLotesDesdeMenu();
        if (form == nullptr) return nullptr;
        this->Mostrar(form);
        form->SetModoLista(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Lin.Active() && !form->TimerNivelActivo(0); }, 5000));
        return form;
    }
    static void Tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
};

}  // namespace zor::test
