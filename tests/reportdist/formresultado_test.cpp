// The results form on the demo company's database: newest first, the
// caption names the current result, and "Repetir" asks the batch
// processor to run a result's batch again at its execution date; a result
// without that date, or of a batch deleted since, repeats nothing and says
// so.

#include <QAction>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/base/parametroform.h"
#include "framework/controls/zordbedit.h"
#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "tests/reportdist/formspdffixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class FormResultado : public FormsPdfEmbebido {
protected:
    void SetUp() override {
        FormsPdfEmbebido::SetUp();
        // Results 3 to 5 beside the demo's 1 and 2.
        Execute("insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, FECHA_EJEC, RESULTADO, DESCRIPCION) "
                "values ('2', 10000, '2026-12-01 08:05:00', '2026-12-01 08:00:00', 'Correcto', 'Cierre hecho.')");
        Execute("insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, FECHA_EJEC, RESULTADO) "
                "values ('BORRADO', 10000, '2026-12-02 09:05:00', '2026-12-02 09:00:00', 'Correcto')");
        Execute("insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, RESULTADO) "
                "values ('2', 10000, '2026-12-03 10:00:00', 'Error')");
    }
    // The results form with every result (the dictionary's default filter
    // on the failed ones cleared), on the result of that ID.
    TFormResultado* AbrirEn(int id) {
        auto* form = Abrir<TFormResultado>("TFormResultado", "");
        if (form == nullptr) return nullptr;
        form->DSCab.ClearFiltros();
        form->Cab.Locate("ID", Variant(id));
        return form;
    }
    static std::string Repetir(TFormResultado* form) {
        try {
            form->Confirmar1Click();
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }
};

TEST_F(FormResultado, NewestFirstAndTheCaptionNamesTheResult) {
    auto* form = Abrir<TFormResultado>("TFormResultado", "");
    ASSERT_NE(form, nullptr);
    // The dictionary shows the failed runs until the filter is cleared.
    EXPECT_EQ(Columna(form->Cab, "ID"), (std::vector<std::string>{"5", "2"}));
    form->DSCab.ClearFiltros();
    EXPECT_EQ(Columna(form->Cab, "ID"), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(form->Confirmar1->text().toStdString(), "Repetir");
    EXPECT_TRUE(form->Confirmar1->isVisible());

    form->PonerTitulo();
    EXPECT_EQ(form->windowTitle().toStdString(), "Resultados ID 5, lote 2");
    form->Cab.Next();
    form->PonerTitulo();
    EXPECT_EQ(form->windowTitle().toStdString(), "Resultados ID 4, lote BORRADO");
    form->PonerTitulo();
    EXPECT_EQ(form->windowTitle().toStdString(), "Resultados ID 4, lote BORRADO");

    form->Cab.Locate("ID", Variant(1));
    form->PonerTitulo();
    Mostrar(form);
    EXPECT_TRUE(form->GetModoLista()) << "several results open in the list";
    GrabShot(form, "lista");
    form->SetModoLista(false);
    // The record's dates show whole, seconds included.
    for (TZorDBEdit* fecha : {form->EdtCOD_LOTE5, form->EdtCOD_LOTE6}) {
        const QString texto = fecha->Edit()->text();
        EXPECT_GE(fecha->width(), fecha->Edit()->fontMetrics().horizontalAdvance(texto) + 8) << texto.toStdString();
    }
    GrabShot(form);

    // One result opens in the record view.
    auto* uno = Abrir<TFormResultado>("TFormResultado", ParametroForm("ID", "=2"));
    ASSERT_NE(uno, nullptr);
    Mostrar(uno);
    EXPECT_EQ(Columna(uno->Cab, "ID"), std::vector<std::string>{"2"});
    EXPECT_FALSE(uno->GetModoLista());
}

TEST_F(FormResultado, RepeatSetsTheDateWithoutAuditingTheBatch) {
    TFormResultado* form = AbrirEn(3);
    ASSERT_NE(form, nullptr);
    const std::string fecha = DateTimeToStr(form->Cab.FieldByName("FECHA_EJEC").AsDateTime());
    prompter_.Queue(false);
    EXPECT_EQ(Repetir(form), "");
    EXPECT_EQ(Value("select FECHA_EJEC_REPETIR from SS_LOTE where CODIGO = '2'"), "<null>");
    prompter_.Queue(true);
    form->Confirmar1->trigger();
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{"MsgSiNo: ¿Repetir el lote con fecha de ejecución " + fecha + "?",
                                                         "MsgSiNo: ¿Repetir el lote con fecha de ejecución " + fecha + "?"}));
    // The trigger takes the flag back and leaves the audit columns.
    EXPECT_EQ(Rows("select cast(FECHA_EJEC_REPETIR as varchar(30)), TRG_OFF, USUARIO_MODIFICAR from SS_LOTE "
                   "where CODIGO = '2'"),
              (std::vector<Row>{{"2026-12-01 08:00:00.0000", "N", "<null>"}}));
}

TEST_F(FormResultado, NothingIsRepeatedWithoutDateOrBatch) {
    TFormResultado* form = AbrirEn(5);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Repetir(form), kResultadoSinFecha);
    EXPECT_TRUE(prompter_.Asked.empty());

    form->Cab.Locate("ID", Variant(4));
    prompter_.Queue(true);
    EXPECT_EQ(Repetir(form), "No existe el lote BORRADO: no se puede repetir.");
    EXPECT_EQ(Value("select count(*) from SS_LOTE where FECHA_EJEC_REPETIR is not null"), "0");

    // No result at all.
    form->DSCab.AddFiltro("COD_LOTE", "=NINGUNO");
    ASSERT_TRUE(form->Cab.IsEmpty());
    EXPECT_EQ(Repetir(form), kResultadoSinFecha);
}

}  // namespace
}  // namespace zor::test
