#pragma once
// The base of every option object. An option class declares its persistent
// properties in a table (OptionClass); the model walks that table, base class
// first, to create the sections, copy one object into another, tell whether an
// object holds only defaults, and load and save a tree of option objects as one
// XML file that keeps whatever it does not know.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/stringlist.h"

namespace pugi {
class xml_node;
}

namespace zor {

class TZorOption;
struct OptionClass;

enum class PropKind { Text, Bool, Integer, Enum, Section };

// One persistent property. Text uses getText/setText; Bool, Integer and Enum
// use getOrdinal/setOrdinal; a section names its declared class. A read
// accessor may fill a value in, so it takes the object as non-const.
struct PropDesc {
    std::string name;
    PropKind kind = PropKind::Text;
    bool stored = true;
    bool secret = false;  // a password: traced as "xxx"
    std::function<std::string(TZorOption&)> getText;
    std::function<void(TZorOption&, const std::string&)> setText;
    std::function<int64_t(TZorOption&)> getOrdinal;
    std::function<void(TZorOption&, int64_t)> setOrdinal;
    int64_t minimum = 0;  // Integer: the values the property's width holds
    int64_t maximum = 0;
    std::vector<std::string> enumNames;  // Enum: value names by ordinal
    const OptionClass* sectionClass = nullptr;
};

struct OptionClass {
    std::string name;  // the class name that traces and messages show
    const OptionClass* parent = nullptr;
    std::function<TZorOption*()> construct;  // a bare object, sections not yet made
    std::vector<PropDesc> props;             // this class's own, in declaration order

    bool InheritsFrom(const OptionClass& ancestor) const;
    // The base class's properties first, then each class's own.
    std::vector<const PropDesc*> Properties() const;
    // By exact name, or nullptr.
    const PropDesc* FindProperty(std::string_view name) const;
};

// Destroys an option object, first writing it back when it is Modified: that
// needs the whole object, so it cannot wait for the base destructor.
struct OptionDeleter {
    void operator()(TZorOption* option) const noexcept;
};
template <class T = TZorOption>
using OptionPtr = std::unique_ptr<T, OptionDeleter>;

class TZorOption {
public:
    TZorOption(const TZorOption&) = delete;
    TZorOption& operator=(const TZorOption&) = delete;
    virtual ~TZorOption();

    static const OptionClass& StaticClass();
    virtual const OptionClass& Class() const { return StaticClass(); }

    // Creates an object of the class with its sections.
    static OptionPtr<> CreateInstance(const OptionClass& optionClass);
    template <class T>
    static OptionPtr<T> Create() {
        return OptionPtr<T>(static_cast<T*>(CreateInstance(T::StaticClass()).release()));
    }
    // A root object; raises when its class does not derive from requiredClass.
    static OptionPtr<> CreateRoot(const OptionClass& optionClass, const std::string& rootName,
                                  const std::string& appName, const OptionClass* requiredClass,
                                  const std::string& secondExt);
    template <class T>
    static OptionPtr<T> CreateRoot(const std::string& rootName, const std::string& appName,
                                   const OptionClass* requiredClass, const std::string& secondExt) {
        return OptionPtr<T>(static_cast<T*>(
            CreateRoot(T::StaticClass(), rootName, appName, requiredClass, secondExt).release()));
    }

    virtual void Assign(const TZorOption& source);
    virtual bool IsEmpty();

    // Dispatch on the extension: ".xml" (any case) or SecondExt.
    void Load(const std::string& fileName);
    void Save(const std::string& fileName);
    virtual void LoadXML(const std::string& fileName);
    // appNameAsRoot: AppName names the root of a new file and the object's own
    // class gives the defaults.
    virtual void SaveXML(const std::string& fileName, bool appNameAsRoot = false);

    virtual std::string BeforeLoadProp(const std::string& name, const std::string& value);
    virtual std::string BeforeSaveProp(const std::string& name, const std::string& value);
    // The class to create for a section property of the declared class.
    virtual const OptionClass& MapPropClass(const OptionClass& declared);

    void SetModified(bool modified) { modified_ = modified; }
    bool Modified() const { return modified_; }
    TZorOption* OwnerOption() const { return owner_; }
    // The section held by the property of that name, or nullptr.
    TZorOption* Section(std::string_view name) const;

    // For each extension loaded (".xml" or SecondExt), the last file loaded.
    StringList LoadedFiles;
    // Properties that loading, saving and IsEmpty skip (any case).
    StringList ExcludedProps;
    std::string RootName;
    std::string AppName;
    std::string SecondExt;
    // Write every property, defaults included; also in every section.
    bool SaveAll = false;
    bool Excluded = false;
    const OptionClass* RequiredClass = nullptr;

protected:
    TZorOption();

    template <class T>
    T& SectionAs(std::string_view name) const {
        return static_cast<T&>(*Section(name));
    }

private:
    friend struct OptionDeleter;
    void CreateSections();
    void Destroy() noexcept;
    void WriteBackIfModified() noexcept;
    void ReadFrom(const pugi::xml_node& element);
    // saveAll: an owner being written has SaveAll set. holdsSecret is set
    // when a password goes into the file.
    void WriteTo(pugi::xml_node& element, TZorOption* defaults, bool appNameAsRoot, bool saveAll,
                 bool& holdsSecret);
    bool IsExcluded(const std::string& name) const;

    std::vector<std::pair<std::string, OptionPtr<>>> sections_;
    TZorOption* owner_ = nullptr;
    bool modified_ = false;
};

// Declares, inside an option class, its table and the virtual accessor that
// returns it.
#define ZOR_OPTION_CLASS                     \
    static const OptionClass& StaticClass(); \
    const OptionClass& Class() const override { return StaticClass(); }

// Builders of property table entries over the fields or accessors of class C.
inline PropDesc NewProp(std::string name, PropKind kind) {
    PropDesc prop;
    prop.name = std::move(name);
    prop.kind = kind;
    return prop;
}

template <class C>
PropDesc TextProp(std::string name, std::string C::*field, bool secret = false) {
    PropDesc prop = NewProp(std::move(name), PropKind::Text);
    prop.secret = secret;
    prop.getText = [field](TZorOption& o) { return static_cast<C&>(o).*field; };
    prop.setText = [field](TZorOption& o, const std::string& v) { static_cast<C&>(o).*field = v; };
    return prop;
}

template <class C>
PropDesc TextProp(std::string name, std::string (C::*getter)(),
                  void (C::*setter)(const std::string&)) {
    PropDesc prop = NewProp(std::move(name), PropKind::Text);
    prop.getText = [getter](TZorOption& o) { return (static_cast<C&>(o).*getter)(); };
    prop.setText = [setter](TZorOption& o, const std::string& v) { (static_cast<C&>(o).*setter)(v); };
    return prop;
}

template <class C>
PropDesc BoolProp(std::string name, bool C::*field) {
    PropDesc prop = NewProp(std::move(name), PropKind::Bool);
    prop.getOrdinal = [field](TZorOption& o) -> int64_t { return static_cast<C&>(o).*field; };
    prop.setOrdinal = [field](TZorOption& o, int64_t v) { static_cast<C&>(o).*field = v != 0; };
    return prop;
}

// The property holds what its integer type holds; a value outside is a
// conversion error, never cut to the width.
template <class C, class I>
PropDesc IntProp(std::string name, I C::*field, void (C::*setter)(I) = nullptr) {
    PropDesc prop = NewProp(std::move(name), PropKind::Integer);
    prop.minimum = std::numeric_limits<I>::min();
    prop.maximum = std::numeric_limits<I>::max();
    prop.getOrdinal = [field](TZorOption& o) -> int64_t { return static_cast<C&>(o).*field; };
    prop.setOrdinal = [field, setter](TZorOption& o, int64_t v) {
        if (setter) {
            (static_cast<C&>(o).*setter)(static_cast<I>(v));
        } else {
            static_cast<C&>(o).*field = static_cast<I>(v);
        }
    };
    return prop;
}

template <class C, class E>
PropDesc EnumProp(std::string name, E C::*field, std::vector<std::string> valueNames) {
    PropDesc prop = NewProp(std::move(name), PropKind::Enum);
    prop.enumNames = std::move(valueNames);
    prop.getOrdinal = [field](TZorOption& o) -> int64_t {
        return static_cast<int64_t>(static_cast<C&>(o).*field);
    };
    prop.setOrdinal = [field](TZorOption& o, int64_t v) { static_cast<C&>(o).*field = static_cast<E>(v); };
    return prop;
}

inline PropDesc SectionProp(std::string name, const OptionClass& sectionClass) {
    PropDesc prop = NewProp(std::move(name), PropKind::Section);
    prop.sectionClass = &sectionClass;
    return prop;
}

}  // namespace zor
