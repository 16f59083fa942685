// One-dimensional barcodes as wide as the designs' engine drew them: the
// modules from the first bar to the end of the last one, for every kind
// the format offers, as measured on its pages (fixture barcodes_more: the
// bars' ink is one pixel more at zoom 1).

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report/barcodesymbols.h"
#include "platform/report/reporterror.h"

namespace zor::test {
namespace {

using namespace zor::report;

double Modules(const VectorSymbol& symbol) {
    double left = symbol.boxes.front().x, right = 0, unit = symbol.boxes.front().width;
    for (const VectorSymbol::Box& bar : symbol.boxes) {
        left = std::min(left, bar.x);
        right = std::max(right, bar.x + bar.width);
        unit = std::min(unit, bar.width);
    }
    return (right - left) / unit;
}

TEST(LinearBarcodes, EachKindTakesTheReferencesModules) {
    struct Case {
        const char* barType;
        const char* text;
        double modules;
    };
    const Case cases[] = {
        {"bcCodeEAN8", "4719512", 67},
        {"bcCodeEAN13", "400638133393", 95},
        {"bcCode_2_5_interleaved", "12345670", 64},
        {"bcCode_2_5_industrial", "551234", 87},
        {"bcCode_2_5_matrix", "902468", 63},
        {"bcCode39", "ALB-77", 103},
        {"bcCode39Extended", "Ok5", 77},
        {"bcCode93", "LOTE-9", 91},
        {"bcCodeCodabar", "A40156B", 93},
        {"bcCodeMSI", "80523", 79},
        {"bcCodePostNet", "28013", 79},
        {"bcCode128A", "CAJA 12", 112},
        {"bcCode128C", "20240305", 79},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barType);
        SymbolType type;
        ASSERT_TRUE(SymbolTypeOfBarType(c.barType, type));
        const auto symbol = EncodeSymbol(type, c.text);
        ASSERT_FALSE(symbol->boxes.empty());
        EXPECT_DOUBLE_EQ(Modules(*symbol), c.modules);
        EXPECT_EQ(symbol->columns, static_cast<int>(c.modules));
    }
}

TEST(LinearBarcodes, TheCodeUnderTheBarsAndWhatCannotBeEncoded) {
    // EAN's text carries the check digit; the others print the object's text.
    EXPECT_EQ(EncodeSymbol(SymbolType::EAN, "4719512")->text, "47195127");
    EXPECT_EQ(EncodeSymbol(SymbolType::Codabar, "A40156B")->text, "");
    // PostNet's half bars stand on the full bars' foot.
    const auto postNet = EncodeSymbol(SymbolType::PostNet, "2");
    ASSERT_EQ(postNet->boxes.size(), 7u);
    EXPECT_EQ(postNet->boxes[1].y + postNet->boxes[1].height, 1);
    EXPECT_LT(postNet->boxes[1].height, 0.5);
    EXPECT_EQ(postNet->boxes[3].height, 1);
    for (const auto& [type, text] : {std::pair{SymbolType::Codabar, "12x4"}, std::pair{SymbolType::PostNet, "28-013"}})
        EXPECT_THROW(EncodeSymbol(type, text), EReportError) << text;
}

}  // namespace
}  // namespace zor::test
