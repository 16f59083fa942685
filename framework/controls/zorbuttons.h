#pragma once
// The framework's buttons. TZorBitBtn is the dialogs' push button, which
// traces every key it receives. TZorSpeedButton is a tool button that
// places its own picture and caption (speedbuttonlayout.h): the picture may
// be cropped, shrunk or stretched, the caption may wrap, and the button
// measures itself for auto-sizing with the arithmetic it paints with.

#include <QImage>
#include <QPushButton>
#include <QToolButton>

#include <string>

#include "framework/controls/speedbuttonlayout.h"
#include "platform/widgets/tcolor.h"

namespace zor {

class TZorBitBtn : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // "BTN CN_KEYDOWN(key,scan)": the native virtual key and scan code as
    // eight hexadecimal digits each.
    void keyPressEvent(QKeyEvent* event) override;
};

class TZorSpeedButton : public QToolButton {
public:
    explicit TZorSpeedButton(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    TBtnGlyphStyle GlyphStyle() const { return glyphStyle_; }
    void SetGlyphStyle(TBtnGlyphStyle style);
    // Picture and caption centred over each other; TitleMargin becomes -1.
    bool LayoutGlyphCenter() const { return layoutGlyphCenter_; }
    void SetLayoutGlyphCenter(bool value);
    int TitleMargin() const { return titleMargin_; }
    void SetTitleMargin(int value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // Not clBtnFace: the paint area is filled with it under the picture.
    widgets::TColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(widgets::TColor color);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    // Kept for the forms that give them; the button does not use them.
    std::string Code;
    int Id = 0;

    // The layout in the rectangle (the client rectangle for a side without
    // size); drawing fixes both sides, measuring none.
    ResultadoDisposicion MedirDibujar(bool draw, QRect rect) const;
    // The caption's size laid out in the rectangle; 0 x 0 without caption.
    QSize GetTextSize(const QRect& rect) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Changed();
    int TextFlags() const;

    QImage picture_;
    TBtnGlyphStyle glyphStyle_ = TBtnGlyphStyle::gsNone;
    bool layoutGlyphCenter_ = false;
    int titleMargin_ = -1;
    bool wordWrap_ = false;
    widgets::TColor backgroundColor_ = widgets::clBtnFace;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    int numGlyphs_ = 1;
    bool showCaption_ = true;
};

}  // namespace zor
