// The PDF export read back by poppler: its text equals the text the
// reference engine laid out (and the codes under barcodes), its fonts are
// embedded, its pages are A4, and page 1 rasterised is kept in
// build/test-shots for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "referencereport.h"
#include "reporterror.h"
#include "reportfixtures.h"
#include "reportrenderer.h"
#include "packagefiles.h"
#include "tempdir.h"
#include "testfiles.h"

namespace zor::test {
namespace {

using namespace zor::report;

// What "pdftotext -raw" reads from the pages the reference engine laid out
// (expected.layout): per page, the lines of text in the order they are
// drawn, a line at the height of the one before (or up to 4 pixels off it,
// as poppler reads a row of memos placed a little lower) joined to it by a
// blank, a form feed after each page. A check box's "X" is a drawn cross, no text;
// a barcode whose design shows its code has that text under its bars.
std::string ExpectedPdfText(const std::string& layout, const ReportDesign& design) {
    constexpr int kBarcodeTextPixels = 14;
    std::string out;
    std::map<std::string, std::string> classes;  // object name -> class
    int y = -1;
    bool any = false;
    auto add = [&](int top, const std::string& text) {
        // A blank line (a hidden zero) leaves nothing to read.
        if (text.find_first_not_of(' ') == std::string::npos) return;
        if (any) out += std::abs(top - y) <= 4 ? ' ' : '\n';
        out += text;
        y = top;
        any = true;
    };
    auto endPage = [&] {
        if (any) out += '\n';
        out += '\f';
        any = false;
    };
    std::istringstream in(layout);
    bool page = false;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        if (cells[0] == "PAGE") {
            if (page) endPage();
            page = true;
        } else if (cells[0] == "OBJ") {
            classes[cells[1]] = cells[2];
            const std::string showText = design.FindObject(cells[1]).BarcodeSetting("ShowText");
            if (cells[2] == "TfrBarcodeView" && (showText == "1" || showText == "True"))
                add(std::stoi(cells[6]) + std::stoi(cells[8]) - kBarcodeTextPixels, cells[16]);
        } else if (cells[0] == "TEXT" && classes[cells[3]] != "TfrCheckBoxView") {
            add(std::stoi(cells[2]), cells[4]);
        }
    }
    if (page) endPage();
    return out;
}

class PdfExport : public testing::TestWithParam<std::string> {
protected:
    TempDir folder_;
};

TEST_P(PdfExport, PopplerReadsTheTextFontsAndPagesOfTheReference) {
    ReferenceReport report(GetParam());
    const PreparedReport prepared = report.Prepare();
    const std::string file = (folder_ / (GetParam() + ".pdf")).string();
    ExportPdf(prepared, file);

    const ReportDesign design = ReportDesign::FromText(ReadFile(ReferenceDesigns() / GetParam() / "design.xml"));
    EXPECT_EQ(CommandOutput("pdftotext -raw -enc UTF-8 " + file + " -"),
              ExpectedPdfText(report.Expected("expected.layout"), design));

    const std::string info = CommandOutput("pdfinfo " + file);
    EXPECT_NE(info.find("Pages:           " + std::to_string(prepared.pages.size()) + "\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;

    // Every font embedded: the "emb" column of each font line says yes.
    std::istringstream fonts(CommandOutput("pdffonts " + file));
    int fontLines = 0;
    for (std::string line; std::getline(fonts, line);) {
        if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
        ++fontLines;
        EXPECT_NE(line.find(" yes "), std::string::npos) << line;
    }
    EXPECT_GT(fontLines, 0);

    // Page 1 at the page's own pixels, for a person to compare with
    // expected.png.
    const std::filesystem::path shots(ZOR_TEST_SHOTS_DIR);
    std::filesystem::create_directories(shots);
    const std::string image = (shots / ("pdf_" + GetParam())).string();
    CommandOutput("pdftoppm -png -r 91 -singlefile -f 1 -l 1 " + file + " " + image);
    EXPECT_GT(std::filesystem::file_size(image + ".png"), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Designs, PdfExport, testing::ValuesIn(ReferenceDesignNames()),
                         [](const testing::TestParamInfo<std::string>& design) { return design.param; });

TEST(PdfExportFile, AFileThatCannotBeMadeIsAnError) {
    ReferenceReport report("basic_list");
    try {
        ExportPdf(report.Prepare(), "/nonexistent-folder/informe.pdf");
        FAIL() << "no error";
    } catch (const EReportError& error) {
        EXPECT_STREQ(error.what(), "No se puede escribir el fichero /nonexistent-folder/informe.pdf");
    }
}

}  // namespace
}  // namespace zor::test
