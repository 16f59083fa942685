// Menus built at run time: a group of one main menu merged into another
// (placed before the first higher group, only the first run, the copies
// clicking the originals) and menu paths found or created.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/commands/mezclarmenu.h"
#include "platform/core/exception.h"

namespace zor::test {
namespace {

QAction* Top(QMenuBar& bar, const char* caption, int group) {
    QMenu* menu = bar.addMenu(caption);
    SetGroupIndex(menu->menuAction(), group);
    return menu->menuAction();
}

std::vector<std::string> Captions(const QList<QAction*>& items) {
    std::vector<std::string> captions;
    for (QAction* item : items) captions.push_back(item->text().toStdString());
    return captions;
}

TEST(MezclarMenu, CopiesTheFirstRunOfTheGroupBeforeTheFirstHigherGroup) {
    QWidget principal, form;
    QMenuBar source(&principal), destination(&form);
    Top(source, "&Archivo", 0);
    QAction* ventana = Top(source, "&Ventana", 3);
    int clicks = 0;
    QAction* cascada = ventana->menu()->addAction("Cascada");
    cascada->setShortcut(QKeySequence("Ctrl+F5"));
    AsignarOnClick(cascada, [&] { ++clicks; });
    QAction* mosaico = ventana->menu()->addAction("Mosaico");
    mosaico->setEnabled(false);
    Top(source, "&Marcadores", 3);
    Top(source, "&Ayuda", 5);
    Top(source, "&Extra", 3);  // a second run of the group: not copied

    Top(destination, "&Fichero", 0);
    Top(destination, "&Editar", 0);
    Top(destination, "A&yuda", 5);
    MezclarMenu(&destination, &source, 3);
    EXPECT_EQ(Captions(destination.actions()),
              (std::vector<std::string>{"&Fichero", "&Editar", "&Ventana", "&Marcadores", "A&yuda"}));

    QAction* copia = destination.actions()[2];
    EXPECT_EQ(GroupIndexOf(copia), 3);
    ASSERT_NE(copia->menu(), nullptr);
    const QList<QAction*> items = copia->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+F5"));
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(TieneOnClick(items[0]));
    EXPECT_FALSE(TieneOnClick(items[1]));
    items[0]->trigger();
    EXPECT_EQ(clicks, 1);

    // Without a higher group the copies go to the end; missing menus do
    // nothing.
    QMenuBar other(&form);
    Top(other, "&Fichero", 0);
    MezclarMenu(&other, &source, 5);
    EXPECT_EQ(Captions(other.actions()), (std::vector<std::string>{"&Fichero", "&Ayuda"}));
    MezclarMenu(nullptr, &source, 3);
    MezclarMenu(&other, nullptr, 3);
    EXPECT_EQ(other.actions().size(), 2);
}

TEST(FindCreateMenu, FindsOrCreatesEachStepOfThePath) {
    QWidget form;
    QMenuBar bar(&form);
    QMenu* archivo = bar.addMenu("&Archivo");
    archivo->addAction("Abrir");

    QAction* nuevo = FindCreateMenu(&bar, "Archivo\\Nuevo", '\\');
    ASSERT_NE(nuevo, nullptr);
    EXPECT_EQ(nuevo->text(), "Nuevo");
    EXPECT_EQ(bar.actions().size(), 1);
    EXPECT_EQ(Captions(archivo->actions()), (std::vector<std::string>{"Abrir", "Nuevo"}));
    EXPECT_EQ(FindCreateMenu(&bar, "Archivo\\Nuevo", '\\'), nuevo);
    EXPECT_EQ(archivo->actions().size(), 2);

    // Only the first "&" goes when captions are compared.
    bar.addMenu("&Lote && más");
    FindCreateMenu(&bar, "Lote && más", '\\');
    EXPECT_EQ(bar.actions().size(), 2);
    FindCreateMenu(&bar, "Lote & más", '\\');
    EXPECT_EQ(bar.actions().size(), 3);

    // A new top-level item gets group 3; its own items hang from a menu of
    // its own, owned by the form.
    QAction* item = FindCreateMenu(&bar, "Lote\\Número de tareas", '\\');
    QAction* lote = bar.actions().last();
    EXPECT_EQ(lote->text(), "Lote");
    EXPECT_EQ(GroupIndexOf(lote), 3);
    ASSERT_NE(lote->menu(), nullptr);
    EXPECT_EQ(lote->menu()->actions().first(), item);
    EXPECT_EQ(item->parent(), &form);
    EXPECT_EQ(FindCreateMenu(archivo, "Abrir", '\\'), archivo->actions().first());

    for (QObject* root : {static_cast<QObject*>(nullptr), static_cast<QObject*>(&form)}) {
        try {
            FindCreateMenu(root, "Archivo", '\\');
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "FindCreateMenu error: parámeter \"root\" es nulo o delimitador vacío.");
        }
    }
    EXPECT_THROW(FindCreateMenu(&bar, "Archivo", '\0'), Exception);
}

}  // namespace
}  // namespace zor::test
