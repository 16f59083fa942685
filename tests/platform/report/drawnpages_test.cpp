// The pages as the renderer draws them against the reference engine's page
// images (expected.png, expected_2.png...), at one image pixel per page
// pixel. Anti-aliasing and font rasterising differ between the two, so
// pixels are not compared one by one: what counts is the reference's ink
// with no ink of ours within 2 pixels, as a share of the reference's ink,
// and the other way round, our ink with none of the reference's near it
// (what we draw and it did not), as a share of ours.
// The drawn pages are kept in build/test-shots for a person to compare.

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/reportrenderer.h"
#include "tests/platform/report/referencereport.h"
#include "tests/platform/report/reportfixtures.h"

namespace zor::test {
namespace {

using namespace zor::report;

constexpr int kReach = 2;             // pixels around a reference pixel where our ink may be
constexpr double kMostMissing = 0.01;  // share of the reference's ink
constexpr double kMostExtra = 0.01;    // share of our ink

// Ink: anything visibly darker than the paper in any channel (a yellow
// fill is ink, anti-aliasing's faintest fringe is not).
bool Ink(QRgb pixel) { return qRed(pixel) < 208 || qGreen(pixel) < 208 || qBlue(pixel) < 208; }

struct InkCount {
    long reference = 0;
    long missing = 0;
    double Share() const { return reference ? static_cast<double>(missing) / reference : 0; }
};

InkCount CompareInk(const QImage& reference, const QImage& drawn) {
    const QImage ours = drawn.convertToFormat(QImage::Format_RGB32);
    const QImage theirs = reference.convertToFormat(QImage::Format_RGB32);
    // Where our ink reaches: our ink spread kReach pixels every way.
    const int width = ours.width(), height = ours.height();
    std::vector<char> near(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!Ink(line[x])) continue;
            for (int dy = std::max(0, y - kReach); dy <= std::min(height - 1, y + kReach); ++dy)
                for (int dx = std::max(0, x - kReach); dx <= std::min(width - 1, x + kReach); ++dx)
                    near[static_cast<std::size_t>(dy) * width + dx] = 1;
        }
    }
    InkCount count;
    for (int y = 0; y < theirs.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(theirs.constScanLine(y));
        for (int x = 0; x < theirs.width(); ++x) {
            if (!Ink(line[x])) continue;
            ++count.reference;
            if (y >= height || x >= width || !near[static_cast<std::size_t>(y) * width + x]) ++count.missing;
        }
    }
    return count;
}

std::filesystem::path ReferencePage(const std::string& design, std::size_t page) {
    return ReferenceDesigns() / design / (page == 1 ? "expected.png" : "expected_" + std::to_string(page) + ".png");
}

class DrawnPages : public testing::TestWithParam<std::string> {};

TEST_P(DrawnPages, MissLittleOfTheReferencesInkAndAddLittle) {
    ReferenceReport report(GetParam());
    const PreparedReport prepared = report.Prepare();
    std::size_t images = 0;
    while (std::filesystem::exists(ReferencePage(GetParam(), images + 1))) ++images;
    EXPECT_EQ(prepared.pages.size(), images) << "one reference image per page";

    const std::filesystem::path shots(ZOR_TEST_SHOTS_DIR);
    std::filesystem::create_directories(shots);
    for (std::size_t i = 0; i < std::min(images, prepared.pages.size()); ++i) {
        const QImage reference(QString::fromStdString(ReferencePage(GetParam(), i + 1).string()));
        ASSERT_FALSE(reference.isNull()) << ReferencePage(GetParam(), i + 1);
        const QImage drawn = PageImage(prepared.pages[i]);
        EXPECT_EQ(drawn.size(), reference.size());
        drawn.save(QString::fromStdString(
            (shots / ("drawn_" + GetParam() + "_" + std::to_string(i + 1) + ".png")).string()));
        const InkCount ink = CompareInk(reference, drawn);
        ASSERT_GT(ink.reference, 0) << "a reference page without ink";
        std::printf("%s page %zu: %ld of %ld reference ink pixels missing (%.2f%%)\n", GetParam().c_str(), i + 1,
                    ink.missing, ink.reference, 100 * ink.Share());
        EXPECT_LE(ink.Share(), kMostMissing)
            << GetParam() << " page " << i + 1 << ": " << ink.missing << " of " << ink.reference
            << " reference ink pixels have no ink within " << kReach << " pixels";
        const InkCount extra = CompareInk(drawn, reference);
        std::printf("%s page %zu: %ld of %ld drawn ink pixels extra (%.2f%%)\n", GetParam().c_str(), i + 1,
                    extra.missing, extra.reference, 100 * extra.Share());
        EXPECT_LE(extra.Share(), kMostExtra)
            << GetParam() << " page " << i + 1 << ": " << extra.missing << " of " << extra.reference
            << " drawn ink pixels have no reference ink within " << kReach << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, DrawnPages, testing::ValuesIn(ReferenceDesignNames()),
                         [](const testing::TestParamInfo<std::string>& design) { return design.param; });

}  // namespace
}  // namespace zor::test
