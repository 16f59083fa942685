#pragma once
// Where a speed button puts its picture and its caption, as a function of
// the paint rectangle, the button's settings, the picture's size and a
// caption measure; the button paints with it and measures itself with it
// for auto-sizing. PrepararGlyph fits the picture's frames into cells of
// the glyph size.

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

namespace zor {

// How a frame of the picture is fitted into the glyph area.
enum class TBtnGlyphStyle { gsNone, gsCrop, gsShrink, gsFit };
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

struct DisposicionBoton {
    QRect rect;
    // The width and height are given (drawing, anchors, alignment); else
    // the button measures them.
    bool fixedWidth = true;
    bool fixedHeight = true;
    int margin = -1;
    int spacing = 4;
    int titleMargin = -1;
    bool layoutGlyphCenter = false;
    TBtnGlyphStyle glyphStyle = TBtnGlyphStyle::gsNone;
    TButtonLayout layout = TButtonLayout::blGlyphLeft;
    // The whole picture: numGlyphs frames side by side.
    QSize picture;
    int numGlyphs = 1;
    bool hasText = false;
    // The caption's size when laid out in the rectangle.
    std::function<QSize(const QRect&)> medirTexto;
};

struct ResultadoDisposicion {
    int margin = 0;
    int spacing = 0;
    int titleMargin = 0;
    QRect glyph;
    QRect text;
    QRect bounds;
};

ResultadoDisposicion CalcularDisposicion(const DisposicionBoton& boton);

// The frames of source (numGlyphs side by side) fitted each into a cell of
// the size: centred and cropped or padded for gsNone, stretched otherwise.
// Null for an empty cell.
QImage PrepararGlyph(const QImage& source, int numGlyphs, QSize cell, TBtnGlyphStyle style);

}  // namespace zor
