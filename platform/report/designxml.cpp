#include "platform/report/designxml.h"

#include <algorithm>
#include <cstring>

#include "platform/core/utf8.h"
#include "platform/core/xmlparseerror.h"
#include "platform/core/xmlshape.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

constexpr const char* kEmptyDesign = "El diseño está vacío.";
constexpr const char* kNotXml = "El diseño no es un texto XML: no empieza por \"<\".";
constexpr const char* kBadXml = "El XML del diseño es erróneo en la línea ";
constexpr const char* kTooDeep = "El diseño anida demasiados elementos.";
// Designs nest a handful of levels; the writer recurses once per level.
constexpr int kMaxDepth = 256;
// A design holds a few thousand elements (its pictures are long texts, not
// many nodes); megabytes of empty elements would parse into twenty times
// their size.
constexpr uint64_t kMaxTreeBytes = uint64_t(96) << 20;
constexpr const char* kTooManyNodes = "El diseño tiene demasiados elementos: pasan de 96 MB en memoria.";

// Whitespace-only text between elements is layout, dropped on reading and
// made again on writing; text inside an element that holds other text is
// kept as it is. Attribute values are normalised as every XML reader does,
// so a line break typed raw inside a value reads as the blank the engine's
// own reader sees.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments |
                                   pugi::parse_pi | pugi::parse_doctype;

void AppendEscaped(std::string& out, const char* text, bool attribute) {
    // Runs of plain characters (the bulk of picture data) go in one append.
    const char* special = attribute ? "&<>\"\n\r\t" : "&<>\r";
    for (const char* p = text; *p;) {
        const std::size_t plain = std::strcspn(p, special);
        out.append(p, plain);
        p += plain;
        if (!*p) break;
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // The engine writes line breaks and tabs in values as hexadecimal
            // references, so that a reader gives them back instead of blanks.
            case '\n': out += "&#xA;"; break;
            case '\r': out += "&#xD;"; break;
            case '\t': out += "&#x9;"; break;
        }
        ++p;
    }
}

void AppendAttributes(std::string& out, const pugi::xml_node& node) {
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        AppendEscaped(out, attribute.value(), true);
        out += '"';
    }
}

bool HoldsText(const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return true;
    return false;
}

void WriteNode(std::string& out, const pugi::xml_node& node, int depth, bool indented);

void WriteChildren(std::string& out, const pugi::xml_node& node, int depth, bool indented) {
    for (const pugi::xml_node& child : node.children()) WriteNode(out, child, depth, indented);
}

void WriteNode(std::string& out, const pugi::xml_node& node, int depth, bool indented) {
    if (indented) out.append(static_cast<std::size_t>(depth) * 2, ' ');
    switch (node.type()) {
        case pugi::node_element: {
            out += '<';
            out += node.name();
            AppendAttributes(out, node);
            if (!node.first_child()) {
                out += "/>";
                break;
            }
            out += '>';
            // An element holding text is written on one line with its
            // children as they are, so that no blank enters the text.
            const bool childrenIndented = indented && !HoldsText(node);
            if (childrenIndented) out += '\n';
            WriteChildren(out, node, depth + 1, childrenIndented);
            if (childrenIndented) out.append(static_cast<std::size_t>(depth) * 2, ' ');
            out += "</";
            out += node.name();
            out += '>';
            break;
        }
        case pugi::node_pcdata: AppendEscaped(out, node.value(), false); break;
        case pugi::node_cdata:
            out += "<![CDATA[";
            out += node.value();
            out += "]]>";
            break;
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += node.name();
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_declaration:
            out += "<?";
            out += node.name();
            AppendAttributes(out, node);
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += node.value();
            out += '>';
            break;
        default: break;
    }
    if (indented) out += '\n';
}

}  // namespace

void LineAndColumn(std::string_view text, std::size_t offset, int& line, int& column) {
    if (offset > text.size()) offset = text.size();
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = static_cast<int>(Utf8Length(text.substr(lineStart, offset - lineStart))) + 1;
}

void ParseDesignXml(std::string_view text, pugi::xml_document& document) {
    if (text.empty()) throw EDesignError(kEmptyDesign, 0, 0);
    if (text.front() != '<') throw EDesignError(kNotXml, 1, 1);
    if (ShapeOfXmlText(text, kMaxDepth).TreeBytes() > kMaxTreeBytes) throw EDesignError(kTooManyNodes, 0, 0);
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        int line = 0;
        int column = 0;
        LineAndColumn(text, static_cast<std::size_t>(result.offset), line, column);
        throw EDesignError(std::string(kBadXml) + std::to_string(line) + ", columna " + std::to_string(column) +
                               ": " + std::string(DescripcionErrorXml(result.status)) + ".",
                           line, column);
    }
    // The depth of the tree, walked without recursion.
    int depth = 0;
    for (pugi::xml_node node = document.first_child(); node;) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > kMaxDepth) {
                int line = 0;
                int column = 0;
                LineAndColumn(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug() - 1, 0)),
                              line, column);
                document.reset();
                throw EDesignError(kTooDeep, line, column);
            }
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
}

std::string WriteDesignXml(const pugi::xml_document& document, std::size_t sizeHint) {
    std::string out;
    out.reserve(sizeHint + sizeHint / 16);
    WriteChildren(out, document, 0, true);
    return out;
}

}  // namespace zor::report
