// The SQL query tool on the demo company's database, opened from the main
// window's tools menu: each kind of text typed into the memo opens the grid
// form or the query/report form with its parameter text, or executes the
// statement after asking; a statement with quoted names reaches the form
// whole.

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/controls/zorbuttons.h"
#include "framework/forms/unitformconsulta.h"
#include "framework/forms/unitformconsultasql.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Each test types a text into the tool's memo, presses Aceptar and judges the outcome from
// outside, by comparing the registered forms before and after. A new form is identified by its
// class and parameter text, and an executed statement by the question recorded in prompter_ and by
// the rows left in T_CONSULTA. That table starts with two rows, and the procedures that insert
// into it make an execution visible in the count. Answers must be queued before the click, because
// the question comes up during it.
class FormConsultaSQL : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FrameworkKeyFilter::Install();
        RegistrarFormConsultaSQL();
    }
    void PrepararBase() override {
        // The quotes make Nombre case sensitive in Firebird, so any statement that loses them on
        // its way to the form fails to find the column.
        Execute("create table T_CONSULTA (\"Nombre\" varchar(20), A integer)");
        Execute("insert into T_CONSULTA (\"Nombre\", A) values ('Ana', 1)");
        Execute("insert into T_CONSULTA (\"Nombre\", A) values ('Luis', 2)");
        Execute("create view V_CONSULTA as select \"Nombre\" from T_CONSULTA");
        // The three procedures cover the shapes the tool must tell apart: neither parameters nor
        // fields, which is executed; a parameter, which has to be asked for; and output fields,
        // which are shown as rows.
        Execute("create procedure P_SIN_NADA as begin insert into T_CONSULTA (\"Nombre\", A) values ('Proc', 0); end");
        Execute("create procedure P_CON_PARAM (X integer) as begin insert into T_CONSULTA (A) values (:X); end");
        Execute("create procedure P_CAMPOS returns (N varchar(20)) as "
                "begin for select \"Nombre\" from T_CONSULTA into :N do suspend; end");
    }

    // The tool, opened through the main window's menu item.
    TFormConsultaSQL* Herramienta() {
        QAction* item = ventana_->findChild<QAction*>("Consultas");
        if (item == nullptr || !ventana_->EjecutarMenu(item)) return nullptr;
        return dynamic_cast<TFormConsultaSQL*>(widgets::FormRegistry::Instance().FindByName("FormConsultaSQL"));
    }

    // A snapshot of the registered forms. Taken before and after an action, the difference gives
    // the forms that the action opened.
    static std::set<QWidget*> Abiertas() {
        const auto forms = widgets::FormRegistry::Instance().Forms();
        return {forms.begin(), forms.end()};
    }
};

TEST_F(FormConsultaSQL, EachKindOfTextOpensItsFormOrExecutesAfterTheQuestion) {
    TFormConsultaSQL* tool = Herramienta();
    ASSERT_NE(tool, nullptr);
    Mostrar(tool);
    EXPECT_EQ(tool->windowTitle().toStdString().find("Consultas SQL") != std::string::npos, true)
        << tool->windowTitle().toStdString();

    struct Case {
        const char* what;
        std::string texto;
        const char* clase;     // the form opened; null: a statement executed
        std::string params;    // its parameter text (a prefix for "SQL=" of a procedure)
        std::vector<bool> respuestas;  // to "¿Quiere ejecutar la instrucción?"
        const char* cuenta;    // T_CONSULTA's rows afterwards
    };
    // Most texts get this ending. The prefixes t: and g: choose the form explicitly and do without
    // MOSTRAR_TODO.
    const std::string grid = ";TIPO_FORM=REJILLA;MOSTRAR_TODO=S";
    // The order matters, because all cases share one table: the count stays at 2 until P_SIN_NADA
    // is executed, first by statement and then by name, giving 3 and 4. A statement travels
    // between quotes with its inner quotes doubled, so "Nombre" becomes ""Nombre"" inside
    // SQL="...".
    const Case cases[] = {
        {"a table", "SS_LOTE", "TFormCabLinDet", "NOMBRE_TABLA=SS_LOTE" + grid, {}, "2"},
        {"a view", "V_CONSULTA", "TFormCabLinDet", "NOMBRE_TABLA=V_CONSULTA" + grid, {}, "2"},
        {"t: a grid", "t:SS_LOTE", "TFormCabLinDet", "NOMBRE_TABLA=SS_LOTE;TIPO_FORM=REJILLA", {}, "2"},
        {"g: the query form", "g:SS_LOTE", "TFormConsulta", "NOMBRE_TABLA=SS_LOTE", {}, "2"},
        {"the blank after the prefix stays", "G: SS_LOTE", "TFormConsulta", "NOMBRE_TABLA= SS_LOTE", {}, "2"},
        {"a select with a parameter", "select * from SS_LOTE where CODIGO = :C", "TFormConsulta",
         "SQL=\"select * from SS_LOTE where CODIGO = :C\"" + grid, {}, "2"},
        {"a select without", "select * from SS_LOTE", "TFormCabLinDet", "SQL=\"select * from SS_LOTE\"" + grid, {}, "2"},
        {"a line break is a blank", "select\n*\nfrom SS_LOTE", "TFormCabLinDet",
         "SQL=\"select\n*\nfrom SS_LOTE\"" + grid, {}, "2"},
        {"a quoted name", "select \"Nombre\" from T_CONSULTA", "TFormCabLinDet",
         "SQL=\"select \"\"Nombre\"\" from T_CONSULTA\"" + grid, {}, "2"},
        {"a procedure with fields", "P_CAMPOS", "TFormCabLinDet", "NOMBRE_TABLA=P_CAMPOS;MOSTRAR_TODO=S", {}, "2"},
        {"a procedure with parameters", "P_CON_PARAM", "TFormConsulta", "SQL=", {}, "2"},
        {"execute with parameters", "execute procedure P_CON_PARAM :X", "TFormConsulta",
         "SQL=\"execute procedure P_CON_PARAM :X\"" + grid, {}, "2"},
        {"an update answered no", "update T_CONSULTA set A = 5", nullptr, "", {false}, "2"},
        {"an update answered yes", "update T_CONSULTA set A = 5 where A = 1", nullptr, "", {true}, "2"},
        {"execute without parameters", "execute procedure P_SIN_NADA", nullptr, "", {true}, "3"},
        {"a procedure without fields or parameters", "P_SIN_NADA", nullptr, "", {true}, "4"},
    };
    for (const Case& c : cases) {
        const std::set<QWidget*> antes = Abiertas();
        for (bool respuesta : c.respuestas) prompter_.Queue(respuesta);
        // The number of questions so far is kept because Asked grows over the whole loop; only the
        // difference belongs to this case.
        const std::size_t preguntas = prompter_.Asked.size();
        tool->MemoSql->setPlainText(QString::fromStdString(c.texto));
        QTest::mouseClick(tool->BtnAceptar, Qt::LeftButton);
        // An answer left in the queue would mean that the question was not asked, and it would
        // also be taken by a later case.
        EXPECT_EQ(prompter_.Pending(), 0U) << c.what;
        std::vector<QWidget*> nuevas;
        for (QWidget* form : Abiertas())
            if (antes.count(form) == 0) nuevas.push_back(form);
        if (c.clase != nullptr) {
            ASSERT_EQ(nuevas.size(), 1U) << c.what;
            EXPECT_EQ(widgets::FormFactory::ClassNameOf(nuevas.front()), c.clase) << c.what;
            // The query form is a TFormCabLinDet too, so one cast serves both expected classes and
            // gives access to Code().
            auto* form = dynamic_cast<TFormCabLinDet*>(nuevas.front());
            ASSERT_NE(form, nullptr) << c.what;
            // Only as many characters as expected are compared, so a longer parameter text still
            // passes.
            EXPECT_EQ(form->Code().substr(0, c.params.size()), c.params) << c.what;
            // True only for the bare "SQL=" of P_CON_PARAM, four characters long. The generated
            // statement is not spelled out there, but something must follow the prefix.
            if (c.params.size() < 5) {
                EXPECT_GT(form->Code().size(), c.params.size()) << c.what;
            }
            EXPECT_EQ(prompter_.Asked.size(), preguntas) << c.what << ": " << prompter_.Asked.back();
            // The opened form is removed before the next case, while the tool stays open and is
            // used again.
            delete form;
        } else {
            EXPECT_TRUE(nuevas.empty()) << c.what;
            ASSERT_EQ(prompter_.Asked.size(), preguntas + 1) << c.what;
            EXPECT_EQ(prompter_.Asked.back(), std::string("MsgSiNo: ") + kConsultaSQLEjecutar) << c.what;
        }
        EXPECT_EQ(Value("select count(*) from T_CONSULTA"), c.cuenta) << c.what;
    }
    // What the two updates left, seen from another connection: only the
    // one answered yes.
    EXPECT_EQ(Rows("select A from T_CONSULTA where \"Nombre\" = 'Ana'"), (std::vector<Row>{{"5"}}));
    EXPECT_EQ(Rows("select A from T_CONSULTA where \"Nombre\" = 'Luis'"), (std::vector<Row>{{"2"}}));
}

TEST_F(FormConsultaSQL, AnUnknownWordIsReported) {
    TFormConsultaSQL* tool = Herramienta();
    ASSERT_NE(tool, nullptr);
    Mostrar(tool);
    QTest::mouseClick(tool->MemoSql->viewport(), Qt::LeftButton);
    QTest::keyClicks(tool->MemoSql, "NADA_DE_NADA");
    GrabShot(tool);
    // Taken after the tool is open, so that the tool is in both snapshots and equal sets mean that
    // no form was opened for the unknown word.
    const std::set<QWidget*> antes = Abiertas();
    QTest::mouseClick(tool->BtnAceptar, Qt::LeftButton);
    ASSERT_FALSE(prompter_.Asked.empty());
    EXPECT_EQ(prompter_.Asked.back(), std::string("MsgError: ") + kConsultaSQLTipoDesconocido + "NADA_DE_NADA");
    EXPECT_EQ(Abiertas(), antes);
}

TEST_F(FormConsultaSQL, AStatementWithQuotedNamesOpensWhole) {
    TFormConsultaSQL* tool = Herramienta();
    ASSERT_NE(tool, nullptr);
    Mostrar(tool);
    // The semicolon inside 'x;y' is the same character that separates the items of a parameter
    // text. Unless the statement is quoted, it would be cut there and its second half read as
    // another item.
    tool->MemoSql->setPlainText("select \"Nombre\" from T_CONSULTA where \"Nombre\" <> 'x;y' order by 1");
    const std::set<QWidget*> antes = Abiertas();
    QTest::mouseClick(tool->BtnAceptar, Qt::LeftButton);
    TFormCabLinDet* form = nullptr;
    for (QWidget* abierta : Abiertas())
        if (antes.count(abierta) == 0) form = dynamic_cast<TFormCabLinDet*>(abierta);
    ASSERT_NE(form, nullptr) << (prompter_.Asked.empty() ? "" : prompter_.Asked.back());
    ASSERT_EQ(form->DataSetsGenerados().size(), 1U);
    DataSet& datos = *form->DataSetsGenerados().front();
    // The statement must come back exactly as typed, with the quotes doubled for the parameter
    // text made single again.
    EXPECT_EQ(form->DataSetsGenerados().front()->SelectSQL(),
              "select \"Nombre\" from T_CONSULTA where \"Nombre\" <> 'x;y' order by 1");
    ASSERT_TRUE(datos.Active());
    // Neither name equals 'x;y', so both rows remain, and the ordering by the first column puts
    // Ana ahead of Luis as the current record.
    EXPECT_EQ(datos.RecordCount(), 2);
    EXPECT_EQ(datos.FieldByName("Nombre").AsString(), "Ana");
    EXPECT_EQ(form->windowTitle().toStdString(), "Resultado de la consulta");
    Mostrar(form);
    EXPECT_GE(form->height(), tool->height()) << "the rows get the room the tool had";
    GrabShot(form);
}

}  // namespace
}  // namespace zor::test
