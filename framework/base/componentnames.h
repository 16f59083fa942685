#pragma once
// A form's components as the toolkit's owner saw them: every object inside
// the form at any depth, but not the contents of another window inside it
// (a secondary form the form owns is a component; its controls are its own).

#include <QObject>
#include <QString>

#include <vector>

namespace zor {

// The components of owner, parents before their children, in creation order.
std::vector<QObject*> FormComponents(const QObject* owner);

// The first of base, base1, base2... (with alwaysNumber base0, base1...)
// that no component of owner is named (case-sensitive); empty when owner or
// base is missing.
QString UniqueComponentName(const QObject* owner, const QString& base, bool alwaysNumber = false);

// The first component of owner named name, ignoring case, that is of the
// class metaObject or descends from it (any class when null); null when none.
QObject* FindComponentByName(const QObject* owner, const QString& name, const QMetaObject* metaObject = nullptr);

// The same for a C++ class, which need not declare Q_OBJECT.
template <class T>
T* FindComponentByName(const QObject* owner, const QString& name) {
    if (owner == nullptr || name.isEmpty()) return nullptr;
    for (QObject* component : FormComponents(owner)) {
        auto* typed = dynamic_cast<T*>(component);
        if (typed != nullptr && component->objectName().compare(name, Qt::CaseInsensitive) == 0) return typed;
    }
    return nullptr;
}

}  // namespace zor
