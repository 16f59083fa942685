#include "platform/widgets/formfactory.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

#include "platform/widgets/guard.h"

namespace zor::widgets {

namespace {
constexpr const char* kClassProperty = "zorFormClass";
}

EClassNotFound::EClassNotFound(const std::string& className)
    : Exception("No se encuentra la clase \"" + className + "\"") {}

// The context of the registry's connections: the window that takes the
// focus, and the forms' destruction.
class FormRegistry::Watcher : public QObject {};

FormRegistry::FormRegistry() : watcher_(std::make_unique<Watcher>()) {
    if (qGuiApp == nullptr) return;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watcher_.get(), Guard([this](QWindow* window) {
        for (QWidget* form : forms_) {
            if (window != nullptr && form->windowHandle() == window) Activated(form);
        }
    }));
}

FormRegistry& FormRegistry::Instance() {
    static FormRegistry registry;
    return registry;
}

void FormRegistry::Add(QWidget* form) {
    if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) return;
    forms_.push_back(form);
    QObject::connect(form, &QObject::destroyed, watcher_.get(), Guard([this](QObject* gone) { Remove(gone); }));
}

void FormRegistry::Remove(QObject* form) {
    std::erase(forms_, form);
    std::erase(activation_, form);
}

void FormRegistry::Activated(QWidget* form) {
    std::erase(activation_, form);
    activation_.insert(activation_.begin(), form);
}

std::vector<QWidget*> FormRegistry::Forms() const { return forms_; }

std::vector<QWidget*> FormRegistry::ScreenOrder() const {
    std::vector<QWidget*> result = activation_;
    for (QWidget* form : forms_) {
        if (std::find(result.begin(), result.end(), form) == result.end()) result.push_back(form);
    }
    return result;
}

QWidget* FormRegistry::FindByName(const QString& name) const {
    for (QWidget* form : forms_) {
        if (form->objectName() == name) return form;
    }
    return nullptr;
}

QString FormRegistry::UniqueName(const QString& base, const QWidget* owner) const {
    auto taken = [&](const QString& name) {
        return std::any_of(forms_.begin(), forms_.end(), [&](QWidget* form) {
            return form->parentWidget() == owner && form->objectName() == name;
        });
    };
    if (!taken(base)) return base;
    for (int i = 1;; ++i) {
        QString name = base + "_" + QString::number(i);
        if (!taken(name)) return name;
    }
}

// --- FormFactory ---

FormFactory& FormFactory::Instance() {
    static FormFactory factory;
    return factory;
}

void FormFactory::RegisterCreator(const std::string& className, std::vector<std::string> chain, Creator creator) {
    for (Entry& entry : entries_) {
        if (entry.name == className) {
            entry.chain = std::move(chain);
            entry.creator = std::move(creator);
            return;
        }
    }
    entries_.push_back({className, std::move(chain), std::move(creator)});
}

const FormFactory::Entry* FormFactory::Find(std::string_view className) const {
    for (const Entry& entry : entries_) {
        if (entry.name == className) return &entry;
    }
    return nullptr;
}

bool FormFactory::IsRegistered(std::string_view className) const { return Find(className) != nullptr; }

FormFactory::Snapshot FormFactory::TakeSnapshot() const {
    Snapshot snapshot;
    snapshot.entries_ = entries_;
    return snapshot;
}

void FormFactory::Restore(const Snapshot& snapshot) { entries_ = snapshot.entries_; }

const std::vector<std::string>& FormFactory::Chain(std::string_view className) const {
    const Entry* entry = Find(className);
    if (entry == nullptr) throw EClassNotFound(std::string(className));
    return entry->chain;
}

QWidget* FormFactory::Create(std::string_view className, QWidget* owner) {
    const Entry* entry = Find(className);
    if (entry == nullptr) throw EClassNotFound(std::string(className));
    return Create(className, owner, entry->creator);
}

QWidget* FormFactory::Create(std::string_view className, QWidget* owner, const Creator& make) {
    const Entry* entry = Find(className);
    if (entry == nullptr) throw EClassNotFound(std::string(className));
    QWidget* form = make(owner);
    QPointer<QWidget> alive(form);
    try {
        auto* phases = dynamic_cast<IFormPhases*>(form);
        if (phases == nullptr) throw Exception("FormFactory.Create error interno: " + entry->name + " no es un formulario");
        // The toolkit named a form after its class without the "T".
        QString base = QString::fromStdString(entry->name);
        if (base.startsWith('T')) base.remove(0, 1);
        form->setObjectName(FormRegistry::Instance().UniqueName(base, owner));
        form->setProperty(kClassProperty, QString::fromStdString(entry->name));
        if (!form->isWindow()) form->setWindowFlag(Qt::Window);
        FormRegistry::Instance().Add(form);
        phases->Loaded();
        phases->FormCreate();
        phases->AfterConstruction();
    } catch (...) {
        delete alive.data();
        throw;
    }
    return form;
}

std::string FormFactory::ClassNameOf(const QWidget* form) {
    return form->property(kClassProperty).toString().toStdString();
}

bool FormFactory::InheritsFrom(const QWidget* form, std::string_view className) const {
    const Entry* entry = Find(ClassNameOf(form));
    if (entry == nullptr) return false;
    return std::find(entry->chain.begin(), entry->chain.end(), className) != entry->chain.end();
}

}  // namespace zor::widgets
