#include "tests/platform/report/reportfixtures.h"

#include <algorithm>

namespace zor::test {

std::filesystem::path HandWrittenDesigns() { return std::filesystem::path(ZOR_REPORT_TEST_DIR) / "designs"; }

std::filesystem::path ReferenceDesigns() {
    // Designs written by the reference engine, with its exports; kept in the
    // repository so that a clean clone tests against them.
    return std::filesystem::path(ZOR_REPORT_TEST_DIR) / "reference";
}

std::vector<std::string> ReferenceDesignNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ReferenceDesigns()))
        if (std::filesystem::exists(entry.path() / "design.xml")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zor::test
