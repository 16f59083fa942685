// The post rule of the data-aware controls on a dictionary dataset of a real
// company database: the field's and the dataset's DelayPost against where
// the focus goes, CampoCausante, the duplicate key reworded from the
// server's error code; and the edit's dictionary captions and record keys
// on the same dataset.

#include "framework/controls/postrule.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QTest>
#include <gtest/gtest.h>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "database/zorleedicint.h"
#include "foundation/zorvariables.h"
#include "framework/controls/zordbedit.h"
#include "platform/firebird/fberror.h"
#include "tests/database/schemafixture.h"
#include "tests/framework/controlsfixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::test;

namespace {

// The dictionary dataset, telling which field caused each post: the
// dataset takes CampoCausante when the post begins.
class TareasDataSet : public TZorIBDataSet {
public:
    // The name is noted before the base class runs, so a post that the server then refuses is
    // recorded as well.
    void Post() override {
        causantes.push_back(CampoCausante);
        TZorIBDataSet::Post();
    }
    // One entry for each call of Post since the list was last cleared; an empty list means that no
    // post was even tried.
    std::vector<std::string> causantes;
};

// Each case throws its own exception type and the check receives it as std::exception, so
// EsClaveDuplicada has to find the server's code by itself. The third case carries a server error
// with a foreign key code and the fourth has no code at all; both have the text "Key violation."
// and neither may count.
TEST(PostRule, DuplicateKeyIsKnownByTheServerCodeNotByTheText) {
    struct Case {
        std::function<void()> raise;
        bool duplicate;
        const char* why;
    } cases[] = {
        {[] { throw FbServerError("violation of PRIMARY or UNIQUE KEY constraint", -803, 335544665); }, true,
         "unique key violation"},
        {[] { throw FbServerError("attempt to store duplicate value", -803, 335544349); }, true,
         "duplicate in a unique index"},
        {[] { throw FbServerError("Key violation.", -530, 335544466); }, false, "a foreign key, whatever the text"},
        {[] { throw Exception("Key violation."); }, false, "the old text without the server's code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            c.raise();
        } catch (const std::exception& error) {
            EXPECT_EQ(EsClaveDuplicada(error), c.duplicate);
        }
    }
}

// Three edits on two datasets: codigo and nombre show the real table through tareas, otro shows a
// dataset in memory. Going from codigo to nombre stays within the dataset, going to otro leaves
// it, and that is the difference the post rule depends on.
class PostRuleOnSchema : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        // State shared by the whole process is reset before the dictionary rows are written, so
        // that what an earlier test read does not reach the edits created below.
        ResetLeeDicIntCache();
        ClearVariables();
        Execute("insert into SS_TIPO_TAREA (CODIGO, NOMBRE) values ('7', 'Siete')");
        Execute("update or insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA, DESCRIPCION) "
                "values ('SS_TIPO_TAREA', 'NOMBRE', 'Nombre', ?) matching (NOMBRE_TABLA, NOMBRE_CAMPO)",
                {Variant("texto\nNOMBRE=Valor\nA B=x")});
        Execute("comment on column SS_TIPO_TAREA.NOMBRE is 'Nombre que ve el usuario'");
        transaction_.SetDefaultDatabase(&database_);
        tareas.SetDatabase(&database_);
        tareas.SetTransaction(&transaction_);
        tareas.SetSelectSQL("select CODIGO, NOMBRE from SS_TIPO_TAREA order by CODIGO");
        tareas.InsertSQL = "insert into SS_TIPO_TAREA (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)";
        tareas.Open();
        source.SetDataSet(&tareas);
        OpenArticulos(otros, {{1, "Otro"}});
        otrosSource.SetDataSet(&otros);
        // The order of creation matters: Qt's default tab order follows it, so Tab in codigo leads
        // to nombre, on the same dataset.
        codigo = Edit("CODIGO", source, QRect(140, 10, 120, 20));
        nombre = Edit("NOMBRE", source, QRect(140, 40, 200, 20));
        otro = Edit("NOMBRE", otrosSource, QRect(140, 100, 200, 20));
    }
    void TearDown() override {
        if (tareas.Active()) tareas.Cancel();
        ClearVariables();
    }
    TZorDBEdit* Edit(const std::string& field, DataSource& on, QRect geometry) {
        auto* edit = new TZorDBEdit(&form);
        edit->setGeometry(geometry);
        // As a form's resource gives them: the field first.
        edit->SetDataField(field);
        edit->SetDataSource(&on);
        return edit;
    }
    // A real mouse click, so that the control losing the focus goes through its own leaving code.
    // It returns void because ASSERT_TRUE requires it; a failure there ends this helper, not the
    // calling test.
    static void ClickInto(TZorDBEdit* edit) {
        QTest::mouseClick(edit->Edit(), Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        ASSERT_TRUE(edit->Edit()->hasFocus());
    }

    // Members are destroyed from last to first: the form with its edits, then the sources and
    // datasets they use, and the transaction after tareas. Keep that order when adding members.
    // The edits are children of the form, so the plain pointers own nothing.
    FbTransaction transaction_;
    TareasDataSet tareas;
    TZorDataSource source;
    MemoryData otros;
    DataSource otrosSource;
    ControlForm form{"Tipos de tarea"};
    TZorDBEdit* codigo = nullptr;
    TZorDBEdit* nombre = nullptr;
    TZorDBEdit* otro = nullptr;
};

TEST_F(PostRuleOnSchema, DelaysDependOnTheFieldTheDatasetAndWhereTheFocusGoes) {
    struct Case {
        bool fieldDelay;
        bool dataSetDelay;
        bool toSameDataSet;
        bool posted;
        const char* why;
    } cases[] = {
        {true, false, false, false, "the field delays the post"},
        {false, true, true, false, "the dataset delays while the focus stays on its controls"},
        {false, true, false, true, "the dataset's delay ends when the focus goes to another dataset"},
        {false, false, true, true, "no delay: leaving the field posts"},
    };
    form.Show();
    // The delay of a single field is reached through an interface that the field object also
    // implements; a field without it would throw here.
    auto& delay = dynamic_cast<TZorFieldDelayPost&>(tareas.FieldByName("CODIGO"));
    // Gives each round its own key, 10 to 13, so that no round can fail on a duplicate of another.
    int number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        delay.DelayPost = c.fieldDelay;
        tareas.DelayPost = c.dataSetDelay;
        tareas.causantes.clear();
        tareas.Append();
        ClickInto(codigo);
        QTest::keyClicks(codigo->Edit(), std::to_string(number++).c_str());
        if (c.toSameDataSet)
            QTest::keyClick(codigo->Edit(), Qt::Key_Tab);
        else
            ClickInto(otro);
        EXPECT_EQ(tareas.State() == DataSetState::Browse, c.posted);
        EXPECT_EQ(tareas.causantes, c.posted ? std::vector<std::string>{"CODIGO"} : std::vector<std::string>{})
            << "CampoCausante is set before the post";
        // The first two rounds end with the insert still open; it has to be dropped so that the
        // next Append does not meet a pending record.
        tareas.Cancel();
    }
    // Rounds three and four, which typed 12 and 13, are the ones that posted, and the count
    // confirms that both rows reached the table.
    EXPECT_EQ(Value("select count(*) from SS_TIPO_TAREA where CODIGO in ('12', '13')"), "2");
}

TEST_F(PostRuleOnSchema, ADuplicateKeyIsReportedWithTheFieldAndItsValue) {
    form.Show();
    // The post fails inside the handling of a focus change, so the test sees the error as a
    // reported message and not as an exception. The collector must exist before the click that
    // causes it.
    ReportedErrors errors;
    tareas.Append();
    ClickInto(codigo);
    QTest::keyClicks(codigo->Edit(), "7");
    GrabShot(&form);
    ClickInto(otro);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Clave no válida\rProbablemente CODIGO: 7 ya exista");
    EXPECT_EQ(tareas.State(), DataSetState::Insert) << "the new record stays as typed";
    EXPECT_EQ(tareas.FieldByName("CODIGO").AsString(), "7");
    // ClickInto has just found the focus in otro, so it returns later, through pending events, and
    // these must run before the check.
    Settle();
    EXPECT_TRUE(codigo->Edit()->hasFocus()) << "the focus came back";
    EXPECT_EQ(codigo->Edit()->text().toStdString(), "7");
    tareas.Cancel();
}

TEST_F(PostRuleOnSchema, TheDictionaryDescriptionGivesTheLabelCaptions) {
    const StringList& captions = nombre->LabelCaptions();
    // The description written in SetUp has three lines. The first has no "=" and is kept as DESC1,
    // the second gives the name NOMBRE its own caption, and the third becomes DESC3. The number is
    // that of the line, which is why there is no DESC2.
    EXPECT_EQ(captions.Values("DESC1"), "texto");
    EXPECT_EQ(captions.Values("NOMBRE"), "Valor");
    EXPECT_EQ(captions.Values("DESC3"), "A B=x") << "a name with a blank is plain text";
    EXPECT_EQ(captions.IndexOfName("DESC2"), -1);
    EXPECT_EQ(captions.IndexOfName("A B"), -1);
    auto* label = new TZorLabel(&form);
    label->SetZorDBEdit(nombre);
    label->SetDBEditCaption("NOMBRE");
    EXPECT_EQ(label->Caption(), "Valor" + TZorLabel::kPuntos);
    EXPECT_EQ(nombre->toolTip(), "Nombre que ve el usuario") << "the column's warning is the hint";
    EXPECT_EQ(codigo->toolTip(), "");
    auto* codigoLabel = new TZorLabel(&form);
    codigoLabel->SetZorDBEdit(codigo);
    codigoLabel->SetDBEditCaption("FieldName");
    form.Show();
    GrabShot(&form);
    // The event is sent directly to the inner line edit, where the mouse would be, while the hint
    // read above belongs to the outer control. This way the test need not wait for the hover
    // delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), nombre->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(nombre->Edit(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Nombre que ve el usuario");
    // The tooltip is shared by the whole application, so it is taken away before another test
    // runs.
    QToolTip::hideText();
}

TEST_F(PostRuleOnSchema, PgDnRunsTheDatasetsOwnEventInsteadOfMoving) {
    int siguiente = 0;
    // The handler refers to a local counter, so it must not be called once the test body has
    // ended.
    tareas.OnSiguiente = [&](DataSet&) { ++siguiente; };
    form.Show();
    ClickInto(nombre);
    const int before = tareas.RecNo();
    QTest::keyClick(nombre->Edit(), Qt::Key_PageDown);
    EXPECT_EQ(siguiente, 1);
    EXPECT_EQ(tareas.RecNo(), before);
    QTest::keyClick(nombre->Edit(), Qt::Key_PageUp);
    EXPECT_EQ(tareas.RecNo(), before) << "no OnAnterior and no previous record";
}

}  // namespace
