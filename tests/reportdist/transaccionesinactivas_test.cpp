// The program sitting idle on the loopback server, as in an office where it
// runs all day: its main and company modules, its main window, the batch
// form and the recipient lists open. After a renewal period no transaction
// of the program holds the server's oldest active transaction (which stops
// garbage collection for every user): a second attachment sees it move past
// every transaction the program had started, those of its connection and
// its main window too, not only the forms'.

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/unitformchild.h"
#include "reportdist/unitformlistadest.h"
#include "tests/reportdist/formspdffixture.h"

namespace zor::test {
namespace {

class TransaccionesLoopback : public FormsPdf<FbAccess::Loopback> {
protected:
    // The program's modules renew as often as its forms, and both often.
    void SetUp() override {
        TDM::IntervaloRenovarTransacciones = 200;
        TFormChild::IntervaloRenovarTransaccion = 200;
        FormsPdf<FbAccess::Loopback>::SetUp();
        widgets::FormFactory::Instance().Register<TFormListaDest>(
            "TFormListaDest", {"TFormListaDest", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }

    void TearDown() override {
        FormsPdf<FbAccess::Loopback>::TearDown();
        TDM::IntervaloRenovarTransacciones = antesDM_;
        TFormChild::IntervaloRenovarTransaccion = antesForm_;
    }

    long long OldestActive() { return std::stoll(Value("select MON$OLDEST_ACTIVE from MON$DATABASE")); }

    // The read-write transactions the program holds open, for the message.
    std::string Abiertas() {
        std::string text;
        for (const Row& row : Rows("select t.MON$TRANSACTION_ID, t.MON$ISOLATION_MODE, t.MON$TIMESTAMP "
                                   "from MON$TRANSACTIONS t where t.MON$READ_ONLY = 0 and t.MON$STATE = 1 "
                                   "and t.MON$ATTACHMENT_ID <> CURRENT_CONNECTION order by 1"))
            text += row[0] + " (isolation " + row[1] + ", since " + row[2] + ")\n";
        return text;
    }

    const int antesDM_ = TDM::IntervaloRenovarTransacciones;
    const int antesForm_ = TFormChild::IntervaloRenovarTransaccion;
};

TEST_F(TransaccionesLoopback, AnIdleProgramLetsTheOldestActiveTransactionMovePastItsLogin) {
    ventana_->show();
    TFormLote* lotes = AbrirLotesDesdeMenu();
    ASSERT_NE(lotes, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lotes->Lin.Active() && !lotes->TimerNivelActivo(0); }, 5000));
    QAction* listas = ventana_->findChild<QAction*>("ListasDest");
    ASSERT_NE(listas, nullptr);
    ASSERT_TRUE(ventana_->EjecutarMenu(listas));
    ASSERT_EQ(Abiertos("TFormListaDest").size(), 1u);
    QApplication::processEvents();

    // Every transaction the program has started so far is older than this.
    const long long siguiente = std::stoll(Value("select MON$NEXT_TRANSACTION from MON$DATABASE"));
    ASSERT_LT(OldestActive(), siguiente);
    const bool movido = QTest::qWaitFor([&] { return OldestActive() >= siguiente; }, 5000);
    EXPECT_TRUE(movido) << "held at " << OldestActive() << " by:\n" << Abiertas();

    // The forms work on: a batch typed after the wait is stored.
    lotes->Cab.Edit();
    lotes->Cab.FieldByName("NOMBRE").SetAsString("Tras la espera");
    lotes->Cab.Post();
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '" + lotes->Cab.FieldByName("CODIGO").AsString() +
                    "'"),
              "Tras la espera");
}

}  // namespace
}  // namespace zor::test
