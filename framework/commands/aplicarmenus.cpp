#include "framework/commands/aplicarmenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QWidget>

#include <map>
#include <unordered_set>
#include <vector>

#include "foundation/trace.h"
#include "framework/base/componentnames.h"
#include "framework/commands/menucomponents.h"
#include "framework/commands/zorappmenus.h"
#include "platform/core/utf8.h"
#include "platform/widgets/guard.h"

Q_DECLARE_METATYPE(zor::TZorFormMenuItem*)

namespace zor {

namespace {

using widgets::TShortCut;

TShortCut ShortCutOf(const QAction* action) {
    const QKeySequence keys = action->shortcut();
    if (keys.isEmpty()) return 0;
    return widgets::ShortCutFromQt(keys[0].key(), keys[0].keyboardModifiers());
}

bool ValidComponentName(const std::string& name) {
    static const QRegularExpression identifier("^[A-Za-z_][A-Za-z0-9_]*$");
    return identifier.match(QString::fromStdString(name)).hasMatch();
}

class MenuApplier {
public:
    MenuApplier(TZorAppMenus& model, QWidget& form) : model_(model), form_(form) {}

    void Apply(TZorFormMenu& menu) {
        for (int i = 0; i < menu.Count(); ++i) {
            TZorFormMenuItem& entry = *menu.GetItem(i);
            if (!entry.PerteneceA.empty() || !entry.Visible || !entry.EsFijo) continue;
            for (QObject* component : BuscarComponentes(entry.Codigo)) {
                AsignarShortCut(entry, *component);
                for (int h = 0; h < entry.HijosCount(); ++h)
                    CrearItemMenu(component, *entry.GetHijo(h));
            }
        }
    }

private:
    std::vector<QObject*> BuscarComponentes(const std::string& code) {
        if (!indexed_) {
            indexed_ = true;
            for (QObject* component : FormComponents(&form_)) {
                if (EsComponenteRaiz(component))
                    index_.emplace(Utf8UpperCase(component->objectName().toStdString()), component);
            }
        }
        const auto found = index_.find(Utf8UpperCase(code));
        if (found == index_.end()) return {};
        return {found->second};
    }

    void CrearItemMenu(QObject* parent, TZorFormMenuItem& entry) {
        if (parent == nullptr || !entry.Visible) return;
        if (qobject_cast<QMenuBar*>(parent) == nullptr && qobject_cast<QMenu*>(parent) == nullptr &&
            qobject_cast<QAction*>(parent) == nullptr)
            return;
        QAction* item = nullptr;
        if (entry.EsFijo) item = BuscarMenuItem("[" + entry.Codigo + "]", parent);
        if (item == nullptr) item = BuscarMenuItem(QuitarAmpersand(entry.Etiqueta), parent);
        if (item == nullptr && !entry.EsFijo) item = CreateItem(parent, entry);
        if (item == nullptr) return;
        AsignarShortCut(entry, *item);
        for (int h = 0; h < entry.HijosCount(); ++h) CrearItemMenu(item, *entry.GetHijo(h));
    }

    // A new item for the entry at the end of the parent's items. Qt takes
    // a second component of one name where the toolkit refused it: a name
    // the form already uses, or no name at all, leaves the entry out.
    QAction* CreateItem(QObject* parent, TZorFormMenuItem& entry) {
        if (!ValidComponentName(entry.Codigo) || !TakeName(entry.Codigo)) {
            Trace(tlWarning, "AplicarMenusForm(" + form_.objectName().toStdString() +
                                 "): el menú " + entry.Codigo +
                                 " no se crea porque el nombre no es válido o ya existe.");
            return nullptr;
        }
        auto* item = new QAction(QString::fromStdString(entry.Etiqueta), &form_);
        item->setObjectName(QString::fromStdString(entry.Codigo));
        item->setData(QVariant::fromValue(&entry));
        TZorAppMenus* model = &model_;
        QObject::connect(item, &QAction::triggered, item, [model, vida = model_.Vida(), item] {
            if (vida.expired()) return;  // the entry in the item's data went with the model
            widgets::Guarded([&] { model->ComandoDeComponente(item); });
        });
        if (auto* widget = qobject_cast<QWidget*>(parent)) {
            widget->addAction(item);
        } else {
            auto* owner = static_cast<QAction*>(parent);
            if (owner->menu() == nullptr) {
                auto* submenu = new QMenu(&form_);
                MarcarSubmenu(submenu);
                owner->setMenu(submenu);
            }
            owner->menu()->addAction(item);
        }
        return item;
    }

    void AsignarShortCut(TZorFormMenuItem& entry, QObject& control) {
        if (!model_.AsignarShortCuts) return;
        auto* action = qobject_cast<QAction*>(&control);
        if (entry.ShortCut == 0 && action != nullptr) entry.ShortCut = ShortCutOf(action);
        if (entry.ShortCut == 0) return;
        if (action != nullptr) {
            action->setShortcut(QKeySequence(widgets::ShortCutToQt(entry.ShortCut)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
            const std::string keys = widgets::ShortCutToText(entry.ShortCut);
            if (!keys.empty())
                button->setText(button->text() + QString::fromStdString(" (" + keys + ")"));
        }
        entry.AddControl(&control);
    }

    // False when a component or menu item of the form bears the name (the
    // toolkit compares names without regard to case).
    bool TakeName(const std::string& name) {
        if (!namesKnown_) {
            namesKnown_ = true;
            for (QObject* component : FormComponents(&form_)) {
                takenNames_.insert(Utf8UpperCase(component->objectName().toStdString()));
                CollectItemNames(component);
            }
        }
        return takenNames_.insert(Utf8UpperCase(name)).second;
    }

    void CollectItemNames(QObject* parent) {
        for (QAction* item : ItemsDe(parent)) {
            takenNames_.insert(Utf8UpperCase(NombreDeItem(item)));
            CollectItemNames(item);
        }
    }

    // By bracketed code at any depth, else by caption among the parent's
    // own items.
    static QAction* BuscarMenuItem(const std::string& text, QObject* parent) {
        if (text.empty() || parent == nullptr) return nullptr;
        std::string wanted = text;
        const bool byCode = QuitarCorchetes(wanted);
        for (QAction* item : ItemsDe(parent)) {
            if (byCode) {
                if (Utf8UpperCase(NombreDeItem(item)) == wanted) return item;
                if (QAction* nested = BuscarMenuItem(text, item)) return nested;
            } else if (QuitarAmpersand(item->text().toStdString()) == wanted) {
                return item;
            }
        }
        return nullptr;
    }

    TZorAppMenus& model_;
    QWidget& form_;
    bool indexed_ = false;
    // Upper-cased names; the first component of a name is kept.
    std::map<std::string, QObject*> index_;
    bool namesKnown_ = false;
    std::unordered_set<std::string> takenNames_;
};

}  // namespace

std::string QuitarAmpersand(std::string_view text) {
    std::string result;
    for (char c : text)
        if (c != '&') result += c;
    return result;
}

bool QuitarCorchetes(std::string& text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    text = text.substr(1, text.size() - 2);
    return true;
}

TZorFormMenuItem* EntradaDeItem(const QAction* item) {
    return item == nullptr ? nullptr : item->data().value<TZorFormMenuItem*>();
}

TZorFormMenu* AplicarMenusForm(TZorAppMenus* model, QWidget* form) {
    if (model == nullptr || form == nullptr || form->objectName().isEmpty()) return nullptr;
    const std::string name = form->objectName().toStdString();
    TZorFormMenu* menu = model->GetFormMenu(name);
    if (menu != nullptr) {
        for (int i = 0; i < menu->Count(); ++i) menu->GetItem(i)->ClearControls();
    } else {
        menu = model->SetMenuAplicado(name, model->CrearFormMenu(TZorAppMenus::ClavesForm(form)));
    }
    if (menu == nullptr) return nullptr;
    MenuApplier(*model, *form).Apply(*menu);
    return menu;
}

}  // namespace zor
