#include "platform/spreadsheet/xmlparts.h"

#include <charconv>
#include <cstring>

namespace zor::sheet {

void AppendXmlEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendXmlEscaped(out, text);
    return out;
}

namespace {
std::string_view AfterColon(const char* name) {
    std::string_view text(name);
    const size_t colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}
}  // namespace

std::string_view LocalName(const pugi::xml_node& node) { return AfterColon(node.name()); }
std::string_view LocalName(const pugi::xml_attribute& attribute) { return AfterColon(attribute.name()); }

pugi::xml_node ChildByLocalName(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child) == name) return child;
    return {};
}

pugi::xml_attribute AttributeByLocalName(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute attribute : node.attributes())
        if (std::string_view(attribute.name()) == name) return attribute;
    for (pugi::xml_attribute attribute : node.attributes())
        if (LocalName(attribute) == name) return attribute;
    return {};
}

std::string NumberText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ColumnLetters(uint32_t col) {
    std::string letters;
    uint64_t n = uint64_t(col) + 1;
    while (n > 0) {
        const uint64_t rest = (n - 1) % 26;
        letters.insert(letters.begin(), char('A' + rest));
        n = (n - 1) / 26;
    }
    return letters;
}

std::string CellRef(uint32_t row, uint32_t col) { return ColumnLetters(col) + std::to_string(uint64_t(row) + 1); }

bool ParseCellRef(std::string_view ref, uint32_t& row, uint32_t& col) {
    size_t i = 0;
    uint64_t letters = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4) letters = letters * 26 + uint64_t(ref[i++] - 'A' + 1);
    if (letters == 0 || i == ref.size()) return false;
    uint64_t number = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9' || number > 100'000'000) return false;
        number = number * 10 + uint64_t(ref[i] - '0');
    }
    if (number == 0) return false;
    row = uint32_t(number - 1);
    col = uint32_t(letters - 1);
    return true;
}

}  // namespace zor::sheet
