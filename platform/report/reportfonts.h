#pragma once
// The fonts the renderer draws with, and their measures for the engine's
// word wrap. Sizes are in page pixels at the 96 dots per inch the designs
// were measured in; the fonts the designs name resolve through the system's
// font configuration (Arial to Liberation Sans and so on). Needs a
// QGuiApplication.

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/report/reportdesign.h"
#include "platform/report/textmetrics.h"

namespace zor::report {

QFont ReportFont(const DesignFont& font);

// A text's width is the sum of its characters' advances, each rounded to a
// whole pixel, as the designs' engine measured them (so lines break where
// its lines broke). Keeps the advances of each font it was asked about: a
// report measures thousands of lines in a handful of fonts.
class QtTextMetrics : public TextMetrics {
public:
    double TextWidth(const DesignFont& font, std::string_view text) const override;

private:
    struct Advances {
        QFontMetricsF metrics;
        std::unordered_map<char32_t, int> pixels;
    };
    mutable std::mutex mutex_;
    mutable std::map<std::string, Advances> fonts_;
};

}  // namespace zor::report
