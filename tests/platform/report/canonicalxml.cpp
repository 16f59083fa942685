#include "tests/platform/report/canonicalxml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zor::test {
namespace {

void Canonical(const pugi::xml_node& node, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth), ' ');
    switch (node.type()) {
        case pugi::node_element: {
            std::vector<std::pair<std::string, std::string>> attributes;
            for (const pugi::xml_attribute& attribute : node.attributes())
                attributes.emplace_back(attribute.name(), attribute.value());
            std::sort(attributes.begin(), attributes.end());
            out += indent + "E " + node.name();
            for (const auto& [name, value] : attributes) out += " " + name + "=[" + value + "]";
            out += '\n';
            for (const pugi::xml_node& child : node.children()) Canonical(child, depth + 1, out);
            break;
        }
        case pugi::node_pcdata:
        case pugi::node_cdata: out += indent + "T [" + std::string(node.value()) + "]\n"; break;
        case pugi::node_comment: out += indent + "C [" + std::string(node.value()) + "]\n"; break;
        case pugi::node_pi:
        case pugi::node_declaration: {
            out += indent + "P " + node.name();
            for (const pugi::xml_attribute& attribute : node.attributes())
                out += " " + std::string(attribute.name()) + "=[" + attribute.value() + "]";
            out += " [" + std::string(node.value()) + "]\n";
            break;
        }
        default:
            for (const pugi::xml_node& child : node.children()) Canonical(child, depth, out);
    }
}

pugi::xml_document Parse(std::string_view text) {
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
    if (!document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8))
        throw std::runtime_error("not well-formed XML");
    return document;
}

}  // namespace

std::string CanonicalXml(std::string_view text) {
    const pugi::xml_document document = Parse(text);
    std::string out;
    Canonical(document, 0, out);
    return out;
}

std::string CanonicalSubtree(std::string_view text, const std::string& path) {
    const pugi::xml_document document = Parse(text);
    std::string out;
    Canonical(document.first_element_by_path(path.c_str()), 0, out);
    return out;
}

}  // namespace zor::test
