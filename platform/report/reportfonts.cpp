#include "reportfonts.h"

#include <QString>

#include "preparedreport.h"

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
    auto found = metrics_.find(key);
    if (found == metrics_.end()) found = metrics_.emplace(key, QFontMetricsF(ReportFont(font))).first;
    return found->second.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace zor::report
