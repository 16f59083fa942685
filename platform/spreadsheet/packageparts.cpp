#include "platform/spreadsheet/packageparts.h"

#include "platform/core/buildbudget.h"
#include "platform/core/exception.h"
#include "platform/core/xmlparseerror.h"
#include "platform/core/xmlshape.h"
#include "platform/spreadsheet/xmlparts.h"
#include "platform/spreadsheet/zippackage.h"

#include <string_view>
#include <vector>

namespace zor::sheet {

namespace {

// Spreadsheet parts nest a few dozen levels; the readers walk the texts of
// a cell by recursion, one level per element.
constexpr int kMaxDepth = 256;

bool NestsTooDeep(const pugi::xml_node& root) {
    int depth = 0;
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.first_child()) {
            if (++depth > kMaxDepth) return true;
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node != root) node = node.next_sibling();
    }
    return false;
}

[[noreturn]] void RefuseTooDeep(const std::string& part) {
    throw Exception("La parte '" + part + "' del paquete anida demasiados elementos.");
}

}  // namespace

void CheckXmlTextShape(std::string_view xml, const std::string& part, const std::string& packageLabel) {
    const XmlTextShape shape = ShapeOfXmlText(xml, kMaxDepth);
    if (shape.tooDeep) RefuseTooDeep(part);
    if (shape.TreeBytes() > kMaxPartTreeBytes)
        throw Exception("La parte '" + part + "' del paquete " + (packageLabel.empty() ? "" : packageLabel + " ") +
                        "tiene demasiados elementos: pasan de " + MegabytesText(kMaxPartTreeBytes) + " en memoria.");
}

bool ReadXmlPart(const ZipReader& package, const std::string& name, pugi::xml_document& document) {
    document.reset();
    std::string bytes;
    if (!package.Extract(name, bytes)) return false;
    CheckXmlTextShape(bytes, name, package.Label());
    const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), kXmlKeepText);
    if (!result)
        throw Exception("La parte '" + name + "' del paquete no es XML válido: " +
                        std::string(DescripcionErrorXml(result.status)));
    // What the text showed, the tree confirms: no part the parser takes in a
    // form the count above misread goes deeper either.
    if (NestsTooDeep(document)) {
        document.reset();
        RefuseTooDeep(name);
    }
    return true;
}

std::string RelsPartOf(std::string_view part) {
    const size_t slash = part.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::string ResolvePartTarget(std::string_view part, std::string_view target) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    std::vector<std::string> segments;
    const size_t slash = part.rfind('/');
    std::string path = (slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1))) +
                       std::string(target);
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
    return resolved;
}

std::map<std::string, PackageRelationship> ReadRelationships(const ZipReader& package, std::string_view part) {
    std::map<std::string, PackageRelationship> relationships;
    pugi::xml_document document;
    if (!ReadXmlPart(package, RelsPartOf(part), document)) return relationships;
    for (pugi::xml_node node : document.document_element().children()) {
        if (node.type() != pugi::node_element || LocalName(node) != "Relationship") continue;
        PackageRelationship relationship;
        relationship.Type = node.attribute("Type").value();
        relationship.External = std::string_view(node.attribute("TargetMode").value()) == "External";
        const std::string target = node.attribute("Target").value();
        relationship.Target = relationship.External ? target : ResolvePartTarget(part, target);
        relationships[node.attribute("Id").value()] = relationship;
    }
    return relationships;
}

}  // namespace zor::sheet
