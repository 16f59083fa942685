#pragma once
// The batch form as a user types into it: opened from the menu, shown, in
// its record view with the first batch's tasks, and keys sent to whatever
// has the focus; the real message dialog answered with a key.

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <string>

#include "formspdffixture.h"
#include "guitest.h"
#include "unitdlgmsg.h"
#include "zoribdataset.h"

namespace zor::test {

// Answers the next message dialog with the key once it is up, after
// keeping its text and a picture of it.
class RespuestaDialogo {
public:
    RespuestaDialogo(Qt::Key key, QString shot) {
        QTimer::singleShot(0, &contexto_, [this, key, shot] {
            TDlgMsg* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = dynamic_cast<TDlgMsg*>(widget); found != nullptr && found->isVisible()) dialog = found;
            ASSERT_NE(dialog, nullptr);
            texto = dialog->LblMsg->text().toStdString();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            GrabShot(dialog, shot);
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog, key);
        });
    }
    std::string texto;

private:
    // Gone with the answer: a dialog that never came leaves no timer behind.
    QObject contexto_;
};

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
