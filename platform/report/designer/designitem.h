#pragma once
// One object of the page on the canvas: a band across the page or a view
// (memo, line, picture, barcode picture). Its position is the object's
// place on the page in page pixels; dragging moves it, dragging its corner
// (a band's lower edge) resizes it, both on the scene's grid. The design
// is written once, when the mouse is released and only when the bounds
// changed.

#include <QGraphicsItem>
#include <QImage>
#include <QRect>

#include <vector>

#include "platform/report/reportdesign.h"

namespace zor::report {

class DesignScene;

class DesignItem : public QGraphicsItem {
public:
    DesignItem(DesignObject object, DesignScene& scene);

    DesignObject Object() const { return object_; }
    bool IsBand() const { return object_.Kind() == ObjectKind::Band; }
    // Where the item is now, in page pixels (may differ from the design
    // while it is dragged).
    QRect Bounds() const;
    void SetBounds(const QRect& bounds);
    // Takes position, size and look from the design again.
    void Reload();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    enum class Drag { None, Move, Resize };
    bool OnResizeHandle(const QPointF& position) const;
    // Where a band shows its type and name, left of the sheet.
    QRectF LabelRect() const;
    void PaintBand(QPainter* painter) const;
    void PaintMemo(QPainter* painter) const;
    void PaintLine(QPainter* painter) const;
    void PaintPicture(QPainter* painter) const;
    void PaintHandles(QPainter* painter) const;

    DesignObject object_;
    DesignScene& scene_;
    QSizeF size_;
    // A picture's image, decoded from its hexadecimal data once per Reload
    // rather than at every paint.
    QImage picture_;
    Drag drag_ = Drag::None;
    QPointF pressPosition_;  // scene position of the press
    QRect pressBounds_;
    // A band carries the views that lie on it while it moves.
    std::vector<std::pair<DesignItem*, QRect>> carried_;
};

}  // namespace zor::report
