/*
 * Walks Qt's object tree to list a form's components, and bases both the naming and the search on
 * that list. The list is built anew on each call, so it reflects the objects alive at that moment.
 */
#include "framework/base/componentnames.h"

#include <QWidget>

#include <unordered_set>

namespace zor {

namespace {

void Collect(const QObject* parent, std::vector<QObject*>& out) {
    for (QObject* child : parent->children()) {
        out.push_back(child);
        // A nested window is listed itself but not entered. The widget test must precede the cast,
        // as children may be plain objects.
        bool window = child->isWidgetType() && static_cast<QWidget*>(child)->isWindow();
        if (!window) Collect(child, out);
    }
}

}  // namespace

std::vector<QObject*> FormComponents(const QObject* owner) {
    std::vector<QObject*> components;
    if (owner != nullptr) Collect(owner, components);
    return components;
}

QString UniqueComponentName(const QObject* owner, const QString& base, bool alwaysNumber) {
    if (owner == nullptr || base.isEmpty()) return {};
    std::unordered_set<QString> taken;
    for (QObject* component : FormComponents(owner)) taken.insert(component->objectName());
    if (!alwaysNumber && !taken.contains(base)) return base;
    // With Edit and Edit1 taken, base Edit gives Edit2; with alwaysNumber and nothing taken it
    // gives Edit0.
    for (int n = alwaysNumber ? 0 : 1;; ++n) {
        QString candidate = base + QString::number(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

QObject* FindComponentByName(const QObject* owner, const QString& name, const QMetaObject* metaObject) {
    if (owner == nullptr || name.isEmpty()) return nullptr;
    for (QObject* component : FormComponents(owner)) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) != 0) continue;
        // A match in name but not in class does not end the search; a later component may fit
        // both.
        if (metaObject == nullptr || component->metaObject()->inherits(metaObject)) return component;
    }
    return nullptr;
}

}  // namespace zor
