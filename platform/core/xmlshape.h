#pragma once
// What the XML parser would build from a text, counted before it is parsed:
// how deep its elements nest, and how many nodes and attributes its tree
// would hold. A few megabytes of empty elements parse into twenty times
// their size; a reader refuses such a text before it builds anything.

#include <cstdint>
#include <string_view>

namespace zor {

struct XmlTextShape {
    bool tooDeep = false;     // nested past the depth asked about; the counts stop there
    uint64_t nodes = 0;       // elements, texts between tags, character data, comments
    uint64_t attributes = 0;
    // The parser's records for them (its copy of the text aside).
    uint64_t TreeBytes() const { return nodes * 64 + attributes * 40; }
};

XmlTextShape ShapeOfXmlText(std::string_view xml, int maxDepth);

}  // namespace zor
