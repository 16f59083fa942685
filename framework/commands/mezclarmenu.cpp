#include "framework/commands/mezclarmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "foundation/zortokens.h"
#include "framework/commands/aplicarmenus.h"
#include "framework/commands/menucomponents.h"
#include "platform/core/exception.h"
#include "platform/widgets/guard.h"

namespace zor {

const char* const kFindCreateMenuSinRaiz =
    "FindCreateMenu error: parámeter \"root\" es nulo o delimitador vacío.";

namespace {

constexpr const char* kGroupIndex = "groupIndex";
constexpr const char* kOnClick = "zorOnClick";
// The group of a top-level item FindCreateMenu makes.
constexpr int kGrupoCreado = 3;

// The window the menu object belongs to (a popup menu is a window of its
// own, so it is skipped).
QObject* VentanaDe(QObject* object) {
    for (QObject* up = object; up != nullptr; up = up->parent()) {
        auto* widget = qobject_cast<QWidget*>(up);
        if (widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr) return widget;
    }
    return object;
}

// The menu an item's sub-items go into, made when the item has none.
QMenu* SubmenuDe(QAction* item, QObject* owner) {
    if (item->menu() == nullptr) {
        auto* submenu = new QMenu(qobject_cast<QWidget*>(owner));
        submenu->setObjectName(item->objectName());
        MarcarSubmenu(submenu);
        item->setMenu(submenu);
    }
    return item->menu();
}

// The caption without its first "&".
QString SinPrimerAmpersand(QString caption) {
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    if (at >= 0) caption.remove(at, 1);
    return caption;
}

}  // namespace

int GroupIndexOf(const QAction* item) {
    return item != nullptr ? item->property(kGroupIndex).toInt() : 0;
}

void SetGroupIndex(QAction* item, int groupIndex) { item->setProperty(kGroupIndex, groupIndex); }

void AsignarOnClick(QAction* item, std::function<void()> handler) {
    item->setProperty(kOnClick, true);
    QObject::connect(item, &QAction::triggered, item,
                     [handler = std::move(handler)] { widgets::Guarded([&] { handler(); }); });
}

bool TieneOnClick(const QAction* item) {
    return item != nullptr && (item->property(kOnClick).toBool() || EntradaDeItem(item) != nullptr);
}

void CopiarMenuItem(QAction* copy, const QAction* original) {
    copy->setObjectName(original->objectName());
    copy->setText(original->text());
    copy->setSeparator(original->isSeparator());
    if (TieneOnClick(original)) {
        QPointer<QAction> fuente(const_cast<QAction*>(original));
        AsignarOnClick(copy, [fuente] {
            if (fuente) fuente->trigger();
        });
    }
    copy->setVisible(original->isVisible());
    copy->setEnabled(original->isEnabled());
    copy->setShortcut(original->shortcut());
    copy->setIcon(original->icon());
    SetGroupIndex(copy, GroupIndexOf(original));
    const QList<QAction*> items = ItemsDe(original);
    if (items.isEmpty()) return;
    QObject* owner = VentanaDe(copy);
    QMenu* submenu = SubmenuDe(copy, owner);
    submenu->setTitle(copy->text());
    for (const QAction* item : items) {
        auto* child = new QAction(owner);
        CopiarMenuItem(child, item);
        submenu->addAction(child);
    }
}

void MezclarMenu(QMenuBar* destination, QMenuBar* source, int groupIndex) {
    if (destination == nullptr || source == nullptr) return;
    const QList<QAction*> destItems = destination->actions();
    QAction* before = nullptr;
    for (QAction* item : destItems) {
        if (GroupIndexOf(item) > groupIndex) {
            before = item;
            break;
        }
    }
    const QList<QAction*> sourceItems = source->actions();
    qsizetype k = 0;
    while (k < sourceItems.size() && GroupIndexOf(sourceItems[k]) != groupIndex) ++k;
    QObject* owner = VentanaDe(destination);
    for (; k < sourceItems.size() && GroupIndexOf(sourceItems[k]) == groupIndex; ++k) {
        auto* copy = new QAction(owner);
        CopiarMenuItem(copy, sourceItems[k]);
        destination->insertAction(before, copy);
    }
}

QAction* FindCreateMenu(QObject* root, const std::string& path, char delimiter) {
    const bool esMenu = qobject_cast<QMenuBar*>(root) != nullptr || qobject_cast<QMenu*>(root) != nullptr ||
                        qobject_cast<QAction*>(root) != nullptr;
    if (!esMenu || delimiter == '\0') throw Exception(kFindCreateMenuSinRaiz);
    QObject* owner = VentanaDe(root);
    QObject* current = root;
    std::string rest = path;
    std::string token;
    const std::string delim(1, delimiter);
    while (GetTokenS(rest, token, delim, '\0')) {
        const QString caption = QString::fromStdString(token);
        QAction* found = nullptr;
        for (QAction* candidate : ItemsDe(current)) {
            if (SinPrimerAmpersand(candidate->text()) == caption) {
                found = candidate;
                break;
            }
        }
        if (found == nullptr) {
            found = new QAction(caption, owner);
            if (auto* bar = qobject_cast<QMenuBar*>(current)) {
                SetGroupIndex(found, kGrupoCreado);
                bar->addAction(found);
            } else if (auto* menu = qobject_cast<QMenu*>(current)) {
                menu->addAction(found);
            } else {
                auto* item = qobject_cast<QAction*>(current);
                QMenu* submenu = SubmenuDe(item, owner);
                submenu->setTitle(item->text());
                submenu->addAction(found);
            }
        }
        current = found;
    }
    return qobject_cast<QAction*>(current);
}

}  // namespace zor
