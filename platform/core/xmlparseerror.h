#pragma once
// What the XML parser found wrong with a document, said in Spanish: the
// parser's own descriptions are English, and every reader of XML (options,
// report designs, workbook packages, window placements) shows them to the
// user.

#include <string_view>

#include <pugixml.hpp>

namespace zor {

std::string_view DescripcionErrorXml(pugi::xml_parse_status status);

}  // namespace zor
