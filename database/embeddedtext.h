#pragma once
// Texts that the build puts into the program (the database schema scripts).

#include <string_view>
#include <vector>

namespace zor {

struct EmbeddedText {
    std::string_view Name;  // the file name it came from
    std::string_view Text;
};

// The schema scripts of db/, in the order they run: the objects and the rows
// every database needs (schema), and the demo company (demo).
const std::vector<EmbeddedText>& SchemaScripts();
const std::vector<EmbeddedText>& DemoScripts();

}  // namespace zor
