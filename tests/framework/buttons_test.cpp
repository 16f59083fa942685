// The speed button's layout as a table of the pure function, its frames
// fitted into cells, the button painting and measuring itself, and the
// bitmap button's key trace.

#include "framework/controls/zorbuttons.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <regex>

#include "tests/framework/controlsfixture.h"
#include "tests/support/tracecapture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::test;

namespace {

// A caption that always measures 30 x 10, whatever the room.
QSize FixedCaption(const QRect&) { return {30, 10}; }
// An empty size makes the text rectangle collapse to a point, which the cases below expect just
// right of the glyph at half height, such as (28, 20) for a glyph ending at x = 28.
QSize NoCaption(const QRect&) { return {0, 0}; }

// The layout is calculated from a plain structure, so the cases need no widget, font or screen.
// Each row gives the input and the expected glyph, text, bounds and the spacing and title margin
// that were really applied.
TEST(SpeedButtonLayout, Cases) {
    using enum TBtnGlyphStyle;
    struct Case {
        DisposicionBoton boton;
        QRect glyph;
        QRect text;
        QRect bounds;
        int spacing;
        int titleMargin;
        const char* why;
    };
    // The defaults describe the common case, a button of fixed width whose glyph and caption are
    // not centred over each other; two rows override them.
    auto boton = [](QRect rect, QSize picture, TBtnGlyphStyle style, bool text, int margin, int spacing, int title,
                    bool fixedWidth = true, bool centred = false) {
        DisposicionBoton b;
        b.rect = rect;
        b.picture = picture;
        b.glyphStyle = style;
        b.hasText = text;
        // The caption's size comes from this callback, so it has to agree with hasText: a fixed 30
        // x 10, or nothing.
        b.medirTexto = text ? FixedCaption : NoCaption;
        b.margin = margin;
        b.spacing = spacing;
        b.titleMargin = title;
        b.fixedWidth = fixedWidth;
        b.layoutGlyphCenter = centred;
        return b;
    };
    // In the auto-size row the width is 2*2 + 16 + 4 + 2*3 + 30 = 60, and the caption starts at 25
    // + 16 + 4 + 3 = 48. Centring rounds as (room - size + 1) div 2: a 16 pixel glyph in 40 starts
    // at 25 div 2 = 12, a 10 pixel caption at 31 div 2 = 15. In the centred row the same rule
    // gives x = 32 for the glyph and 25 for the caption in a width of 80.
    const Case cases[] = {
        {boton({0, 0, 40, 40}, {48, 48}, gsNone, false, 0, 4, -1), {0, 0, 40, 40}, {40, 20, 0, 0}, {0, 0, 40, 40}, 0, 0,
         "a larger picture keeps its size and is cut to the area"},
        {boton({0, 0, 40, 40}, {100, 50}, gsShrink, false, 0, 4, -1), {0, 10, 40, 20}, {40, 20, 0, 0}, {0, 0, 40, 40}, 0,
         0, "shrunk in proportion, centred: (40 - 20 + 1) div 2 from the top"},
        {boton({0, 0, 40, 40}, {16, 16}, gsNone, false, 2, 4, 5), {12, 12, 16, 16}, {28, 20, 0, 0}, {0, 0, 40, 40}, 0, 0,
         "no caption: no spacing and no title margin"},
        {boton({0, 0, 100, 40}, {16, 16}, gsNone, true, 2, 4, 3, false), {25, 12, 16, 16}, {48, 15, 30, 10},
         {0, 0, 60, 40}, 4, 3, "auto-size: 2M + glyph + spacing + 2T + caption"},
        {boton({0, 0, 80, 40}, {16, 16}, gsNone, true, 2, 4, 3, true, true), {32, 12, 16, 16}, {25, 15, 30, 10},
         {0, 0, 80, 40}, 0, 0, "centred: both in the middle, over each other"},
        {boton({0, 0, 40, 40}, {48, 48}, gsCrop, false, 0, 4, -1), {0, 0, 40, 40}, {40, 20, 0, 0}, {0, 0, 40, 40}, 0, 0,
         "crop keeps the smaller of area and picture"},
        {boton({0, 0, 40, 40}, {20, 10}, gsFit, false, 0, 4, -1), {0, 0, 40, 40}, {40, 20, 0, 0}, {0, 0, 40, 40}, 0, 0,
         "fit fills the area"},
    };
    for (const Case& c : cases) {
        // Five checks share this loop body, and the trace adds the row's explanation to whichever
        // one fails.
        SCOPED_TRACE(c.why);
        const ResultadoDisposicion result = CalcularDisposicion(c.boton);
        EXPECT_EQ(result.glyph, c.glyph);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.bounds, c.bounds);
        EXPECT_EQ(result.spacing, c.spacing);
        EXPECT_EQ(result.titleMargin, c.titleMargin);
    }
}

// A new QImage has undefined pixels, so it is filled before anything is drawn on it or read from
// it.
QImage Filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(SpeedButtonLayout, PrepararGlyphCentresCropsAndStretchesFrames) {
    // A 48 x 48 frame with a red border 4 pixels wide: the central 40 x 40
    // has none of it.
    QImage picture = Filled({48, 48}, Qt::red);
    // The temporary painter is destroyed at the end of the statement, so the drawing is finished
    // before the image is used.
    QPainter(&picture).fillRect(4, 4, 40, 40, Qt::green);
    // The cut starts at (48 - 40) / 2 = 4, so the result's corners (0, 0) and (39, 39) are the
    // picture's (4, 4) and (43, 43), the first and last green pixels. An offset wrong by one would
    // show red in a corner.
    const QImage cropped = PrepararGlyph(picture, 1, {40, 40}, TBtnGlyphStyle::gsNone);
    ASSERT_EQ(cropped.size(), QSize(40, 40));
    EXPECT_EQ(cropped.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(cropped.pixelColor(39, 39), QColor(Qt::green));

    // The 10 pixel frame starts at (20 - 10) / 2 = 5, so (5, 5) is its first pixel and the
    // surrounding area stays transparent.
    const QImage padded = PrepararGlyph(Filled({10, 10}, Qt::red), 1, {20, 20}, TBtnGlyphStyle::gsNone);
    EXPECT_EQ(padded.pixelColor(0, 0).alpha(), 0) << "a smaller frame sits in the middle";
    EXPECT_EQ(padded.pixelColor(5, 5), QColor(Qt::red));

    // Two frames side by side, each stretched into its own cell.
    QImage strip = Filled({64, 32}, Qt::red);
    QPainter(&strip).fillRect(32, 0, 32, 32, Qt::blue);
    // Frames 32 wide become cells 16 wide, so column 15 is the last of the first cell and 16 the
    // first of the second. Pure colours on both sides of the seam show that neighbouring frames
    // are not blended, as scaling the strip in one piece could do.
    const QImage cells = PrepararGlyph(strip, 2, {16, 16}, TBtnGlyphStyle::gsFit);
    ASSERT_EQ(cells.size(), QSize(32, 16));
    EXPECT_EQ(cells.pixelColor(15, 8), QColor(Qt::red));
    EXPECT_EQ(cells.pixelColor(16, 8), QColor(Qt::blue));
    // A cell without width gives a null image, which a caller can test before painting.
    EXPECT_TRUE(PrepararGlyph(strip, 2, {0, 16}, TBtnGlyphStyle::gsFit).isNull());
}

TEST(SpeedButton, CentredLayoutDropsTheTitleMarginAndTheButtonMeasuresItself) {
    ControlForm form("Botones", {360, 120});
    QImage picture = Filled({32, 32}, QColor(0x30, 0x80, 0xC0));
    QPainter(&picture).fillRect(8, 8, 16, 16, Qt::white);

    auto* left = new TZorSpeedButton(&form);
    left->setText("Enviar");
    left->SetPicture(picture);
    left->SetMargin(4);
    left->SetTitleMargin(2);
    // The size hint depends on the caption, picture and margins, so it is read after all of them
    // are set.
    left->setGeometry(QRect(QPoint(10, 10), left->sizeHint()));
    // The generous room keeps the caption from being limited by the space offered.
    const int captionWidth = left->GetTextSize(QRect(0, 0, 1000, 1000)).width();
    // Two margins of 4, the picture's 32, the spacing of 4, which is not set here and so is the
    // default, two title margins of 2 and the caption: 48 plus the caption's width.
    EXPECT_EQ(left->sizeHint().width(), 2 * 4 + 32 + 4 + 2 * 2 + captionWidth);

    auto* centred = new TZorSpeedButton(&form);
    centred->setText("Informe");
    centred->SetTitleMargin(5);
    // Centring discards the title margin of 5 set just before, and later calls to SetTitleMargin
    // are ignored while it lasts.
    centred->SetLayoutGlyphCenter(true);
    EXPECT_EQ(centred->TitleMargin(), -1);
    centred->SetTitleMargin(3);
    EXPECT_EQ(centred->TitleMargin(), -1) << "stays -1 while centred";
    centred->SetPicture(picture);
    centred->setGeometry(180, 10, 80, 60);

    auto* shrunk = new TZorSpeedButton(&form);
    shrunk->setText("Imprimir el listado");
    shrunk->SetWordWrap(true);
    shrunk->SetGlyphStyle(TBtnGlyphStyle::gsShrink);
    shrunk->SetLayout(TButtonLayout::blGlyphTop);
    shrunk->SetPicture(picture);
    shrunk->SetBackgroundColor(0x00E0F0FF);
    shrunk->setGeometry(270, 10, 80, 80);
    form.Show();
    GrabShot(&form);
}

TEST(BitBtn, TracesEveryKeyDown) {
    ControlForm form("Botón");
    auto* button = new TZorBitBtn("Aceptar", &form);
    button->setGeometry(10, 10, 90, 26);
    form.Show();
    // The capture has to exist before the key is sent, and at trace level, or the line would not
    // be recorded.
    TraceCapture trace(tlTrace);
    // The event is built by hand to carry native codes: scan code 0x1E and virtual key 0x41. The
    // trace prints the virtual key first and both as eight hexadecimal digits, hence
    // 00000041,0000001E.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0x1E, 0x41, 0, "a");
    // sendEvent delivers the event before returning, so the trace can be checked on the next line.
    QApplication::sendEvent(button, &key);
    EXPECT_TRUE(trace.Contains("BTN CN_KEYDOWN(00000041,0000001E)")) << trace.Text();
}

}  // namespace
