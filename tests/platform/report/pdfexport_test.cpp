// The PDF export read back by poppler: its text equals the text the
// reference engine laid out (and the codes under barcodes), its fonts are
// embedded, its pages are A4, and page 1 rasterised is kept in
// build/test-shots for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/report/reporterror.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "tests/platform/report/referencereport.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

using namespace zor::report;

// An EAN code as written under its bars: with its check digit.
std::string WithEanCheckDigit(const std::string& digits) {
    if (digits.size() != 7 && digits.size() != 12) return digits;
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// What "pdftotext -raw" reads from the pages the reference engine laid out
// (expected.layout): per page, the lines of text in the order they are
// drawn, a line at the height of the one before (or up to 4 pixels off it,
// as poppler reads a row of memos placed a little lower) or whose baseline
// is less than half the smaller font's size from the one before's joined to
// it by a blank (poppler reads texts of two sizes side by side as one line),
// a form feed after each page. A check box's "X" is a drawn cross, no text; a barcode whose design shows
// its code has that text under its bars. Text that runs past its box over
// the next memo ends poppler's line, and text that runs upwards is read a
// word a line. overflowing: "object\ttext" of the lines wider than their box.
std::string ExpectedPdfText(const std::string& layout, const ReportDesign& design,
                            const std::set<std::string>& overflowing) {
    constexpr int kBarcodeTextPixels = 14;
    std::string out;
    std::map<std::string, std::string> classes;  // object name -> class
    std::map<std::string, int> sizes;            // object name -> font size in points
    int lineTop = -1;
    double baseline = -1;
    int size = 0;
    bool any = false;
    bool lineEnds = false;
    // The fonts' ascent is about 0.9 of their pixel size.
    auto add = [&](int top, int pixelSize, const std::string& text) {
        // A blank line (a hidden zero) leaves nothing to read.
        if (text.find_first_not_of(' ') == std::string::npos) return;
        const double next = top + 0.9 * pixelSize;
        const bool sameLine = std::abs(top - lineTop) <= 4 || std::abs(next - baseline) < std::min(size, pixelSize) / 2.0;
        if (any) out += sameLine && !lineEnds ? ' ' : '\n';
        out += text;
        lineTop = top;
        baseline = next;
        size = pixelSize;
        any = true;
        lineEnds = false;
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
            if (cells[13] != "-") sizes[cells[1]] = std::stoi(cells[13]);
            const std::string showText = design.FindObject(cells[1]).BarcodeSetting("ShowText");
            const std::string barType = design.FindObject(cells[1]).BarcodeSetting("BarType");
            const std::string code = barType.starts_with("bcCodeEAN") ? WithEanCheckDigit(cells[16]) : cells[16];
            if (cells[2] == "TfrBarcodeView" && (showText == "1" || showText == "True"))
                add(std::stoi(cells[6]) + std::stoi(cells[8]) - kBarcodeTextPixels, kBarcodeTextPixels, code);
        } else if (cells[0] == "TEXT" && classes[cells[3]] != "TfrCheckBoxView") {
            const int pixelSize = FontPixelSize(sizes[cells[3]]);
            if (design.FindObject(cells[3]).Angle() != 0) {
                std::istringstream words(cells[4]);
                for (std::string word; words >> word;) {
                    lineEnds = true;
                    add(std::stoi(cells[2]), pixelSize, word);
                }
                lineEnds = true;
                continue;
            }
            if (cells[4].find_first_not_of(' ') == std::string::npos) continue;
            add(std::stoi(cells[2]), pixelSize, cells[4]);
            lineEnds = overflowing.count(cells[3] + '\t' + cells[4]) > 0;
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
    const QtTextMetrics metrics;
    std::set<std::string> overflowing;
    for (const PreparedPage& page : prepared.pages)
        for (const PreparedObject& object : page.objects)
            for (const PreparedTextLine& line : object.lines)
                if (object.kind == ObjectKind::Memo && object.angle == 0 &&
                    metrics.TextWidth(object.font, line.text) > object.width)
                    overflowing.insert(object.name + '\t' + line.text);
    EXPECT_EQ(CommandOutput("pdftotext -raw -enc UTF-8 " + file + " -"),
              ExpectedPdfText(report.Expected("expected.layout"), design, overflowing));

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
