// The recipient-list form on the demo company's database: the recipients'
// page follows the list's kind, a sort or filter of a dynamic list becomes
// its statement, confirming records the fields (or refuses), unconfirming
// names the batches it unconfirms and opens exactly those, and a new list
// keeps what was typed before its first post.

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "framework/controls/zordbmemo.h"
#include "framework/grid/zordbgrid.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/unitformlistadest.h"
#include "reportdist/unitformlote.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class FormListaDestTest : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        // The real forms: the list's, and the batches' it opens.
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        factory.Register<TFormListaDest>(
            "TFormListaDest", {"TFormListaDest", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormLote>("TFormLote",
                                    {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }

    // Batches whose codes share a beginning: 0001 and A,B use the dynamic
    // list 2, 00012 only the static list 1; all three confirmed.
    void PrepararBase() override {
        for (const char* codigo : {"0001", "00012", "A,B"})
            Execute(std::string("insert into SS_LOTE (CODIGO, NOMBRE) values ('") + codigo + "', 'Lote " + codigo +
                    "')");
        Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE, TIPO_TAREA, COD_LISTA_DEST) "
                "values ('0001', 10000, 'Aviso', 'EMAIL', '2')");
        Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE, TIPO_TAREA, COD_LISTA_DEST) "
                "values ('A,B', 10000, 'Aviso', 'EMAIL', '2')");
        Execute("insert into SS_TAREA (COD_LOTE, NRO_LINEA, NOMBRE, TIPO_TAREA, COD_LISTA_DEST) "
                "values ('00012', 10000, 'Aviso', 'EMAIL', '1')");
        Execute("update SS_LOTE set CONFIRMADO = 'S' where CODIGO in ('0001', '00012', 'A,B')");
    }

    TFormListaDest* AbrirLista() {
        auto* form = Abrir<TFormListaDest>("TFormListaDest", "");
        if (form == nullptr) return nullptr;
        // Several records open in the list view, where the lines wait: the
        // record view shows them.
        QApplication::processEvents();
        form->SetModoLista(false);
        QTest::qWait(500);
        return form;
    }

    // Goes to the list and lets its lines follow.
    static void IrA(TFormListaDest& form, const std::string& codigo) {
        form.Cab.First();
        while (!form.Cab.Eof() && form.Cab.FieldByName("CODIGO").AsString() != codigo) form.Cab.Next();
        QTest::qWait(500);
    }

    // The batches the batch window opened by the list shows, once its
    // header is open.
    static std::vector<std::string> LotesDeLaVentana() {
        auto* lotes = dynamic_cast<TFormLote*>(widgets::FormRegistry::Instance().FindByName("FormLote"));
        if (lotes == nullptr) return {"(no window)"};
        if (!QTest::qWaitFor([&] { return lotes->Cab.Active(); }, 5000)) return {"(not open)"};
        return Columna(lotes->Cab, "CODIGO");
    }

    std::vector<std::string> Valores(const std::string& sql) {
        std::vector<std::string> values;
        for (const Row& row : Rows(sql)) values.push_back(row.front());
        return values;
    }
};

TEST_F(FormListaDestTest, TheRecipientsFollowTheKindOfList) {
    TFormListaDest* form = AbrirLista();
    ASSERT_NE(form, nullptr);
    // List 1 is static: its rows, the statement not editable.
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "1");
    EXPECT_EQ(form->DSLinDinEstat.GetDataSet(), &form->LinEstatica);
    EXPECT_EQ(form->GridLinGeneral->GetDataSource(), &form->DSLinDinEstat);
    EXPECT_EQ(Columna(form->LinEstatica, "COD_TERCERO"), (std::vector<std::string>{"430001", "430002"}));
    EXPECT_FALSE(form->LinEstatica.FieldByName("ID").Visible);
    EXPECT_TRUE(form->MemoSELECT_SQL->ReadOnly());
    EXPECT_FALSE(form->LinDinamica.Active());

    // Each kind's button on a static list stores its statement; the static
    // rows stay.
    Mostrar(form);
    form->PCCab->SetActivePage(form->TSCabSel);
    const struct {
        QPushButton* boton;
        const char* sentencia;
    } botones[] = {
        {form->BtnClientes, "SELECT * FROM TERCERO WHERE TIPO = 'CL'"},
        {form->BtnTerceros, "SELECT * FROM TERCERO"},
        {form->BtnProveedores, "SELECT * FROM TERCERO WHERE TIPO = 'PR'"},
    };
    for (const auto& b : botones) {
        QTest::mouseClick(b.boton, Qt::LeftButton);
        EXPECT_EQ(Value("select SELECT_SQL from SS_LISTA_DEST where CODIGO = '1'"), b.sentencia)
            << b.boton->text().toStdString();
    }
    EXPECT_EQ(form->DSLinDinEstat.GetDataSet(), &form->LinEstatica);
    EXPECT_FALSE(form->LinDinamica.Active());
    GrabShot(form, "estatica");

    // List 2 is dynamic: the rows of its statement, which can be edited.
    int aperturas = 0;
    form->LinDinamica.BeforeOpen = [&](DataSet&) { ++aperturas; };
    IrA(*form, "2");
    EXPECT_EQ(form->DSLinDinEstat.GetDataSet(), &form->LinDinamica);
    EXPECT_FALSE(form->MemoSELECT_SQL->ReadOnly());
    EXPECT_EQ(Columna(form->LinDinamica, "CODIGO"), (std::vector<std::string>{"430001", "430002", "430003"}));
    EXPECT_EQ(aperturas, 1);
    // The grid switched with its source: the statement's columns and rows.
    const QAbstractItemModel* modelo = form->GridLinGeneral->model();
    ASSERT_NE(modelo, nullptr);
    EXPECT_EQ(modelo->rowCount(), 3);
    ASSERT_EQ(modelo->columnCount(), 3);
    EXPECT_EQ(modelo->index(2, 1).data().toString(), QStringLiteral("Frutas Peñíscola"));
    GrabShot(form, "dinamica");

    // Opened again only when the trimmed text changes.
    form->Cab.Edit();
    form->Cab.FieldByName("SELECT_SQL")
        .SetAsString("\r\n  select CODIGO, RAZON_SOCIAL, CORREO_E from TERCERO where TIPO = 'CL'\t\r\n");
    form->Cab.Post();
    form->AbrirDataSetsNivel(1, false);
    EXPECT_EQ(aperturas, 1);
    QTest::mouseClick(form->BtnTerceros, Qt::LeftButton);
    EXPECT_EQ(aperturas, 2);
    EXPECT_EQ(form->LinDinamica.RowCount(), 4);

    // A header post that makes the list static binds the static rows.
    form->Cab.Edit();
    form->Cab.FieldByName("ESTATICA").SetAsString("S");
    form->Cab.Post();
    EXPECT_EQ(form->DSLinDinEstat.GetDataSet(), &form->LinEstatica);
    EXPECT_FALSE(form->LinDinamica.Active());
    EXPECT_TRUE(form->MemoSELECT_SQL->ReadOnly());
    EXPECT_EQ(form->GridLinGeneral->model()->rowCount(), form->LinEstatica.RowCount());
}

TEST_F(FormListaDestTest, SortingOrFilteringTheRecipientsRewritesTheList) {
    TFormListaDest* form = AbrirLista();
    ASSERT_NE(form, nullptr);
    IrA(*form, "2");
    ASSERT_TRUE(form->LinDinamica.Active());
    int aperturas = 0;
    form->LinDinamica.BeforeOpen = [&](DataSet&) { ++aperturas; };
    form->DSLinDinEstat.SetOrden("RAZON_SOCIAL", false);
    EXPECT_EQ(Columna(form->LinDinamica, "CODIGO"), (std::vector<std::string>{"430003", "430001", "430002"}));
    EXPECT_EQ(Value("select SELECT_SQL from SS_LISTA_DEST where CODIGO = '2'"),
              "select CODIGO, RAZON_SOCIAL, CORREO_E from TERCERO where TIPO = 'CL' ORDER BY RAZON_SOCIAL DESC");
    form->DSLinDinEstat.AddFiltro("CORREO_E", "pedidos");
    EXPECT_EQ(Columna(form->LinDinamica, "CODIGO"), (std::vector<std::string>{"430002"}));
    EXPECT_EQ(Value("select SELECT_SQL from SS_LISTA_DEST where CODIGO = '2'"),
              "select CODIGO, RAZON_SOCIAL, CORREO_E from TERCERO WHERE (TIPO = 'CL') AND (((CORREO_E LIKE "
              "'pedidos%'))) ORDER BY RAZON_SOCIAL DESC");
    // The statement written back is the one the query runs: not opened
    // again for it.
    EXPECT_EQ(aperturas, 2);
    EXPECT_EQ(form->Cab.FieldByName("SELECT_SQL").AsString(),
              Value("select SELECT_SQL from SS_LISTA_DEST where CODIGO = '2'"));

    // Without a current list the query has no list to write to.
    form->DSCab.AddFiltro("CODIGO", "=nada");
    ASSERT_TRUE(form->Cab.IsEmpty());
    form->LinDinamica.Close();
    try {
        form->LinDinamica.Open();
        ADD_FAILURE() << "opened without a list";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), kListaSinCabecera);
    }
}

TEST_F(FormListaDestTest, ConfirmingRecordsTheFieldsOrRefuses) {
    TFormListaDest* form = AbrirLista();
    ASSERT_NE(form, nullptr);
    // A new list: its code from the series, its name typed before the first
    // post kept.
    form->Cab.Insert();
    EXPECT_EQ(form->Cab.FieldByName("ESTATICA").AsString(), "S");
    form->Cab.FieldByName("NOMBRE").SetAsString("Correos de clientes");
    form->Cab.FieldByName("ESTATICA").SetAsString("N");
    form->Cab.FieldByName("SELECT_SQL").SetAsString("select CORREO_E, RAZON_SOCIAL, CODIGO from TERCERO");
    form->Cab.Post();
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "3");
    EXPECT_EQ(Rows("select NOMBRE, ESTATICA, CONFIRMADO from SS_LISTA_DEST where CODIGO = '3'"),
              (std::vector<Row>{{"Correos de clientes", "N", "N"}}));
    EXPECT_EQ(form->DSLinDinEstat.GetDataSet(), &form->LinDinamica);
    form->LinDinamica.FieldByName("RAZON_SOCIAL").SetDisplayLabel("Razón social");

    // A field left from an earlier definition of the list: the closing
    // call drops what this confirmation did not record.
    Execute("insert into SS_LISTA_DEST_CAMPOS (COD_LISTA, NOMBRE_CAMPO_DSET, ETIQUETA) values ('3', 'ANTIGUO', 'x')");
    // F11: the fields in the statement's order with their labels, then
    // the closing call and the list confirmed.
    Mostrar(form);
    prompter_.Queue(true);
    QTest::keyClick(form, Qt::Key_F11);
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgSiNo: ¿Confirmar la lista?"});
    EXPECT_EQ(Rows("select NOMBRE_CAMPO_DSET, ETIQUETA from SS_LISTA_DEST_CAMPOS where COD_LISTA = '3' "
                   "order by RDB$DB_KEY"),
              (std::vector<Row>{{"CORREO_E", form->LinDinamica.FieldByName("CORREO_E").DisplayLabel()},
                                {"RAZON_SOCIAL", "Razón social"},
                                {"CODIGO", form->LinDinamica.FieldByName("CODIGO").DisplayLabel()}}));
    EXPECT_EQ(Value("select CONFIRMADO from SS_LISTA_DEST where CODIGO = '3'"), "S");
    EXPECT_EQ(Columna(form->Lin, "NOMBRE_CAMPO_DSET"), (std::vector<std::string>{"CODIGO", "CORREO_E", "RAZON_SOCIAL"}));
    form->PCLin->SetActivePage(form->TSLinCampos);
    GrabShot(form, "campos");
    form->PCLin->SetActivePage(form->TSLinGeneral);

    // A statement that cannot be opened: refused, nothing recorded or
    // dropped, the list left unconfirmed.
    prompter_.Queue(true);
    QTest::keyClick(form, Qt::Key_F11);
    EXPECT_EQ(Value("select CONFIRMADO from SS_LISTA_DEST where CODIGO = '3'"), "N");
    form->Cab.Edit();
    form->Cab.FieldByName("SELECT_SQL").Clear();
    form->Cab.Post();
    EXPECT_FALSE(form->LinDinamica.Active());
    prompter_.Queue(true);
    try {
        form->Confirmar1Click();
        ADD_FAILURE() << "confirmed without a query";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), kListaSinConsulta);
    }
    EXPECT_EQ(Value("select CONFIRMADO from SS_LISTA_DEST where CODIGO = '3'"), "N");
    EXPECT_EQ(Value("select count(*) from SS_LISTA_DEST_CAMPOS where COD_LISTA = '3'"), "3");

    // A procedure that fails leaves the list unconfirmed, with no field of
    // the failed recording.
    Execute("CREATE OR ALTER PROCEDURE SS_INS_LISTA_DEST_CAMPOS (COD_LISTA VARCHAR(20), NOMBRE_CAMPO VARCHAR(63), "
            "ETIQUETA VARCHAR(100), CERRAR CHAR(1)) AS BEGIN "
            "IF (CERRAR = 'S') THEN INSERT INTO SS_LISTA_DEST_CAMPOS (COD_LISTA, NOMBRE_CAMPO_DSET) "
            "VALUES (:COD_LISTA, NULL); "
            "ELSE INSERT INTO SS_LISTA_DEST_CAMPOS (COD_LISTA, NOMBRE_CAMPO_DSET, ETIQUETA) "
            "VALUES (:COD_LISTA, :NOMBRE_CAMPO, :ETIQUETA); END");
    IrA(*form, "1");
    Execute("delete from SS_LISTA_DEST_CAMPOS where COD_LISTA = '1'");
    Execute("update SS_LISTA_DEST set CONFIRMADO = 'N' where CODIGO = '1'");
    form->Cab.Refresh();
    prompter_.Queue(true);
    EXPECT_THROW(form->Confirmar1Click(), std::exception);
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select CONFIRMADO from SS_LISTA_DEST where CODIGO = '1'"), "N");
    EXPECT_EQ(Value("select count(*) from SS_LISTA_DEST_CAMPOS where COD_LISTA = '1'"), "0");
}

TEST_F(FormListaDestTest, UnconfirmingOpensExactlyTheBatchesItUnconfirms) {
    TFormListaDest* form = AbrirLista();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    // List 1 is used by the confirmed batch 00012 only: its batch form
    // shows that one, and not 0001, a code 00012 begins with.
    prompter_.Queue(true);
    QTest::keyClick(form, Qt::Key_F11);
    EXPECT_EQ(prompter_.Asked, (std::vector<std::string>{
                                   "MsgSiNo: Al desconfirmar la lista se desconfirmarán automáticamente los "
                                   "siguientes lotes:\r\n00012-Lote 00012\r\n¿Quiere seguir?",
                                   "MsgInfo: Lista desconfirmada - se va a abrir una ventana con los lotes "
                                   "desconfirmados, para que los pueda confirmar más adelante."}));
    EXPECT_EQ(LotesDeLaVentana(), std::vector<std::string>{"00012"});
    delete widgets::FormRegistry::Instance().FindByName("FormLote");
    prompter_.Asked.clear();

    // Confirmed again, no batch is left to unconfirm: only the question,
    // and no window.
    prompter_.Queue(true);
    form->Confirmar1Click();
    prompter_.Asked.clear();
    prompter_.Queue(true);
    form->Confirmar1Click();
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgSiNo: ¿Desconfirmar la lista?"});
    EXPECT_EQ(widgets::FormRegistry::Instance().FindByName("FormLote"), nullptr);
    EXPECT_EQ(Value("select CONFIRMADO from SS_LISTA_DEST where CODIGO = '1'"), "N");

    // List 2 is used by 0001, 3 and A,B; "No" changes nothing.
    Execute("update SS_LOTE set CONFIRMADO = 'S' where CODIGO = '00012'");
    IrA(*form, "2");
    prompter_.Asked.clear();
    prompter_.Queue(false);
    form->Confirmar1Click();
    const std::string pregunta =
        "MsgSiNo: Al desconfirmar la lista se desconfirmarán automáticamente los siguientes lotes:\r\n"
        "0001-Lote 0001\r\n3-Recordatorio de facturas\r\nA,B-Lote A,B\r\n¿Quiere seguir?";
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{pregunta});
    EXPECT_EQ(Value("select CONFIRMADO from SS_LISTA_DEST where CODIGO = '2'"), "S");
    EXPECT_EQ(widgets::FormRegistry::Instance().FindByName("FormLote"), nullptr);

    // "Si": the database unconfirms the three, and the batch form shows
    // exactly those: not 00012, and "A,B" whole although "," separates
    // values in a filter.
    Mostrar(form);
    prompter_.Queue(true);
    QTest::keyClick(form, Qt::Key_F11);
    EXPECT_EQ(Valores("select CODIGO from SS_LOTE where CONFIRMADO = 'S' order by CODIGO"),
              std::vector<std::string>{"00012"});
    EXPECT_EQ(LotesDeLaVentana(), (std::vector<std::string>{"0001", "3", "A,B"}));
    auto* lotes = dynamic_cast<TFormLote*>(widgets::FormRegistry::Instance().FindByName("FormLote"));
    ASSERT_NE(lotes, nullptr);
    EXPECT_EQ(lotes->parentWidget(), ventana_.data());
    EXPECT_EQ(Columna(lotes->Cab, "CONFIRMADO"), (std::vector<std::string>{"N", "N", "N"}));
    Mostrar(lotes);
    GrabShot(lotes, "lotes");
}

TEST_F(FormListaDestTest, TheAffectedBatchesAreReadInTheFormsTransaction) {
    TFormListaDest* form = AbrirLista();
    ASSERT_NE(form, nullptr);
    // The form's own transaction has unconfirmed 00012, not yet committed:
    // the question must not name it.
    FbStatement cambio(form->IBT().DefaultDatabase(), &form->IBT());
    cambio.SetSQL("update SS_LOTE set CONFIRMADO = 'N' where CODIGO = '00012'");
    cambio.ExecQuery();
    prompter_.Queue(false);
    form->Confirmar1Click();
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgSiNo: ¿Desconfirmar la lista?"});
    form->IBT().RollbackRetaining();
}

TEST_F(FormListaDestTest, StaticRecipientsAreKeptAndChanged) {
    TFormListaDest* form = AbrirLista();
    ASSERT_NE(form, nullptr);
    form->LinEstatica.Insert();
    form->LinEstatica.FieldByName("RAZON_SOCIAL").SetAsString("Frutas Peñíscola");
    form->LinEstatica.FieldByName("CORREO_E").SetAsString("admin@peniscola.example");
    form->LinEstatica.Post();
    form->LinEstatica.Edit();
    form->LinEstatica.FieldByName("CORREO_E").SetAsString("compras@peniscola.example");
    form->LinEstatica.Post();
    EXPECT_EQ(form->LinEstatica.FieldByName("COD_LISTA").AsString(), "1");
    EXPECT_EQ(Rows("select RAZON_SOCIAL, CORREO_E from SS_LISTA_DEST_LIN where COD_LISTA = '1' order by ID"),
              (std::vector<Row>{{"Comercial Ibérica, S.A.", "compras@iberica.example"},
                                {"Almacenes del Norte, S.L.", "pedidos@norte.example"},
                                {"Frutas Peñíscola", "compras@peniscola.example"}}));
    // Every page of the header, for a person to look at.
    Mostrar(form);
    for (QWidget* page : {form->TSCabGeneral, form->TSCabSel, form->TSCabAct, form->TSCabDescripcion}) {
        form->PCCab->SetActivePage(page);
        GrabShot(form, page->objectName());
    }
}

}  // namespace
}  // namespace zor::test
