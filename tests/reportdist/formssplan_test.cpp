// The schedule form on the demo company's database: a new schedule gets
// its code and AUTOGENERADO "N" and keeps its name; "Próximas fechas"
// shows the database's next six dates (working days without weekends and
// holidays, a rule every 90 minutes), and closes whenever the schedule
// changes or a rule or the schedule is posted.

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/datetime.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/unitformssplan.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class FormSSPlanTest : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory::Instance().Register<TFormSSPlan>(
            "TFormSSPlan", {"TFormSSPlan", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }

    // Schedule 3: working days, every 90 minutes from 08:00 to 12:00, its
    // rules typed out of line order.
    void PrepararBase() override {
        Execute("insert into SS_PLAN_CAB (CODIGO, NOMBRE, COD_CALENDARIO) values ('3', 'Laborables', 'NAC')");
        Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA, EJEC_FECHA, EJEC_HORA_DESDE) "
                "values ('3', 20000, '2020-01-01', '05:00')");
        Execute("insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA, EJEC_DIA_LABORAL, EJEC_CADA_MINUTOS, "
                "EJEC_HORA_DESDE, EJEC_HORA_HASTA) values ('3', 10000, 'S', 90, '08:00', '12:00')");
        Execute("update XJ4_NUMERACION_CONTADOR set NUMERO = 3 where TABLA = 'SS_PLAN_CAB'");
    }

    TFormSSPlan* AbrirPlan() {
        auto* form = Abrir<TFormSSPlan>("TFormSSPlan", "");
        if (form == nullptr) return nullptr;
        // Several records open in the list view, where the lines wait: the
        // record view shows them.
        QApplication::processEvents();
        form->SetModoLista(false);
        QTest::qWait(500);
        return form;
    }

    static void IrA(TFormSSPlan& form, const std::string& codigo) {
        form.Cab.First();
        while (!form.Cab.Eof() && form.Cab.FieldByName("CODIGO").AsString() != codigo) form.Cab.Next();
        QTest::qWait(500);
    }

    static std::vector<QDateTime> Fechas(TFormSSPlan& form) {
        std::vector<QDateTime> fechas;
        DataSet& dataSet = form.LinProxFechas;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            const TDateTime value = dataSet.FieldByName("FECHA_EJEC").AsDateTime();
            fechas.push_back(QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(value)),
                                       QTime(0, 0).addSecs(static_cast<int>((value - static_cast<qint64>(value)) * 86400 + 0.5))));
        }
        return fechas;
    }

    static void MostrarFechas(TFormSSPlan& form) { form.PCLin->SetActivePage(form.TSLinProxFechas); }
};

TEST_F(FormSSPlanTest, SchedulesInCodeOrderAndRulesInLineOrder) {
    TFormSSPlan* form = AbrirPlan();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
    IrA(*form, "3");
    EXPECT_EQ(Columna(form->Lin, "NRO_LINEA"), (std::vector<std::string>{"10000", "20000"}));
}

TEST_F(FormSSPlanTest, ANewScheduleGetsItsCodeAndKeepsItsName) {
    TFormSSPlan* form = AbrirPlan();
    ASSERT_NE(form, nullptr);
    form->Cab.Insert();
    form->Cab.FieldByName("NOMBRE").SetAsString("Cada trimestre");
    form->Cab.FieldByName("AUTOGENERADO").Clear();
    form->Cab.FieldByName("EJEC_SIEMPRE").SetAsString("S");
    form->Cab.Post();
    EXPECT_EQ(Rows("select CODIGO, NOMBRE, AUTOGENERADO, EJEC_SIEMPRE from SS_PLAN_CAB where CODIGO = '4'"),
              (std::vector<Row>{{"4", "Cada trimestre", "N", "S"}}));
    // A new rule is posted at once, with its line number, then filled in.
    QTest::qWait(500);
    form->Lin.Insert();
    EXPECT_EQ(form->Lin.State(), DataSetState::Browse);
    EXPECT_EQ(form->Lin.FieldByName("COD_PLAN").AsString(), "4");
    form->Lin.Edit();
    form->Lin.FieldByName("EJEC_DIA_DE_MES").SetAsInteger(1);
    form->Lin.FieldByName("EJEC_HORA_DESDE").SetAsString("06:00");
    form->Lin.Post();
    EXPECT_EQ(Rows("select EJEC_DIA_DE_MES, EJEC_HORA_DESDE from SS_PLAN_LIN where COD_PLAN = '4'"),
              (std::vector<Row>{{"1", "06:00:00"}}));
}

TEST_F(FormSSPlanTest, NextDatesOfTheDemoPlanFromNow) {
    TFormSSPlan* form = AbrirPlan();
    ASSERT_NE(form, nullptr);
    // Schedule 1 runs on Mondays at 07:30; no last run: from now.
    const QDateTime ahora = QDateTime::currentDateTime();
    MostrarFechas(*form);
    ASSERT_TRUE(form->LinProxFechas.Active());
    std::vector<QDateTime> esperadas;
    for (QDate dia = ahora.date(); esperadas.size() < 6; dia = dia.addDays(1)) {
        const QDateTime cuando(dia, QTime(7, 30));
        if (dia.dayOfWeek() == Qt::Monday && cuando > ahora) esperadas.push_back(cuando);
    }
    EXPECT_EQ(Fechas(*form), esperadas);
    // Spanish titles, and each date with its time shown whole.
    const QAbstractItemModel& modelo = form->GridLinProxFechas->Model();
    std::vector<std::string> titulos;
    for (int column = 0; column < modelo.columnCount(); ++column)
        titulos.push_back(modelo.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(titulos, (std::vector<std::string>{"Fecha de ejecución", "Regla"}));
    const QString fecha = modelo.data(modelo.index(0, 0), Qt::DisplayRole).toString();
    EXPECT_GT(form->GridLinProxFechas->columnWidth(0), form->GridLinProxFechas->fontMetrics().horizontalAdvance(fecha));
    Mostrar(form);
    GrabShot(form, "proximas");
}

TEST_F(FormSSPlanTest, WorkingDaysEveryNinetyMinutes) {
    TFormSSPlan* form = AbrirPlan();
    ASSERT_NE(form, nullptr);
    IrA(*form, "3");
    // Set while the page is closed, the date waits for it.
    form->SetFechaUltEjec(EncodeDate(2026, 12, 24) + EncodeTime(11, 30, 0, 0));
    EXPECT_FALSE(form->LinProxFechas.Active());
    MostrarFechas(*form);
    // Christmas (a holiday in NAC) and the weekend are skipped.
    const auto en = [](int day, int hour, int minute) { return QDateTime(QDate(2026, 12, day), QTime(hour, minute)); };
    EXPECT_EQ(Fechas(*form), (std::vector<QDateTime>{en(28, 8, 0), en(28, 9, 30), en(28, 11, 0), en(29, 8, 0),
                                                     en(29, 9, 30), en(29, 11, 0)}));
    // Set while open, the page asks again.
    form->SetFechaUltEjec(EncodeDate(2026, 12, 28) + EncodeTime(9, 0, 0, 0));
    ASSERT_TRUE(form->LinProxFechas.Active());
    EXPECT_EQ(Fechas(*form).front(), en(28, 9, 30));
    Mostrar(form);
    GrabShot(form, "laborables");

    // Posting a rule closes the page and shows the rules.
    form->Lin.Edit();
    form->Lin.FieldByName("EJEC_CADA_MINUTOS").SetAsInteger(60);
    form->Lin.Post();
    EXPECT_EQ(form->PCLin->ActivePage(), form->TSLinGeneral);
    EXPECT_FALSE(form->LinProxFechas.Active());
    // So does posting the schedule.
    MostrarFechas(*form);
    ASSERT_TRUE(form->LinProxFechas.Active());
    form->Cab.Edit();
    form->Cab.FieldByName("NOMBRE").SetAsString("Días laborables");
    form->Cab.Post();
    EXPECT_EQ(form->PCLin->ActivePage(), form->TSLinGeneral);
    EXPECT_FALSE(form->LinProxFechas.Active());
    // And going to another schedule, which forgets the last run too.
    MostrarFechas(*form);
    form->Cab.Prior();
    EXPECT_EQ(form->PCLin->ActivePage(), form->TSLinGeneral);
    EXPECT_FALSE(form->LinProxFechas.Active());
    EXPECT_EQ(form->FechaUltEjec(), 0);
}

TEST_F(FormSSPlanTest, WithoutAScheduleThePageOnlyCloses) {
    TFormSSPlan* form = AbrirPlan();
    ASSERT_NE(form, nullptr);
    form->DSCab.AddFiltro("CODIGO", "=nada");
    ASSERT_TRUE(form->Cab.IsEmpty());
    MostrarFechas(*form);
    EXPECT_FALSE(form->LinProxFechas.Active());
    EXPECT_EQ(form->PCLin->ActivePage(), form->TSLinGeneral);
}

TEST_F(FormSSPlanTest, EveryPageShown) {
    TFormSSPlan* form = AbrirPlan();
    ASSERT_NE(form, nullptr);
    IrA(*form, "3");
    Mostrar(form);
    for (QWidget* page : {form->TSCabGeneral, form->TSCabDescripcion}) {
        form->PCCab->SetActivePage(page);
        GrabShot(form, page->objectName());
    }
}

}  // namespace
}  // namespace zor::test
