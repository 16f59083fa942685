#include "platform/widgets/tcolor.h"

#include <QGuiApplication>

namespace zor::widgets {

namespace {

// The palette role standing for each system colour index.
QColor SystemColor(int index, const QPalette& palette) {
    switch (index) {
        case 5: return palette.color(QPalette::Base);               // window background
        case 8: return palette.color(QPalette::Text);               // window text
        case 7: return palette.color(QPalette::WindowText);         // menu text
        case 2: case 13: return palette.color(QPalette::Highlight);  // active caption, highlight
        case 9: case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);             // button face
        case 16: return palette.color(QPalette::Mid);                // button shadow
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);
        case 18: return palette.color(QPalette::ButtonText);
        case 20: return palette.color(QPalette::Light);              // button highlight
        case 21: return palette.color(QPalette::Shadow);
        case 22: return palette.color(QPalette::Midlight);
        case 23: return palette.color(QPalette::ToolTipText);
        case 24: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);             // menus, work space, borders
    }
}

}  // namespace

QColor TColorToQColor(TColor color, const QPalette& palette) {
    if (color == clNone || color == clDefault) return QColor();
    if (color < 0) return SystemColor(color & 0xFF, palette);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QColor TColorToQColor(TColor color) { return TColorToQColor(color, QGuiApplication::palette()); }

TColor QColorToTColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

}  // namespace zor::widgets
