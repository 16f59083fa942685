// The band engine against the reference designs: the pages it lays out,
// written as the listing of prepared pages, and its text and CSV exports
// equal what the reference engine produced from the same design and data.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/report/reportexports.h"
#include "tests/platform/report/referencereport.h"
#include "tests/platform/report/reportfixtures.h"

namespace zor::test {
namespace {

using namespace zor::report;

class ReferenceExports : public testing::TestWithParam<std::string> {};

// The one difference allowed: picture_lines' Memo2 is underlined and
// struck out (its Font/Style is "fsUnderline,fsStrikeOut", and the
// fixtures' README says so); the reference engine dropped the strike-out
// (its listing writes "U" and expected.png shows no line through the
// text). This engine keeps the style the design holds.
std::string ExpectedLayout(const ReferenceReport& report, const std::string& design) {
    std::string expected = report.Expected("expected.layout");
    if (design == "picture_lines") {
        const std::string listed = "\tU\ttaLeftJustify\tSubrayado y tachado\n";
        const std::size_t at = expected.find(listed);
        if (at != std::string::npos) expected.replace(at, listed.size(), "\tUS\ttaLeftJustify\tSubrayado y tachado\n");
    }
    return expected;
}

TEST_P(ReferenceExports, PreparedPagesEqualTheReferenceLayout) {
    ReferenceReport report(GetParam());
    EXPECT_EQ(WritePreparedLayout(report.Prepare()), ExpectedLayout(report, GetParam()));
}

TEST_P(ReferenceExports, TextExportEqualsTheReference) {
    ReferenceReport report(GetParam());
    EXPECT_EQ(ExportText(report.Prepare()), report.Expected("expected.txt"));
}

TEST_P(ReferenceExports, CsvExportEqualsTheReference) {
    ReferenceReport report(GetParam());
    EXPECT_EQ(ExportCsv(report.Prepare()), report.Expected("expected.csv"));
}

// The same strike-out: the reference's class for picture_lines' Memo2 says
// only "underline".
TEST_P(ReferenceExports, HtmlExportEqualsTheReference) {
    ReferenceReport report(GetParam());
    std::string expected = report.Expected("expected.html");
    if (GetParam() == "picture_lines") {
        const std::string listed = "  text-decoration: underline;\n";
        const std::size_t at = expected.find(listed);
        if (at != std::string::npos)
            expected.replace(at, listed.size(), "  text-decoration: underline line-through;\n");
    }
    EXPECT_EQ(ExportHtml(report.Prepare()), expected);
}

// The reference drew each page it printed: expected.png, expected_2.png...
TEST_P(ReferenceExports, PageCountEqualsTheReferencePictures) {
    ReferenceReport report(GetParam());
    std::size_t pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ReferenceDesigns() / GetParam())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("expected") && entry.path().extension() == ".png") ++pictures;
    }
    EXPECT_EQ(report.Prepare().pages.size(), pictures);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReferenceExports, testing::ValuesIn(ReferenceDesignNames()),
                         [](const testing::TestParamInfo<std::string>& design) { return design.param; });

}  // namespace
}  // namespace zor::test
