// The form root: its life cycle through AbrirForm, its parameters, its
// transaction rules on accept, cancel and close against a real database,
// and its deferred messages.

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/unitzorformbase.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/modal.h"
#include "tests/support/fbfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

std::vector<std::string> journal;

// Writes each phase it passes through into the journal.
class TFormDiario : public TZorFormBase {
public:
    explicit TFormDiario(QWidget* owner) : TZorFormBase(owner) {
        journal.push_back("constructor");
        setWindowTitle("Diario");
        resize(240, 120);
        auto* edit = new QLineEdit(this);
        edit->setObjectName("EdtNOMBRE");
        edit->setGeometry(10, 10, 200, 24);
    }
    void Loaded() override {
        journal.push_back("loaded");
        TZorFormBase::Loaded();
    }
    void FormCreate() override { journal.push_back("formcreate"); }
    void AfterConstruction() override {
        journal.push_back("afterconstruction");
        TZorFormBase::AfterConstruction();
    }
    void SetId(int32_t value) override {
        journal.push_back("setid " + std::to_string(value));
        TZorFormBase::SetId(value);
    }
    void SetCode(const std::string& text) override {
        journal.push_back("setcode " + text);
        TZorFormBase::SetCode(text);
    }
    void DoAbrirDatasets() override { journal.push_back("abrirdatasets"); }
    void DespuesDeCrear() override { journal.push_back("despuesdecrear"); }
    void ActivarControl(QWidget* control) override {
        journal.push_back("activar " + control->objectName().toStdString());
    }

protected:
    void showEvent(QShowEvent* event) override {
        journal.push_back("show");
        TZorFormBase::showEvent(event);
    }
};

class TFormSinDatasets : public TFormDiario {
public:
    explicit TFormSinDatasets(QWidget* owner) : TFormDiario(owner) { AbrirDatasets = false; }
};

void Register() {
    auto& factory = widgets::FormFactory::Instance();
    factory.Register<TFormDiario>("TFormDiario", {"TFormDiario", "TZorFormBase", "TForm"});
    factory.Register<TFormSinDatasets>("TFormSinDatasets", {"TFormSinDatasets", "TZorFormBase", "TForm"});
}

TEST(ZorFormBase, AbrirFormRunsThePhasesInOrderAndDespuesDeCrearFromTheQueue) {
    Register();
    journal.clear();
    QPointer<QWidget> form = AbrirForm(nullptr, "TFormDiario", 7, "A=1");
    EXPECT_EQ(journal, (std::vector<std::string>{"constructor", "loaded", "formcreate", "afterconstruction",
                                                 "abrirdatasets", "setid 7", "setcode A=1", "show"}));
    auto* framework = static_cast<TZorFormBase*>(form.data());
    EXPECT_FALSE(framework->Creado());
    QCoreApplication::processEvents();
    EXPECT_EQ(journal.back(), "despuesdecrear");
    EXPECT_TRUE(framework->Creado());
    EXPECT_EQ(framework->Id(), 7);
    GrabShot(form);

    // Without AbrirDatasets nothing opens, and DespuesDeCrear still runs.
    journal.clear();
    QPointer<QWidget> second = AbrirForm(nullptr, "TFormSinDatasets", 0, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, (std::vector<std::string>{"constructor", "loaded", "formcreate", "afterconstruction",
                                                 "show", "despuesdecrear"}));
    delete form;
    delete second;
}

TEST(ZorFormBase, ParametersAndNames) {
    Register();
    QPointer<QWidget> owner = AbrirForm(nullptr, "TFormDiario", 0, "");
    auto* form = static_cast<TZorFormBase*>(AbrirForm(owner, "TFormDiario", 0, "A='x;y';B=2"));
    EXPECT_EQ(form->Parametros().Values("A"), "x;y");
    EXPECT_EQ(form->Parametros().Values("B"), "2");
    // The same text again does not split anew: what the form added stays.
    form->Parametros().SetValue("C", "3");
    form->SetCode("A='x;y';B=2");
    EXPECT_EQ(form->Parametros().Values("C"), "3");
    form->SetCode("A=1");
    EXPECT_EQ(form->Parametros().Text(), "A=1\n");
    // The second form of a class under one owner is named with "_1".
    EXPECT_EQ(owner->objectName(), "FormDiario");
    EXPECT_EQ(form->objectName(), "FormDiario");
    QWidget* third = AbrirForm(owner, "TFormDiario", 0, "");
    EXPECT_EQ(third->objectName(), "FormDiario_1");
    EXPECT_EQ(static_cast<TZorFormBase*>(third)->Caller(), owner.data());
    delete owner;
}

TEST(ZorFormBase, AbrirFormOcultandoHidesTheOwnerUntilTheFormCloses) {
    Register();
    QPointer<QWidget> owner = AbrirForm(nullptr, "TFormDiario", 0, "");
    ASSERT_TRUE(owner->isVisible());
    QPointer<QWidget> form = AbrirFormOcultando(owner, "TFormDiario", 0, "");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(owner->isVisible());
    form->close();
    EXPECT_TRUE(owner->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
    delete owner;
}

// The deferred focus reaches a live control; one destroyed before delivery
// is dropped without being touched.
TEST(ZorFormBase, DeferredFocusOfADestroyedControlDoesNothing) {
    Register();
    QPointer<QWidget> form = AbrirForm(nullptr, "TFormDiario", 0, "");
    QCoreApplication::processEvents();  // after-creation
    auto* framework = static_cast<TZorFormBase*>(form.data());
    auto* live = form->findChild<QLineEdit*>("EdtNOMBRE");
    auto* doomed = new QLineEdit(form);
    doomed->setObjectName("EdtBORRADO");
    framework->EnfocarControlDiferido(doomed);
    framework->EnfocarControlDiferido(live);
    delete doomed;
    journal.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, std::vector<std::string>{"activar EdtNOMBRE"});
    delete form;
}

// A form over one table of a real database: its transaction and a dataset
// that can insert rows.
class TFormTabla : public TZorFormBase {
public:
    static inline FbDatabase* database = nullptr;
    static inline std::string select = "select ID, NOMBRE from T order by ID";

    explicit TFormTabla(QWidget* owner)
        : TZorFormBase(owner),
          transaction(Componente<FbTransaction>()),
          dataSet(Componente<FbDataSet>()),
          source(Componente<DataSource>()) {
        transaction.SetDefaultDatabase(database);
        transaction.Params().SetText("write\nread_committed\nrec_version\nnowait");
        dataSet.Name = "CAB";
        dataSet.SetDatabase(database);
        dataSet.SetTransaction(&transaction);
        dataSet.SetSelectSQL(select);
        dataSet.InsertSQL = "insert into T (ID, NOMBRE) values (:ID, :NOMBRE)";
        source.SetDataSet(&dataSet);
        SetIBTransaction(&transaction);
    }
    ~TFormTabla() override { journal.push_back("destroyed"); }
    void DoAbrirDatasets() override { dataSet.Open(); }

    void Append(int id, const std::string& nombre) {
        dataSet.Append();
        dataSet.FieldByName("ID").SetAsInteger(id);
        dataSet.FieldByName("NOMBRE").SetAsString(nombre);
    }

    FbTransaction& transaction;
    FbDataSet& dataSet;
    DataSource& source;
};

class ZorFormBaseData : public FbClientFixture {
protected:
    ZorFormBaseData() : FbClientFixture(FbAccess::Embedded) {}
    void SetUp() override {
        FbClientFixture::SetUp();
        Execute({"create table T (ID integer not null primary key, NOMBRE varchar(20))"});
        TFormTabla::database = &database_;
        TFormTabla::select = "select ID, NOMBRE from T order by ID";
        widgets::FormFactory::Instance().Register<TFormTabla>("TFormTabla", {"TFormTabla", "TZorFormBase", "TForm"});
    }
    // The rows another attachment sees.
    std::string Committed() {
        FbDatabase other;
        Configure(other);
        other.Open();
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&other);
        transaction.StartTransaction();
        FbStatement count(&other, &transaction);
        count.SetSQL("select list(NOMBRE, ',') from (select NOMBRE from T order by ID)");
        count.ExecQuery();
        const std::string rows = count.Fields(0).IsNull() ? "" : count.Fields(0).AsString();
        count.Close();
        transaction.Commit();
        return rows;
    }
    TFormTabla* Open() { return static_cast<TFormTabla*>(AbrirForm(nullptr, "TFormTabla", 0, "")); }
};

TEST_F(ZorFormBaseData, CloseWithoutAcceptRollsBackAndAcceptCommits) {
    QPointer<TFormTabla> form = Open();
    ASSERT_TRUE(form->transaction.Active());
    form->Append(1, "cerrado");
    form->close();  // posts, then ends the transaction: rolled back
    EXPECT_EQ(Committed(), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));

    form = Open();
    form->Append(2, "aceptado");
    form->Aceptar();
    EXPECT_EQ(Committed(), "aceptado");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
}

TEST_F(ZorFormBaseData, FirstCancelOnlyDiscardsTheEdit) {
    QPointer<TFormTabla> form = Open();
    form->Append(3, "cancelado");
    form->Cancelar();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->dataSet.State(), DataSetState::Browse);
    EXPECT_TRUE(form->transaction.Active());
    form->Cancelar();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, 5000));
    EXPECT_EQ(Committed(), "");
}

// A close handler that keeps the form skips the post, the end of the
// transaction, the caller and OnBeforeClose.
TEST_F(ZorFormBaseData, CloseRefusedByTheHandlerSkipsTheRest) {
    QPointer<TFormTabla> caller = Open();
    caller->hide();
    auto* form = static_cast<TFormTabla*>(AbrirForm(caller, "TFormTabla", 0, ""));
    int beforeClose = 0;
    form->OnBeforeClose = [&](TZorFormBase&) { ++beforeClose; };
    form->OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caNone; };
    form->Append(4, "abierto");
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->dataSet.State(), DataSetState::Insert);
    EXPECT_TRUE(form->transaction.Active());
    EXPECT_FALSE(caller->isVisible());
    EXPECT_EQ(beforeClose, 0);

    // Let through, the caller is shown again and the handler fires.
    form->OnClose = nullptr;
    form->close();
    EXPECT_TRUE(caller->isVisible());
    EXPECT_EQ(beforeClose, 1);
    delete caller;
}

// A SELECT the server refuses inside after-construction: the form is freed,
// AbrirForm's caller gets the error, the hourglass is gone, and the queued
// close is harmless.
TEST_F(ZorFormBaseData, FailingSelectFreesTheFormAndReachesTheCaller) {
    TFormTabla::select = "select ID from NO_EXISTE";
    journal.clear();
    QApplication::setOverrideCursor(Qt::IBeamCursor);
    try {
        Open();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.Message()).find("NO_EXISTE"), std::string::npos) << error.Message();
    }
    EXPECT_EQ(journal, std::vector<std::string>{"destroyed"});
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::processEvents();
}

// A post that fails while the form is destroyed does not leave the
// destructor: it reaches the exception sink.
TEST_F(ZorFormBaseData, FailingPostInTheDestructorReachesTheSink) {
    std::vector<std::string> reported;
    widgets::ExceptionSink previous = widgets::SetExceptionSink(
        [&](std::exception_ptr e) { reported.push_back(widgets::DescribeException(e).message); });
    auto* form = Open();
    form->Append(5, "duplicado");
    form->dataSet.Post();
    form->Append(5, "duplicado");  // the same key again
    delete form;
    QCoreApplication::processEvents();
    widgets::SetExceptionSink(previous);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("PRIMARY"), std::string::npos) << reported[0];
}

// A form made by hand, not by the factory, never had its last phase: its
// base destructors post nothing, since the handlers on its datasets may
// belong to the part of it already destroyed; the edit goes with the form.
TEST_F(ZorFormBaseData, AFormMadeByHandPostsNothingFromItsBaseDestructors) {
    int beforePost = 0;
    auto* form = new TFormTabla(nullptr);
    form->transaction.StartTransaction();
    form->DoAbrirDatasets();
    form->dataSet.BeforePost = [&](DataSet&) { ++beforePost; };
    form->Append(6, "a mano");
    delete form;
    EXPECT_EQ(beforePost, 0);
    EXPECT_EQ(Committed(), "");
}

// The caption follows the template over the main dataset's current record.
TEST_F(ZorFormBaseData, CaptionFromTheTemplate) {
    Execute({"insert into T (ID, NOMBRE) values (1, 'Ñandú')"});
    auto* form = Open();
    form->Titulo = "Ficha {NOMBRE}";
    form->PonerTitulo();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Ficha Ñandú"));
    GrabShot(form);
    // Without a template, the record's own title when the dataset gives one.
    form->Titulo.clear();
    form->OnPonerTitulo = [](TZorFormBase& sender) { sender.setWindowTitle("propio"); };
    form->PonerTitulo();
    EXPECT_EQ(form->windowTitle(), "propio");
    delete form;
}

// A new transaction reaches the datasets bound to the old one.
TEST_F(ZorFormBaseData, NewTransactionRebindsTheDatasets) {
    auto* form = Open();
    FbTransaction other;
    other.SetDefaultDatabase(&database_);
    form->SetIBTransaction(&other);
    EXPECT_EQ(form->dataSet.Transaction(), &other);
    EXPECT_EQ(form->IBTransaction(), &other);
    form->SetIBTransaction(&form->transaction);
    delete form;
}

TEST(ZorFormBase, HidingAndShowingAGroupOfForms) {
    Register();
    QPointer<QWidget> main = AbrirForm(nullptr, "TFormDiario", 0, "");
    auto* mainForm = static_cast<TZorFormBase*>(main.data());
    SetFormPrincipal(mainForm);
    QPointer<QWidget> loose = AbrirForm(nullptr, "TFormDiario", 0, "");
    QPointer<QWidget> owned = AbrirForm(mainForm, "TFormDiario", 0, "");
    QPointer<QWidget> hiddenBefore = AbrirForm(nullptr, "TFormDiario", 0, "");
    hiddenBefore->hide();

    mainForm->OcultarForms(true);
    for (QWidget* form : {main.data(), loose.data(), owned.data(), hiddenBefore.data()})
        EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
    mainForm->MostrarFormsOcultos();
    for (QWidget* form : {main.data(), loose.data(), owned.data()})
        EXPECT_TRUE(form->isVisible()) << form->objectName().toStdString();
    // What was hidden before stays hidden.
    EXPECT_FALSE(hiddenBefore->isVisible());
    EXPECT_TRUE(mainForm->FormsOcultos().empty());
    SetFormPrincipal(nullptr);
    delete loose;
    delete hiddenBefore;
    delete main;
}

// Grid fonts follow the scale, rounded to the nearest size (halves to
// even); a scale that is not positive is ignored.
TEST(ZorFormBase, FontScaleReachesTheGrids) {
    Register();
    QPointer<QWidget> form = AbrirForm(nullptr, "TFormDiario", 0, "");
    auto* framework = static_cast<TZorFormBase*>(form.data());
    auto* grid = new QTableView(form);
    QFont font = grid->font();
    font.setPointSize(10);
    grid->setFont(font);
    framework->SetEscalaFuentes(1.25);  // 12.5 -> 12
    EXPECT_EQ(grid->font().pointSize(), 12);
    framework->SetEscalaFuentes(0);
    framework->SetEscalaFuentes(-1);
    EXPECT_EQ(framework->EscalaFuentes(), 1.25);
    framework->SetEscalaFuentes(1.0);  // 12 * 0.8 = 9.6 -> 10
    EXPECT_EQ(grid->font().pointSize(), 10);
    delete form;
}

// Shown modally: accepting commits and ends the loop with OK; hiding
// without a result rolls back and gives Cancel.
TEST_F(ZorFormBaseData, ModalAcceptAndHide) {
    QPointer<TFormTabla> form = Open();
    form->hide();
    QTimer::singleShot(0, form, [&] {
        form->Append(6, "modal");
        form->Aceptar();
    });
    EXPECT_EQ(widgets::ShowModal(form), widgets::mrOk);
    EXPECT_EQ(Committed(), "modal");

    form = Open();
    form->hide();
    QTimer::singleShot(0, form, [&] {
        form->Append(7, "oculto");
        form->dataSet.Post();
        form->hide();
    });
    EXPECT_EQ(widgets::ShowModal(form), widgets::mrCancel);
    EXPECT_FALSE(form->transaction.Active());
    EXPECT_EQ(Committed(), "modal");
    delete form;
}

// Stands in for a data-aware edit (a later unit).
class UnboundDataAwareEdit : public QLineEdit, public widgets::IDataAwareControl {
public:
    explicit UnboundDataAwareEdit(QWidget* parent) : QLineEdit(parent) {}
    DataSource* GetDataSource() const override { return nullptr; }
    std::string GetDataField() const override { return "NOMBRE"; }
    Field* GetField() const override { return nullptr; }
    FieldDataLink* GetDataLink() override { return nullptr; }
};

class TFormSalidas : public TZorFormBase {
public:
    explicit TFormSalidas(QWidget* owner) : TZorFormBase(owner) {
        dataAware = new UnboundDataAwareEdit(this);
        dataAware->setObjectName("EdtDATO");
        dataAware->setGeometry(10, 10, 120, 24);
        plain = new QLineEdit(this);
        plain->setObjectName("EdtLIBRE");
        plain->setGeometry(10, 40, 120, 24);
    }
    void DBControlOnExit(QObject* sender) override { exits.push_back(sender->objectName().toStdString()); }
    QLineEdit* dataAware;
    QLineEdit* plain;
    std::vector<std::string> exits;
};

TEST(ZorFormBase, LeavingADataAwareControlReachesDBControlOnExit) {
    widgets::FormFactory::Instance().Register<TFormSalidas>("TFormSalidas", {"TFormSalidas", "TZorFormBase", "TForm"});
    auto* form = static_cast<TFormSalidas*>(AbrirForm(nullptr, "TFormSalidas", 0, ""));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->dataAware->setFocus();
    form->plain->setFocus();
    form->dataAware->setFocus();
    EXPECT_EQ(form->exits, std::vector<std::string>{"EdtDATO"});
    delete form;
}

// A form with a field, and a panel the user does not see holding an edit
// and a grid.
class TFormOculta : public TZorFormBase {
public:
    explicit TFormOculta(QWidget* owner) : TZorFormBase(owner) {
        setWindowTitle("Parámetros");
        resize(320, 200);
        campo = new QLineEdit(this);
        campo->setObjectName("EdtNUMERO");
        campo->setGeometry(10, 10, 120, 24);
        panel = new QWidget(this);
        panel->setObjectName("PanelLin");
        panel->setGeometry(10, 40, 300, 150);
        oculto = new QLineEdit(panel);
        oculto->setObjectName("EdtOculto");
        oculto->setGeometry(0, 0, 120, 24);
        rejilla = new QTableWidget(2, 2, panel);
        rejilla->setObjectName("Grid");
        rejilla->setGeometry(0, 30, 300, 110);
        rejilla->setItem(0, 0, new QTableWidgetItem("2"));
        rejilla->setCurrentCell(0, 0);
        propio = new QLineEdit(this);
        propio->setObjectName("EdtPropio");
        propio->setGeometry(140, 10, 120, 24);
        propio->hide();
        panel->hide();
    }
    QLineEdit* campo;
    QWidget* panel;
    QLineEdit* oculto;
    QTableWidget* rejilla;
    QLineEdit* propio;
};

// A control that is not shown, or lies in a panel that is not, never takes
// the focus, so what is typed next never reaches it: the focus stays in the
// field the user sees.
TEST(ZorFormBase, AControlNotShownTakesNeitherTheFocusNorTheTyping) {
    widgets::FormFactory::Instance().Register<TFormOculta>("TFormOculta", {"TFormOculta", "TZorFormBase", "TForm"});
    auto* form = static_cast<TFormOculta*>(AbrirForm(nullptr, "TFormOculta", 0, ""));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    struct Case {
        const char* what;
        QWidget* asks;
    };
    const Case cases[] = {
        {"an edit in a hidden panel", form->oculto},
        {"a grid in a hidden panel", form->rejilla},
        {"a hidden edit", form->propio},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(form->campo, Qt::LeftButton);
        form->campo->clear();
        ASSERT_EQ(QApplication::focusWidget(), form->campo) << c.what;
        c.asks->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), form->campo) << c.what;
        QTest::keyClicks(QApplication::focusWidget(), "PARAM.XLS");
        EXPECT_EQ(form->campo->text().toStdString(), "PARAM.XLS") << c.what;
        EXPECT_EQ(form->oculto->text().toStdString(), "") << c.what;
        EXPECT_EQ(form->propio->text().toStdString(), "") << c.what;
        EXPECT_EQ(form->rejilla->item(0, 0)->text().toStdString(), "2") << c.what;
    }
    // Shown, the panel's controls take the focus as any other.
    form->panel->show();
    form->oculto->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), form->oculto);
    GrabShot(form);
    delete form;
}

// A dialog (no template, no header dataset) keeps the caption it was made
// with when the idle work renews the captions.
TEST(ZorFormBaseCaption, DialogKeepsItsCaption) {
    TZorFormBase form(nullptr);
    form.setWindowTitle("Seleccionar ventana");
    form.PonerTitulo();
    EXPECT_EQ(form.windowTitle(), "Seleccionar ventana");
}

}  // namespace
}  // namespace zor::test
