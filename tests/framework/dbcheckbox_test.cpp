// The data-aware check box: the state each field value calls for, clicks
// that write and post, the caption that follows the field; and on a real
// company database, a yes/no CHAR(1) column written by clicks.

#include "framework/controls/zordbcheckbox.h"

#include <QTest>
#include <gtest/gtest.h>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "database/zorleedicint.h"
#include "foundation/zorvariables.h"
#include "tests/database/schemafixture.h"
#include "tests/framework/controlsfixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::test;

namespace {

TEST(EnLista, WholeEntriesWithBlanksAroundThem) {
    struct Case {
        const char* value;
        const char* list;
        bool found;
    } cases[] = {
        {"S", "S; SI", true},  {"SI", "S; SI", true}, {"S", " S ;N", true}, {"N", "S; SI", false},
        {" S", "S; SI", false}, {"I", "S; SI", false}, {"", "S", false},     {"S", "SI;S", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + c.list);
        EXPECT_EQ(EnLista(c.value, c.list), c.found);
    }
}

class DBCheckBox : public testing::Test {
protected:
    void SetUp() override {
        datos.GetFieldDefs().Add("ACTIVO", FieldType::String, 2);
        datos.GetFieldDefs().Add("BAJA", FieldType::Boolean);
        datos.Open();
        source.SetDataSet(&datos);
    }
    void Add(const Variant& activo, const Variant& baja = Variant::Null()) {
        datos.Append();
        datos.FieldByName("ACTIVO").SetValue(activo);
        datos.FieldByName("BAJA").SetValue(baja);
        datos.Post();
    }
    TZorDBCheckBox* Box(const std::string& field, QRect geometry) {
        auto* box = new TZorDBCheckBox(&form);
        box->setGeometry(geometry);
        box->SetDataSource(&source);
        box->SetDataField(field);
        return box;
    }

    MemoryData datos;
    DataSource source;
    ControlForm form{"Casillas"};
};

TEST_F(DBCheckBox, TheFieldsTextAgainstTheValueLists) {
    struct Case {
        Variant value;
        Qt::CheckState state;
    } cases[] = {
        {"s", Qt::Checked},           {"Si", Qt::Checked},           {"n", Qt::Unchecked},
        {"X", Qt::PartiallyChecked},  {" S", Qt::PartiallyChecked}, {Variant::Null(), Qt::PartiallyChecked},
    };
    for (const Case& c : cases) Add(c.value);
    TZorDBCheckBox* box = Box("ACTIVO", QRect(20, 20, 200, 20));
    box->SetValueChecked("S; SI");
    box->SetValueUnchecked("N");
    datos.First();
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + datos.FieldByName("ACTIVO").AsString() + "'");
        EXPECT_EQ(box->checkState(), c.state);
        datos.Next();
    }
}

TEST_F(DBCheckBox, ABooleanFieldIgnoresTheLists) {
    Add("X", true);
    Add("X", false);
    TZorDBCheckBox* box = Box("BAJA", QRect(20, 20, 200, 20));
    box->SetValueChecked("N");
    box->SetValueUnchecked("S");
    datos.First();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    datos.Next();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

TEST_F(DBCheckBox, AClickWritesTheFirstEntryAndPosts) {
    Add(Variant::Null());
    TZorDBCheckBox* box = Box("ACTIVO", QRect(20, 20, 200, 20));
    box->SetValueChecked(" S ; SI");
    box->SetValueUnchecked("N");
    int changes = 0;
    box->OnChange = [&](TZorDBCheckBox&) { ++changes; };
    form.Show();
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(datos.FieldByName("ACTIVO").AsString(), "S") << "the first entry, trimmed";
    EXPECT_EQ(datos.State(), DataSetState::Browse) << "the click posted";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(datos.FieldByName("ACTIVO").AsString(), "N");
    EXPECT_EQ(changes, 2);
    zor::test::GrabShot(&form);
}

TEST_F(DBCheckBox, AFailingPostCancelsAndReportsWithoutOnChange) {
    Add("N");
    TZorDBCheckBox* box = Box("ACTIVO", QRect(20, 20, 200, 20));
    box->SetValueChecked("S");
    box->SetValueUnchecked("N");
    int changes = 0;
    box->OnChange = [&](TZorDBCheckBox&) { ++changes; };
    datos.BeforePost = [](DataSet&) { throw Exception("Registro bloqueado"); };
    form.Show();
    ReportedErrors errors;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Registro bloqueado"});
    EXPECT_EQ(datos.State(), DataSetState::Browse) << "the edit was cancelled";
    EXPECT_EQ(datos.FieldByName("ACTIVO").AsString(), "N");
    EXPECT_EQ(box->checkState(), Qt::Unchecked) << "the box shows the field again";
    EXPECT_EQ(changes, 0);
}

TEST_F(DBCheckBox, AReadOnlyFieldShowsItsCaptionInItalics) {
    Add("S");
    TZorDBCheckBox* box = Box("ACTIVO", QRect(20, 20, 200, 20));
    box->SetValueChecked("S");
    box->SetReadOnly(true);
    EXPECT_FALSE(box->font().italic()) << "only with a ReadOnlyColor";
    box->SetReadOnlyColor(0x00C0C0C0);
    EXPECT_TRUE(box->font().italic());
    form.Show();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(box->checkState(), Qt::Checked) << "a read-only box undoes the click";
    EXPECT_EQ(datos.State(), DataSetState::Browse);
    box->SetReadOnly(false);
    EXPECT_FALSE(box->font().italic());
}

TEST_F(DBCheckBox, TheCaptionFollowsTheFieldUnlessTheFormGaveOne) {
    Add("S");
    datos.FieldByName("ACTIVO").SetDisplayLabel("Activo");
    TZorDBCheckBox* box = Box("ACTIVO", QRect(20, 20, 200, 20));
    EXPECT_EQ(box->text(), "Activo");
    box->SetDataField("BAJA");
    EXPECT_EQ(box->text(), "BAJA") << "a caption taken from the field follows the new field";
    box->setText("Dado de baja");
    box->SetDataField("ACTIVO");
    EXPECT_EQ(box->text(), "Dado de baja") << "the form's own caption stays";
}

class CheckBoxOnSchema : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        ClearVariables();
        Execute("update or insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) "
                "values ('SS_SERVIDOR_SMTP', 'USAR_TLS', 'Conexión segura (TLS)') "
                "matching (NOMBRE_TABLA, NOMBRE_CAMPO)");
        transaction_.SetDefaultDatabase(&database_);
        servidores.SetDatabase(&database_);
        servidores.SetTransaction(&transaction_);
        servidores.SetSelectSQL("select CODIGO, NOMBRE, USAR_TLS from SS_SERVIDOR_SMTP");
        servidores.ModifySQL = "update SS_SERVIDOR_SMTP set USAR_TLS = :USAR_TLS where CODIGO = :OLD_CODIGO";
        servidores.RefreshSQL = "select CODIGO, NOMBRE, USAR_TLS from SS_SERVIDOR_SMTP where CODIGO = :CODIGO";
        servidores.Open();
        source.SetDataSet(&servidores);
    }
    void TearDown() override {
        if (servidores.Active()) servidores.Cancel();
        ClearVariables();
    }
    FbTransaction transaction_;
    TZorIBDataSet servidores;
    TZorDataSource source;
    ControlForm form{"Servidor de correo"};
};

TEST_F(CheckBoxOnSchema, CheckingWithTwoEntriesStoresOneCharacter) {
    auto* box = new TZorDBCheckBox(&form);
    box->setGeometry(20, 20, 240, 20);
    box->SetDataSource(&source);
    box->SetDataField("USAR_TLS");
    box->SetValueChecked("S;SI");
    box->SetValueUnchecked("N");
    form.Show();
    const std::string codigo = servidores.FieldByName("CODIGO").AsString();
    const std::string query = "select USAR_TLS from SS_SERVIDOR_SMTP where CODIGO = '" + codigo + "'";
    ASSERT_EQ(Value(query), "S");
    EXPECT_EQ(box->text(), "Conexión segura (TLS)") << "the dictionary's label";
    EXPECT_EQ(box->checkState(), Qt::Checked);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(Value(query), "N");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(Value(query), "S") << "the first entry of \"S;SI\" fits the column";
    EXPECT_EQ(box->checkState(), Qt::Checked);
    zor::test::GrabShot(&form);

    dynamic_cast<TZorFieldDelayPost&>(servidores.FieldByName("USAR_TLS")).DelayPost = true;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(servidores.State(), DataSetState::Edit) << "the field delays the post";
    EXPECT_EQ(servidores.FieldByName("USAR_TLS").AsString(), "N");
    EXPECT_EQ(Value(query), "S");
}

}  // namespace
