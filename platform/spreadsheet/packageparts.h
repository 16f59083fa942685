#pragma once
// Reading the parts of a zip package: a part parsed as XML, and the
// relationships of a part with their targets resolved to entry names.

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zor::sheet {

class ZipReader;

// Parses the entry with whitespace and line ends kept. A missing entry
// gives false (document empty); one that is no well-formed XML raises
// zor::Exception "La parte '<name>' del paquete no es XML válido: ...".
// A part that nests too deeply ("... anida demasiados elementos.") or whose
// parsed tree would pass kMaxPartTreeBytes ("La parte '<name>' del paquete
// '<file>' tiene demasiados elementos: pasan de 96 MB en memoria.") is
// refused before it is parsed.
bool ReadXmlPart(const ZipReader& package, const std::string& name, pugi::xml_document& document);
inline constexpr uint64_t kMaxPartTreeBytes = uint64_t(96) << 20;
// The checks of ReadXmlPart on a text read otherwise; packageLabel as
// ZipReader::Label gives it, or empty.
void CheckXmlTextShape(std::string_view xml, const std::string& part, const std::string& packageLabel);

struct PackageRelationship {
    std::string Type;
    std::string Target;  // entry name for internal targets, as written for external ones
    bool External = false;
};

// "xl/worksheets/_rels/sheet1.xml.rels" for "xl/worksheets/sheet1.xml".
std::string RelsPartOf(std::string_view part);
// The target resolved against the folder of the part that holds it.
std::string ResolvePartTarget(std::string_view part, std::string_view target);
// The relationships of part by id; empty when it has none.
std::map<std::string, PackageRelationship> ReadRelationships(const ZipReader& package, std::string_view part);

}  // namespace zor::sheet
