#pragma once
// The prepared report: what the band engine laid out, page after page, in
// page pixels (docs/report-format.md). The renderer draws it on any device
// and the exporters read it; nothing here depends on the design any more.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/reportdesign.h"

namespace zor::report {

// One line of a memo's text as laid out: x is the memo's left edge, y the
// line's top.
struct PreparedTextLine {
    int x = 0;
    int y = 0;
    std::string text;
};

// A symbol drawn as dark rectangles on white, in the symbol's own units;
// the renderer scales it into the object's box.
struct VectorSymbol {
    struct Box {
        double x, y, width, height;
    };
    double width = 0;
    double height = 0;
    int rows = 0;     // the symbol's size in modules (one row for a linear barcode)
    int columns = 0;
    std::vector<Box> boxes;
    // The code as written under a linear barcode when it differs from the
    // object's text (EAN with its check digit).
    std::string text;
};

struct PreparedObject {
    std::string name;
    std::string className;
    ObjectKind kind = ObjectKind::Unknown;
    int typ = 0;            // the engine's object type number (gtMemo 0, gtPicture 1, gtLine 4, gtAddIn 10)
    BandType band = BandType::None;
    std::string bandName;
    int bandPrint = 0;  // which print of a band the object came from, counted over the report
    int x = 0, y = 0, width = 0, height = 0;
    uint32_t flags = 0;
    DesignFrame frame;
    std::string fillColor;
    DesignFont font;
    std::string alignment;  // memos: taLeftJustify, taRightJustify, taCenter
    std::string layout;     // memos: tlTop, tlCenter, tlBottom
    // Memos: 90 when the text runs upwards (its lines then stand side by
    // side, each line's x its left and y where it starts, at the bottom).
    int angle = 0;
    // The memo text as printed, without the line end after its last line;
    // a barcode's code text.
    std::string text;
    std::vector<PreparedTextLine> lines;
    int lineHeight = 0;
    // A memo hiding a value equal to the one above it: nothing of it is
    // drawn (no fill, frame or line) and it has no lines; its text stays
    // for the CSV export.
    bool hidden = false;
    // Pictures: the picture file's bytes and type ("png", "bmp"...), or a
    // symbol drawn into the box.
    std::string pictureType;
    std::shared_ptr<const std::vector<uint8_t>> picture;
    std::shared_ptr<const VectorSymbol> symbol;
    // A one-dimensional barcode object: its type as the design names it
    // (bcCodeEAN13...), its module width in page pixels and whether its
    // code is written under the bars.
    std::string barType;
    double barZoom = 1;
    bool barShowText = false;
    // Shapes: frstRectangle, frstRoundRect, frstEllipse, frstTriangle,
    // frstDiagonal1, frstDiagonal2.
    std::string shapeType;
    // Round rectangles: the corners' curve, and a shadow that many pixels
    // right and down (the box itself is that much smaller).
    int cornerCurve = 0;
    int shadowWidth = 0;
    std::string shadowColor;
    bool checked = false;  // check boxes
};

struct PreparedPage {
    int number = 0;  // from 1
    int width = 0;   // page pixels
    int height = 0;
    // Paper size in tenths of a millimetre, for the devices.
    int paperWidth = 2100;
    int paperHeight = 2970;
    std::vector<PreparedObject> objects;
};

struct PreparedReport {
    std::string title;
    std::vector<PreparedPage> pages;
    // What the design asks for and the engine does not do, one Spanish
    // line each (the trace has them too): shown where the user prints.
    std::vector<std::string> warnings;
};

// Whether a laid-out line fits its memo's box, so that it shows: its
// bottom inside the box, or for text that runs upwards its right side.
bool LineInsideBox(const PreparedObject& object, const PreparedTextLine& line);

// The engine's object type number of a Typ setting (gtMemo 0 ... gtAddIn 10).
int ObjectTypeNumber(std::string_view typ);

// The flags that a font style setting holds.
bool HasFontStyle(const DesignFont& font, std::string_view style);  // "fsBold"...
bool HasFrameBorder(const DesignFrame& frame, std::string_view border);  // "frbLeft"...
// How far a memo's text keeps in from its box's edges beyond the usual
// pixel, to clear a frame wider than a pixel (half its width, whichever
// sides are drawn).
int FrameTextInset(const DesignFrame& frame);

// Pixels of a font of that many points on the page, and the distance
// between two lines of it (a 10-point line takes 15 pixels).
int FontPixelSize(int points);
int LineHeightOf(const DesignFont& font, int lineSpacing = 2);

}  // namespace zor::report
