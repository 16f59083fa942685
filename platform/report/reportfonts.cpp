#include "platform/report/reportfonts.h"

#include <QString>

#include <cmath>

#include "platform/core/utf8.h"
#include "platform/report/preparedreport.h"

namespace zor::report {

QFont ReportFont(const DesignFont& design) {
    QFont font(QString::fromStdString(design.name));
    font.setPixelSize(FontPixelSize(design.size));
    font.setBold(HasFontStyle(design, "fsBold"));
    font.setItalic(HasFontStyle(design, "fsItalic"));
    font.setUnderline(HasFontStyle(design, "fsUnderline"));
    font.setStrikeOut(HasFontStyle(design, "fsStrikeOut"));
    // Widths must not depend on the screen's hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double QtTextMetrics::TextWidth(const DesignFont& font, std::string_view text) const {
    const std::string key = font.name + '\x1f' + std::to_string(font.size) + '\x1f' + font.style;
    std::lock_guard lock(mutex_);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) found = fonts_.emplace(key, Advances{QFontMetricsF(ReportFont(font)), {}}).first;
    Advances& advances = found->second;
    int width = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t codePoint = 0;
        offset += DecodeUtf8(text, offset, codePoint);
        auto advance = advances.pixels.find(codePoint);
        if (advance == advances.pixels.end()) {
            const double pixels = advances.metrics.horizontalAdvance(QString::fromUcs4(&codePoint, 1));
            advance = advances.pixels.emplace(codePoint, static_cast<int>(std::lround(pixels))).first;
        }
        width += advance->second;
    }
    return width;
}

}  // namespace zor::report
