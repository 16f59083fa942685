// The command and menu model read from the database: commands, form menus,
// trees, merging by form name and classes, and command texts that name a
// command of the model.

#include <QWidget>

#include <gtest/gtest.h>

#include "framework/commands/zorappmenus.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keycodes.h"
#include "tests/framework/menudatabase.h"

namespace zor::test {
namespace {

using namespace zor::widgets;
using Lines = std::vector<std::string>;

// The framework form root comes with its own unit; the model only needs a
// form the factory made, with a name and a class chain.
class MenuTestForm : public QWidget, public IFormPhases {
public:
    explicit MenuTestForm(QWidget* owner) : QWidget(owner, Qt::Window) {}
    void Loaded() override {}
    void FormCreate() override {}
    void AfterConstruction() override {}
};

class AppMenus : public MenuDatabase {
protected:
    void SetUp() override {
        MenuDatabase::SetUp();
        Execute({
            "insert into Z_COMANDO (ID, COD_APLICACION, COMANDO_CRUDO) values (0, 'PDF', "
            "'FORM=FORMLOTE')",
            "insert into Z_COMANDO (ID, COD_APLICACION, COMANDO_CRUDO) values (12, null, 'X=1')",
            "insert into Z_COMANDO (ID, COD_APLICACION, COMANDO_CRUDO) values (13, 'OTRA', 'X=2')",
            "insert into Z_COMANDO (ID, COD_APLICACION, NOMBRE_TABLA, SOLO_LECTURA, COD_FORM_TIPO) "
            "values (14, 'PDF', 'SS_LOTE', 'S', 'CABLINDET')",
            "insert into Z_COMANDO (ID, COD_APLICACION, SQL, COD_FORM_TIPO) "
            "values (15, 'PDF', 'select * from SS_RESULTADO', 'INFORME')",
        });
    }
};

TEST_F(AppMenus, ReadsTheCommandsOfTheApplicationAndOfNone) {
    TZorAppMenus model(*db_);
    EXPECT_EQ(model.ComandosCount(), 4);
    EXPECT_EQ(model.GetComando(13), nullptr) << "another application's command";
    // The stored text gives parameters only, keys included.
    TZorComando* zero = model.GetComando(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->Form(), "");
    EXPECT_EQ(zero->Parametros.Lines(), Lines{"FORM=FORMLOTE"});
    EXPECT_EQ(zero->App(), "PDF");
    EXPECT_EQ(model.GetComando(14)->FormTipo(), TZorComando::kFormTipoCabLinDet);
    EXPECT_TRUE(model.GetComando(14)->SoloLectura());
    EXPECT_EQ(model.GetComando(15)->FormTipo(), TZorComando::kFormTipoInforme);
    EXPECT_EQ(model.GetComando(15)->SQL(), "select * from SS_RESULTADO");
    // A command of the model composes its number alone.
    EXPECT_EQ(model.GetComando(14)->GetTexto(), "ID_COMANDO=14");
}

TEST_F(AppMenus, CommandTextsNamingACommandOfTheModel) {
    TZorAppMenus model(*db_);
    struct Case {
        const char* what;
        const char* text;
        int id;
        Lines parametros;
        std::string texto;
    };
    const Case cases[] = {
        {"a copy with its statement replaced",
         "ID_COMANDO=12;SQL=select 1 from rdb$database",
         12,
         {"X=1"},
         "ID_COMANDO=12;SQL=select 1 from rdb$database"},
        {"the number looked up in any case, kept as a parameter",
         "id_comando=12",
         12,
         {"X=1", "id_comando=12"},
         "ID_COMANDO=12;id_comando=12"},
        {"an unknown number copies nothing", "ID_COMANDO=99;A=1", -1, {"A=1"}, "A=1"},
        {"not a number", "ID_COMANDO=doce", -1, {}, ""},
        {"the model's flag is not written again",
         "ID_COMANDO=14;SOLO_LECTURA=S;T=1",
         14,
         {"T=1"},
         "ID_COMANDO=14;T=1"},
    };
    for (const Case& c : cases) {
        TZorComando command(&model, c.text);
        EXPECT_EQ(command.Id(), c.id) << c.what;
        EXPECT_EQ(command.Parametros.Lines(), c.parametros) << c.what;
        EXPECT_EQ(command.GetTexto(), c.texto) << c.what;
    }
    // Only changed, non-empty and True values are written: a flag switched
    // off in the copy parses back with the model's value.
    TZorComando copy(&model, "ID_COMANDO=14");
    copy.SetSoloLectura(false);
    copy.SetNombreTabla("");
    EXPECT_EQ(copy.GetTextoCompleto(), "ID_COMANDO=14");
    TZorComando back(&model, copy.GetTextoCompleto());
    EXPECT_TRUE(back.SoloLectura());
    EXPECT_EQ(back.NombreTabla(), "SS_LOTE");
    // A report form's prefix parses to the same command as its entry.
    TZorComando report(&model, "ID_COMANDO=12;FORM_TIPO=1");
    EXPECT_EQ(report.GetTextoCompleto(), "G:ID_COMANDO=12");
    EXPECT_EQ(TZorComando(&model, "G:ID_COMANDO=12").GetTexto(), "ID_COMANDO=12;FORM_TIPO=1");
}

TEST_F(AppMenus, ReadsTheMenusOfEachFormCode) {
    AddForm("", "TSinCodigo");
    AddForm("FORMX", "TFormX");
    AddForm("formx", "TFormX");
    AddEntries({
        {"", "HUERFANO", "", 0, "Sin formulario", "12", false, ""},
        {"FORMX", "MENU", "", 0, "", "null", true, ""},
        {"FORMX", "ITEM_A", "MENU", 0, "&Primero", "12", false, "Ctrl+F7"},
        {"FORMX", "ITEM_B", "MENU", 40000, "Sin comando", "null", false, ""},
        {"FORMX", "ITEM_C", "MENU", 5, "Comando cero", "0", false, ""},
        {"formx", "ITEM_A", "MENU", 1, "Otra", "12", false, ""},
        {"formx", "ITEM_D", "MENU", 2, "Cuarto", "12", false, "Mayús+F8"},
    });
    TZorAppMenus model(*db_);

    // The rows of no form come first and are skipped; the lower-case code
    // is the same form. Each row of it differs from the upper-cased code
    // in hand, so each adds its line to ClasesForm.
    EXPECT_EQ(model.FormMenusCount(), 1);
    EXPECT_EQ(model.ClasesForm.Lines(), (Lines{"FORMX=TFormX", "FORMX=TFormX", "FORMX=TFormX"}));
    TZorFormMenu* menu = model.GetFormMenuPorCodigo("formX");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Count(), 5);

    // The later row wins, but not with an empty shortcut.
    TZorFormMenuItem* a = menu->GetItemByCode("item_a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Etiqueta, "Otra");
    EXPECT_EQ(a->Orden, 1);
    EXPECT_EQ(a->ShortCut, scCtrl | (VK_F1 + 6));
    EXPECT_FALSE(a->ShortCutDeControl);
    EXPECT_EQ(a->Comando, model.GetComando(12));
    // Either spelling of the modifiers.
    EXPECT_EQ(menu->GetItemByCode("ITEM_D")->ShortCut, scShift | (VK_F1 + 7));
    // 40000 does not fit the order's 16 bits.
    EXPECT_EQ(menu->GetItemByCode("ITEM_B")->Orden, -25536);
    // A row without a command binds none, though command 0 exists.
    EXPECT_EQ(menu->GetItemByCode("ITEM_B")->IdComando, -1);
    EXPECT_EQ(menu->GetItemByCode("ITEM_B")->Comando, nullptr);
    EXPECT_EQ(menu->GetItemByCode("ITEM_C")->Comando, model.GetComando(0));
    EXPECT_TRUE(menu->GetItemByCode("MENU")->EsFijo);
    // The loaded menus stay flat.
    EXPECT_EQ(menu->GetItemByCode("MENU")->HijosCount(), 0);

    // The merged copy has the tree: children by order, 40000 first, and
    // an entry that runs nothing and leads nowhere hidden.
    std::unique_ptr<TZorFormMenu> merged = model.CrearFormMenu("FormX");
    ASSERT_TRUE(merged);
    TZorFormMenuItem* root = merged->GetItemByCode("MENU");
    std::vector<std::string> order;
    for (int i = 0; i < root->HijosCount(); ++i) order.push_back(root->GetHijo(i)->Codigo);
    EXPECT_EQ(order, (Lines{"ITEM_B", "ITEM_A", "ITEM_D", "ITEM_C"}));
    EXPECT_FALSE(merged->GetItemByCode("ITEM_B")->Visible);
    EXPECT_TRUE(merged->GetItemByCode("ITEM_C")->Visible);
    EXPECT_THROW(root->GetHijo(4), Exception);
    EXPECT_EQ(model.CrearFormMenu("NINGUNO;;OTRO"), nullptr);
}

TEST_F(AppMenus, PrunesTheTreeAndRefusesLoops) {
    AddForm("PODA", "TPoda");
    AddEntries({
        {"PODA", "FIJO", "", 0, "", "null", true, ""},
        {"PODA", "TITULO", "", 0, "Título", "null", false, ""},
        {"PODA", "HOJA_VACIA", "TITULO", 0, "Nada", "null", false, ""},
        {"PODA", "OCULTO", "", 0, "Oculto", "12", false, "", false},
        {"PODA", "BAJO_OCULTO", "OCULTO", 0, "Bajo", "12", false, ""},
        {"PODA", "YO", "YO", 0, "Yo mismo", "null", false, ""},
        {"PODA", "CON_HIJO", "", 0, "Con hijo", "null", false, ""},
        {"PODA", "HIJO_VIVO", "CON_HIJO", 0, "Vivo", "12", false, ""},
    });
    // Chains of 21 and 22 entries, the last one running a command.
    for (int length : {21, 22}) {
        const std::string form = "CADENA" + std::to_string(length);
        AddForm(form, "TCadena");
        std::vector<Entry> chain;
        for (int i = 0; i < length; ++i) {
            chain.push_back(
                {form, "E" + std::to_string(i), i == 0 ? "" : "E" + std::to_string(i - 1), 0,
                 "Nivel " + std::to_string(i), i == length - 1 ? "12" : "null", i == 0, ""});
        }
        AddEntries(chain);
    }
    TZorAppMenus model(*db_);

    std::unique_ptr<TZorFormMenu> menu = model.CrearFormMenu("PODA");
    ASSERT_TRUE(menu);
    struct Case {
        const char* code;
        bool visible;
    };
    for (const Case& c : {Case{"FIJO", true}, Case{"TITULO", false}, Case{"HOJA_VACIA", false},
                          Case{"OCULTO", false}, Case{"BAJO_OCULTO", false}, Case{"CON_HIJO", true},
                          Case{"HIJO_VIVO", true}}) {
        EXPECT_EQ(menu->GetItemByCode(c.code)->Visible, c.visible) << c.code;
    }
    // Its own child, never reached from a root.
    EXPECT_EQ(menu->GetItemByCode("YO")->HijosCount(), 1);
    EXPECT_EQ(menu->GetItemByCode("YO")->GetHijo(0), menu->GetItemByCode("YO"));

    std::unique_ptr<TZorFormMenu> longest = model.CrearFormMenu("CADENA21");
    ASSERT_TRUE(longest);
    EXPECT_TRUE(longest->GetItemByCode("E0")->Visible);
    try {
        model.CrearFormMenu("CADENA22");
        ADD_FAILURE() << "22 levels accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), kMenuLoop);
    }
}

TEST_F(AppMenus, MergesTheFormNameOverItsClassOverItsAncestors) {
    FormFactory::Instance().Register<MenuTestForm>("TFormMezcla",
                                                   {"TFormMezcla", "TZorFormBase", "TForm"});
    AddForm("FORMMEZCLA", "TFormMezcla");
    AddForm("[TFORMMEZCLA]", "TFormMezcla");
    AddForm("[TZORFORMBASE]", "TZorFormBase");
    AddEntries({
        {"FORMMEZCLA", "X", "", 0, "del nombre", "12", false, ""},
        {"[TFORMMEZCLA]", "X", "", 0, "de la clase", "12", false, ""},
        {"[TFORMMEZCLA]", "Y", "", 0, "de la clase", "12", false, ""},
        {"[TZORFORMBASE]", "X", "", 0, "de la base", "12", false, ""},
        {"[TZORFORMBASE]", "Y", "", 0, "de la base", "12", false, ""},
        {"[TZORFORMBASE]", "Z", "", 0, "de la base", "12", false, "F3"},
    });
    TZorAppMenus model(*db_);
    std::unique_ptr<QWidget> form(FormFactory::Instance().Create("TFormMezcla", nullptr));
    EXPECT_EQ(TZorAppMenus::ClavesForm(form.get()),
              "FormMezcla;[TFormMezcla];[TZorFormBase];[TForm]");
    std::unique_ptr<TZorFormMenu> menu = model.CrearFormMenu(TZorAppMenus::ClavesForm(form.get()));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Count(), 3);
    EXPECT_EQ(menu->GetItemByCode("X")->Etiqueta, "del nombre");
    EXPECT_EQ(menu->GetItemByCode("Y")->Etiqueta, "de la clase");
    EXPECT_EQ(menu->GetItemByCode("Z")->Etiqueta, "de la base");
    EXPECT_EQ(menu->GetItemByCode("Z")->ShortCut, VK_F1 + 2);

    // An entry set by code must be the entry of that code.
    TZorFormMenuItem other;
    other.Codigo = "W";
    try {
        menu->SetItemByCode("X", other);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Error interno en SetItemByCode: No coincide el código dado (X) con el código "
                  "del elemento (W)");
    }
    menu->SetItemByCode("W", other);
    EXPECT_EQ(menu->Count(), 4);
}

}  // namespace
}  // namespace zor::test
