/*
 * Implements a push button that traces its key presses and a tool button that draws its own
 * picture and caption. The tool button's setters store a value and call Changed, which asks for a
 * new layout and a repaint. Measuring and painting both go through MedirDibujar, which hands the
 * settings to CalcularDisposicion, so the size hint and the drawing follow the same arithmetic.
 * Painting then has PrepararGlyph fit the picture to the computed glyph size.
 */
#include "framework/controls/zorbuttons.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <cstdio>

#include "foundation/trace.h"
#include "platform/widgets/guard.h"

namespace zor {

void TZorBitBtn::keyPressEvent(QKeyEvent* event) {
    // The line takes 33 characters and its terminator, so 40 is enough; a longer text would be cut
    // by snprintf.
    char line[40];
    std::snprintf(line, sizeof line, "BTN CN_KEYDOWN(%08X,%08X)", event->nativeVirtualKey(), event->nativeScanCode());
    ZTRACE(tlTrace, line);
    // The base class still has to see the key, or the keyboard could no longer press the button.
    QPushButton::keyPressEvent(event);
}

TZorSpeedButton::TZorSpeedButton(QWidget* parent) : QToolButton(parent) { resize(40, 40); }

void TZorSpeedButton::Changed() {
    // The size hint depends on the settings, so the parent layout has to ask for it again; a
    // repaint alone would keep the old size.
    updateGeometry();
    update();
}

void TZorSpeedButton::SetPicture(const QImage& picture) {
    picture_ = picture;
    Changed();
}

void TZorSpeedButton::SetGlyphStyle(TBtnGlyphStyle style) {
    if (style == glyphStyle_) return;
    glyphStyle_ = style;
    Changed();
}

void TZorSpeedButton::SetLayoutGlyphCenter(bool value) {
    if (value == layoutGlyphCenter_) return;
    layoutGlyphCenter_ = value;
    // A title margin has no place when caption and picture overlap. Turning centring off later
    // does not bring the earlier value back.
    if (value) titleMargin_ = -1;
    Changed();
}

void TZorSpeedButton::SetTitleMargin(int value) {
    if (value == titleMargin_) return;
    // While the button is centred the value given is dropped and -1 stays.
    titleMargin_ = layoutGlyphCenter_ ? -1 : value;
    Changed();
}

void TZorSpeedButton::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    Changed();
}

void TZorSpeedButton::SetBackgroundColor(widgets::TColor color) {
    if (color == backgroundColor_) return;
    backgroundColor_ = color;
    Changed();
}

void TZorSpeedButton::SetLayout(TButtonLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    Changed();
}

void TZorSpeedButton::SetMargin(int value) {
    if (value == margin_) return;
    margin_ = value;
    Changed();
}

void TZorSpeedButton::SetSpacing(int value) {
    if (value == spacing_) return;
    spacing_ = value;
    Changed();
}

void TZorSpeedButton::SetNumGlyphs(int value) {
    if (value == numGlyphs_) return;
    // At least one frame, since the picture's width is divided by this count; 0 is stored as 1.
    numGlyphs_ = std::max(value, 1);
    Changed();
}

void TZorSpeedButton::SetShowCaption(bool value) {
    if (value == showCaption_) return;
    showCaption_ = value;
    Changed();
}

int TZorSpeedButton::TextFlags() const {
    // Measuring and painting share these flags, so the caption wraps in both alike.
    int flags = Qt::AlignCenter;
    if (wordWrap_) flags |= Qt::TextWordWrap;
    return flags;
}

QSize TZorSpeedButton::GetTextSize(const QRect& rect) const {
    if (!showCaption_ || text().isEmpty()) return {0, 0};
    // The result may be larger than the rectangle, which sets the wrapping width but does not
    // clip.
    return fontMetrics().boundingRect(rect, TextFlags(), text()).size();
}

ResultadoDisposicion TZorSpeedButton::MedirDibujar(bool draw, QRect rect) const {
    // QRect's right and bottom are inclusive, hence the - 1: for a 40 x 40 button an empty QRect
    // becomes 0, 0 to 39, 39.
    if (rect.height() <= 0) rect.setCoords(rect.left(), 0, rect.right(), height() - 1);
    if (rect.width() <= 0) rect.setCoords(0, rect.top(), width() - 1, rect.bottom());
    DisposicionBoton boton;
    boton.rect = rect;
    boton.fixedWidth = draw;
    boton.fixedHeight = draw;
    boton.margin = margin_;
    boton.spacing = spacing_;
    boton.titleMargin = titleMargin_;
    boton.layoutGlyphCenter = layoutGlyphCenter_;
    boton.glyphStyle = glyphStyle_;
    boton.layout = layout_;
    boton.picture = picture_.size();
    boton.numGlyphs = numGlyphs_;
    boton.hasText = showCaption_ && !text().isEmpty();
    boton.medirTexto = [this](const QRect& area) { return GetTextSize(area); };
    return CalcularDisposicion(boton);
}

// The null rectangle stands for the button's current size, so a wrapped caption is measured at the
// present width and the hint can change after a resize.
QSize TZorSpeedButton::sizeHint() const { return MedirDibujar(false, QRect()).bounds.size(); }

void TZorSpeedButton::paintEvent(QPaintEvent*) {
    widgets::Guarded([this] {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The style draws just the panel; picture and caption follow by hand at the computed
        // places.
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
        const QRect area = rect();
        if (backgroundColor_ != widgets::clBtnFace) {
            const QColor fill = widgets::TColorToQColor(backgroundColor_, palette());
            // One pixel is left on each side so that the panel's border stays visible.
            if (fill.isValid()) painter.fillRect(area.adjusted(1, 1, -1, -1), fill);
        }
        const ResultadoDisposicion layout = MedirDibujar(true, area);
        const QImage glyph = PrepararGlyph(picture_, numGlyphs_, layout.glyph.size(), glyphStyle_);
        if (!glyph.isNull()) {
            // The frames: up, disabled, pressed, held down.
            int frame = !isEnabled() ? 1 : isDown() ? 2 : isChecked() ? 3 : 0;
            // Disabled wins over pressed, and pressed over checked. A picture lacking the frame
            // falls back to the first: with two frames, a pressed button asks for 2 and gets 0.
            if (frame >= numGlyphs_) frame = 0;
            // The prepared image holds the frames side by side at the glyph's width, so frame 2 of
            // a 16 wide glyph starts at column 32.
            painter.drawImage(layout.glyph.topLeft(), glyph,
                              QRect(frame * layout.glyph.width(), 0, layout.glyph.width(), layout.glyph.height()));
        }
        if (showCaption_ && !text().isEmpty()) {
            int flags = TextFlags();
            if (layoutDirection() == Qt::RightToLeft) flags |= Qt::TextForceRightToLeft;
            painter.drawText(layout.text, flags, text());
        }
    });
}

}  // namespace zor
