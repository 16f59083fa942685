#include "platform/report/designnodes.h"

#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"

namespace zor::report {
namespace {

constexpr const char* kValue = "Value";

template <typename Step>
pugi::xml_node Walk(pugi::xml_node node, std::string_view path, Step step) {
    while (node && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string name(path.substr(0, slash));
        node = step(node, name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

}  // namespace

pugi::xml_node ChildAt(const pugi::xml_node& node, std::string_view path) {
    return Walk(node, path, [](pugi::xml_node parent, const std::string& name) { return parent.child(name.c_str()); });
}

std::optional<std::string> ValueAt(const pugi::xml_node& node, std::string_view path) {
    const pugi::xml_node element = ChildAt(node, path);
    if (!element) return std::nullopt;
    const pugi::xml_attribute value = element.attribute(kValue);
    if (!value) return std::nullopt;
    return std::string(value.value());
}

std::string ValueAt(const pugi::xml_node& node, std::string_view path, std::string_view fallback) {
    std::optional<std::string> value = ValueAt(node, path);
    return value ? std::move(*value) : std::string(fallback);
}

long long IntegerAt(const pugi::xml_node& node, std::string_view path, long long fallback) {
    const std::optional<std::string> value = ValueAt(node, path);
    if (!value) return fallback;
    const std::optional<int64_t> number = TryStrToInt64(*value);
    return number ? *number : fallback;
}

bool BooleanAt(const pugi::xml_node& node, std::string_view path, bool fallback) {
    const std::optional<std::string> value = ValueAt(node, path);
    if (!value) return fallback;
    if (Utf8SameText(*value, "True")) return true;
    if (Utf8SameText(*value, "False")) return false;
    return fallback;
}

void SetValueAt(pugi::xml_node node, std::string_view path, std::string_view value) {
    pugi::xml_node element = Walk(node, path, [](pugi::xml_node parent, const std::string& name) {
        pugi::xml_node child = parent.child(name.c_str());
        return child ? child : parent.append_child(name.c_str());
    });
    pugi::xml_attribute attribute = element.attribute(kValue);
    if (!attribute) attribute = element.append_attribute(kValue);
    attribute.set_value(std::string(value).c_str());
}

}  // namespace zor::report
