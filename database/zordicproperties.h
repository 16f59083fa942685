#pragma once
// The dictionary sets and reads the settings of datasets by name, without
// regard to case, and skips what a dataset does not publish. Datasets that
// publish settings implement this interface; any other publishes nothing.
// (The fields publish theirs as typed groups: zoribfieldprops.h.)

#include <string_view>

#include "platform/core/variant.h"

namespace zor {

class DicPublished {
public:
    virtual ~DicPublished() = default;
    // Whether the object publishes the setting.
    virtual bool HasDicProperty(std::string_view name) const = 0;
    // Its value; Unassigned when it is not published.
    virtual Variant GetDicProperty(std::string_view name) const = 0;
    // Sets it (through its setter where it has one); false when it is not
    // published. Conversion errors of the value pass out.
    virtual bool SetDicProperty(std::string_view name, const Variant& value) = 0;
};

// Helpers over any object: nothing happens for one that publishes nothing.
template <class T>
bool HasDicProp(const T& object, std::string_view name) {
    auto* published = dynamic_cast<const DicPublished*>(&object);
    return published != nullptr && published->HasDicProperty(name);
}
template <class T>
Variant GetDicProp(const T& object, std::string_view name) {
    auto* published = dynamic_cast<const DicPublished*>(&object);
    return published == nullptr ? Variant() : published->GetDicProperty(name);
}
template <class T>
bool SetDicProp(T& object, std::string_view name, const Variant& value) {
    auto* published = dynamic_cast<DicPublished*>(&object);
    return published != nullptr && published->SetDicProperty(name, value);
}

}  // namespace zor
