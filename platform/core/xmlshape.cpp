/*
 * Measures XML text in one forward pass without building a tree: it counts nodes and attributes
 * and stops as soon as elements nest deeper than the limit. Each turn of the loop classifies the
 * markup at a '<', moves past its end and then counts any text that follows.
 */
#include "platform/core/xmlshape.h"

#include "platform/core/xmlscan.h"

namespace zor {

XmlTextShape ShapeOfXmlText(std::string_view xml, int maxDepth) {
    XmlTextShape shape;
    int depth = 0;
    // Whatever lies between a tag's end and the next '<' is a text node
    // (whitespace too, for the readers that keep it).
    const auto textFollows = [&](std::size_t at) {
        if (at < xml.size() && xml[at] != '<') ++shape.nodes;
    };
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
        const auto skipPast = [&](std::string_view end) {
            const std::size_t found = xml.find(end, at + 1);
            // An unclosed construct moves to the end of the text, which ends the loop.
            at = found == std::string_view::npos ? xml.size() : found + end.size();
        };
        const std::string_view rest = xml.substr(at);
        if (rest.starts_with("<!--")) {
            ++shape.nodes;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            ++shape.nodes;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            ++shape.nodes;
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            const std::size_t close = xml.find('>', at);
            const std::size_t subset = xml.find('[', at);
            // With no '[', subset is npos, never below close, so ">" is used.
            skipPast(subset < close ? "]>" : ">");
        } else if (rest.starts_with("</")) {
            --depth;
            skipPast(">");
        } else {
            const std::size_t end = StartTagEnd(xml, at);
            if (end == std::string_view::npos) return shape;
            ++shape.nodes;
            // Every '=' counts, even inside quotes: <a b="x=y"> adds 2.
            for (std::size_t c = at; c < end; ++c) shape.attributes += xml[c] == '=';
            // With maxDepth 1, <a><b/> passes but <a><b> stops here.
            if (xml[end - 1] != '/' && ++depth > maxDepth) {
                shape.tooDeep = true;
                return shape;
            }
            at = end + 1;
        }
        textFollows(at);
    }
    return shape;
}

}  // namespace zor
