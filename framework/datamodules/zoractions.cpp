/*
 * Turns the registered table of action definitions into QActions for menus and a list of names and
 * shortcuts, and runs handlers by name. A triggered QAction and a direct call of EjecutarAccion
 * meet in the same lookup, which fetches the table anew on each call. The list and the QActions
 * are filled once, in the constructor, so a table registered later adds none to an object already
 * built.
 */
#include "framework/datamodules/zoractions.h"

#include <QAction>
#include <QKeySequence>

#include "framework/datamodules/unitdmprincipal.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/keycodes.h"

namespace zor {

namespace {

TDefinicionAcciones definicionRegistrada = nullptr;

}  // namespace

void RegistrarDefinicionAcciones(TDefinicionAcciones definicion) { definicionRegistrada = definicion; }

const std::vector<TDefAccion>& DefinicionAcciones() {
    // Static, so the reference returned before registration stays valid after the call.
    static const std::vector<TDefAccion> ninguna;
    return definicionRegistrada != nullptr ? definicionRegistrada() : ninguna;
}

TZorActions::TZorActions(TDMPrincipal& principal) : QObject(&principal), principal_(principal) {
    setObjectName(QStringLiteral("ZorActions"));
    for (const TDefAccion& def : DefinicionAcciones()) {
        lista_.push_back(ZorAction{def.Name, def.ShortCut});
        auto* action = new QAction(QString::fromUtf8(def.Caption), this);
        action->setObjectName(QString::fromLatin1(def.Name));
        action->setToolTip(QString::fromUtf8(def.Hint));
        action->setStatusTip(QString::fromUtf8(def.Hint));
        // Shown beside the caption only: the forms' key handler runs the
        // actions by their shortcuts, so no widget takes them as Qt shortcuts.
        if (def.ShortCut != 0) action->setShortcut(QKeySequence(widgets::ShortCutToQt(def.ShortCut)));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setProperty("category", QString::fromLatin1(def.Category));
        const std::string name = def.Name;
        // The lambda holds its own copy of the name, and the handled flag is dropped, as a menu
        // has no key to pass on.
        connect(action, &QAction::triggered, this,
                [this, name] { widgets::Guarded([this, &name] { EjecutarAccion(name); }); });
    }
}

QAction* TZorActions::Accion(const std::string& name) const {
    return findChild<QAction*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

bool TZorActions::EjecutarAccion(const std::string& name) {
    for (const TDefAccion& def : DefinicionAcciones())
        if (name == def.Name) return def.Execute(principal_);
    return false;
}

}  // namespace zor
