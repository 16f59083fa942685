#include "reportfonts.h"

#include <QFontMetricsF>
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
    return QFontMetricsF(ReportFont(font)).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace zor::report
