#pragma once
// The forms of the program by the class names the database stores
// (Z_FORM.NOMBRE_CLASE, the menu model's "[TFormLote]" keys), each with its
// chain of ancestor names, and the registry of the forms alive in creation
// order and in the order they were last activated (the screen order).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exception.h"

namespace zor::widgets {

// The phases a form passes through after its constructor. A C++ base
// constructor cannot reach the overrides of the form being built, so the
// factory calls them explicitly, in this order.
class IFormPhases {
public:
    virtual ~IFormPhases() = default;
    // The components exist (the form's build step), exit handlers, fonts.
    virtual void Loaded() = 0;
    // The form's creation handler: placement, registration, menus.
    virtual void FormCreate() = 0;
    // Transaction, datasets, caption; posts the after-creation event.
    virtual void AfterConstruction() = 0;
    // The form's last phase, run while it is still whole: what its
    // destructor did with the form's own handlers and overrides (posting
    // pending edits) goes here, since by the time a base destructor runs the
    // derived part is gone. Never throws.
    virtual void BeforeDestruction() noexcept {}
};

// The most derived class of every form the factory makes: its destructor
// runs first, so the form's last phase runs on the whole form however it
// is freed (delete, its owner's end, deleteLater).
template <class T>
class WholeForm final : public T {
public:
    using T::T;
    ~WholeForm() override { this->BeforeDestruction(); }
};

// Raised for a class name no form was registered under.
class EClassNotFound : public Exception {
public:
    explicit EClassNotFound(const std::string& className);
    const char* ClassName() const noexcept override { return "EClassNotFound"; }
};

class FormRegistry {
public:
    static FormRegistry& Instance();

    // Registers a live form (the factory does it); it leaves the registry
    // when destroyed.
    void Add(QWidget* form);
    // Live forms in creation order.
    std::vector<QWidget*> Forms() const;
    // Live forms, the most recently activated first, then those never
    // activated in creation order.
    std::vector<QWidget*> ScreenOrder() const;
    int Count() const { return static_cast<int>(forms_.size()); }
    // A form made with this instance name, or null.
    QWidget* FindByName(const QString& name) const;

    // A name free among the owner's forms: base, base_1, base_2...
    QString UniqueName(const QString& base, const QWidget* owner) const;

private:
    FormRegistry();
    void Remove(QObject* form);
    void Activated(QWidget* form);

    class Watcher;
    std::unique_ptr<Watcher> watcher_;
    std::vector<QWidget*> forms_;
    std::vector<QWidget*> activation_;  // most recent first
};

class FormFactory {
public:
    using Creator = std::function<QWidget*(QWidget* owner)>;

private:
    struct Entry {
        std::string name;
        std::vector<std::string> chain;
        Creator creator;
    };

public:
    static FormFactory& Instance();

    // T is a QWidget and an IFormPhases made from its owner. chain starts
    // with the class's own name and ends with the toolkit's "TForm".
    template <class T>
    void Register(const std::string& className, std::vector<std::string> chain) {
        RegisterCreator(className, std::move(chain),
                        [](QWidget* owner) -> QWidget* { return new WholeForm<T>(owner); });
    }
    void RegisterCreator(const std::string& className, std::vector<std::string> chain, Creator creator);

    bool IsRegistered(std::string_view className) const;

    // The registrations as they stand now. Restoring it forgets what was
    // registered since and brings back what that replaced: a class cannot
    // be unregistered otherwise, and the test executables put the factory
    // back after each test, so that a stand-in registered under a real
    // form's name does not outlive its test.
    class Snapshot {
        friend class FormFactory;
        std::vector<Entry> entries_;
    };
    Snapshot TakeSnapshot() const;
    void Restore(const Snapshot& snapshot);

    // The ancestor chain of a registered class; raises EClassNotFound.
    const std::vector<std::string>& Chain(std::string_view className) const;

    // Creates a form of the class with the owner as its Qt parent, names it
    // after the class ("TFormLote" gives "FormLote", then "FormLote_1"),
    // registers it and runs its phases. On any failure the form is deleted
    // and the exception passes on.
    QWidget* Create(std::string_view className, QWidget* owner);
    // The same with the form made by `make` instead of the registered
    // creator: a constructor that takes more than the owner (made as a
    // WholeForm, as the registered creators make theirs).
    QWidget* Create(std::string_view className, QWidget* owner, const Creator& make);

    // The class name a form was created under; empty for another widget.
    static std::string ClassNameOf(const QWidget* form);
    // Whether the form's class is the name or descends from it.
    bool InheritsFrom(const QWidget* form, std::string_view className) const;

private:
    const Entry* Find(std::string_view className) const;

    std::vector<Entry> entries_;
};

}  // namespace zor::widgets
