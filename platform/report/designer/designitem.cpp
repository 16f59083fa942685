#include "platform/report/designer/designitem.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/report/designer/barcodecommand.h"
#include "platform/report/designer/designertexts.h"
#include "platform/report/designer/designscene.h"
#include "platform/report/reportcolor.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfonts.h"
#include "platform/widgets/guard.h"

namespace zor::report {
namespace {

constexpr double kHandle = 5;         // side of a resize handle, page pixels
constexpr double kLineHitMargin = 3;  // a line is picked this close to it
constexpr int kMinimumSize = 4;

QColor ColorOr(const std::string& text, const QColor& fallback) {
    const QColor color = ReportColor(text);
    return color.isValid() ? color : fallback;
}

}  // namespace

DesignItem::DesignItem(DesignObject object, DesignScene& scene) : object_(object), scene_(scene) {
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setZValue(IsBand() ? 0 : 1);
    Reload();
}

QRect DesignItem::Bounds() const {
    return QRect(static_cast<int>(std::lround(pos().x())), static_cast<int>(std::lround(pos().y())),
                 static_cast<int>(std::lround(size_.width())),
                 static_cast<int>(std::lround(size_.height())));
}

void DesignItem::SetBounds(const QRect& bounds) {
    prepareGeometryChange();
    setPos(bounds.topLeft());
    size_ = QSizeF(bounds.width(), bounds.height());
    update();
}

void DesignItem::Reload() {
    SetBounds(QRect(object_.Left(), object_.Top(), object_.Width(), object_.Height()));
    picture_ = QImage();
    if (object_.Kind() != ObjectKind::Picture) return;
    try {
        if (const std::vector<uint8_t> bytes = object_.PictureData(); !bytes.empty())
            picture_ = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
    } catch (const EReportError&) {
        // Data that is no hexadecimal shows as an empty box and stays as it is.
    }
    setVisible(true);
}

QRectF DesignItem::boundingRect() const {
    QRectF area = QRectF(QPointF(0, 0), size_).adjusted(-kHandle, -kHandle, kHandle, kHandle);
    if (IsBand()) area |= LabelRect();
    return area;
}

QRectF DesignItem::LabelRect() const {
    return QRectF(-DesignScene::kLabelWidth, 0, DesignScene::kLabelWidth - 6,
                  std::max(size_.height(), 24.0));
}

QPainterPath DesignItem::shape() const {
    QPainterPath path;
    QRectF area(QPointF(0, 0), size_);
    if (object_.Kind() == ObjectKind::Line)
        area.adjust(-kLineHitMargin, -kLineHitMargin, kLineHitMargin, kLineHitMargin);
    if (isSelected()) area.adjust(0, 0, kHandle, kHandle);
    path.addRect(area);
    // A band is picked by its label too.
    if (IsBand()) path.addRect(LabelRect());
    return path;
}

void DesignItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    switch (object_.Kind()) {
        case ObjectKind::Band:
            PaintBand(painter);
            break;
        case ObjectKind::Memo:
            PaintMemo(painter);
            break;
        case ObjectKind::Line:
            PaintLine(painter);
            break;
        case ObjectKind::Picture:
            PaintPicture(painter);
            break;
        case ObjectKind::Barcode: {
            const QRectF area(QPointF(0, 0), size_);
            painter->fillRect(area, QBrush(QColor(205, 205, 205), Qt::VerPattern));
            painter->setPen(QColor(60, 60, 60));
            painter->drawRect(area);
            QFont font;
            font.setPixelSize(10);
            painter->setFont(font);
            painter->drawText(area, Qt::AlignCenter,
                              "Código " + DesignText(object_.BarcodeSetting("BarType")).remove("bcCode") +
                                  "\n" + DesignText(object_.Memo()).trimmed());
            break;
        }
        default: {
            // Classes the designer does not edit are shown as what they are.
            painter->setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
            painter->drawRect(QRectF(QPointF(0, 0), size_));
            QFont font;
            font.setPixelSize(10);
            painter->setFont(font);
            painter->drawText(QRectF(QPointF(0, 0), size_), Qt::AlignCenter,
                              DesignText(object_.ClassName()));
        }
    }
    painter->restore();
    if (isSelected()) PaintHandles(painter);
}

void DesignItem::PaintBand(QPainter* painter) const {
    const QRectF area(QPointF(0, 0), size_);
    const BandType type = object_.BandKind();
    painter->fillRect(area, IsDataBand(type) ? QColor(232, 240, 252) : QColor(241, 243, 246));
    painter->setPen(QPen(QColor(150, 162, 184), 0, Qt::DashLine));
    painter->drawRect(area);
    // The label stands left of the sheet, where no view covers it.
    QString label = BandTitle(type) + "\n" + DesignText(object_.Name());
    if (IsDataBand(type)) {
        const std::string dataset = object_.DatasetStr();
        label += dataset.empty()
                     ? QString(" · sin datos")
                     : " · " + (scene_.datasetTitle ? scene_.datasetTitle(dataset) : DesignText(dataset));
    } else if (type == BandType::GroupHeader && !object_.Condition().empty()) {
        label += " · " + DesignText(object_.Condition());
    }
    QFont font;
    font.setPixelSize(10);
    painter->setFont(font);
    painter->setPen(isSelected() ? QColor(0, 70, 170) : QColor(60, 70, 90));
    painter->drawText(LabelRect(), Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, label);
}

void DesignItem::PaintMemo(QPainter* painter) const {
    const QRectF area(QPointF(0, 0), size_);
    const QColor fill = ReportColor(object_.FillColor());
    if (fill.isValid()) painter->fillRect(area, fill);
    const DesignFrame frame = object_.Frame();
    if (frame.borders.empty()) {
        // An aid to see the box; it does not print.
        painter->setPen(QPen(QColor(175, 175, 175), 0, Qt::DotLine));
        painter->drawRect(area);
    } else {
        painter->setPen(QPen(ColorOr(frame.color, Qt::black), std::max(1.0, frame.width)));
        const auto has = [&](const char* border) {
            return frame.borders.find(border) != std::string::npos;
        };
        if (has("frbLeft")) painter->drawLine(area.topLeft(), area.bottomLeft());
        if (has("frbTop")) painter->drawLine(area.topLeft(), area.topRight());
        if (has("frbRight")) painter->drawLine(area.topRight(), area.bottomRight());
        if (has("frbBottom")) painter->drawLine(area.bottomLeft(), area.bottomRight());
    }
    QString text = DesignText(object_.Memo());
    if (text.endsWith('\n')) text.chop(1);
    const DesignFont font = object_.Font();
    painter->setFont(ReportFont(font));
    painter->setPen(ColorOr(font.color, Qt::black));
    const std::string alignment = object_.Alignment();
    const std::string layout = object_.Layout();
    int flags = alignment == "taRightJustify" ? Qt::AlignRight
                : alignment == "taCenter"     ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    flags |= layout == "tlCenter"   ? Qt::AlignVCenter
             : layout == "tlBottom" ? Qt::AlignBottom
                                    : Qt::AlignTop;
    if (object_.Flags() & kMemoWordWrap) flags |= Qt::TextWordWrap;
    painter->setClipRect(area);
    painter->drawText(area.adjusted(1, 1, -1, -1), flags, text);
}

void DesignItem::PaintLine(QPainter* painter) const {
    const DesignFrame frame = object_.Frame();
    QPen pen(ColorOr(frame.color, Qt::black), std::max(1.0, frame.width));
    if (frame.style == "frsDash")
        pen.setStyle(Qt::DashLine);
    else if (frame.style == "frsDot")
        pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    if (size_.height() <= size_.width())
        painter->drawLine(QPointF(0, 0), QPointF(size_.width(), 0));
    else
        painter->drawLine(QPointF(0, 0), QPointF(0, size_.height()));
}

void DesignItem::PaintPicture(QPainter* painter) const {
    const QRectF area(QPointF(0, 0), size_);
    QFont font;
    font.setPixelSize(10);
    painter->setFont(font);
    if (const auto command = ReadBarcodeCommand(DesignText(object_.Memo()))) {
        painter->fillRect(area, QBrush(QColor(205, 205, 205), Qt::Dense6Pattern));
        painter->setPen(QColor(60, 60, 60));
        painter->drawRect(area);
        painter->drawText(area.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWrapAnywhere,
                          command->type + "\n" + command->value);
        return;
    }
    const QImage& image = picture_;
    if (!image.isNull()) {
        QSizeF drawn = size_;
        if (object_.Flags() & kPictureKeepRatio)
            drawn = QSizeF(image.size()).scaled(size_, Qt::KeepAspectRatio);
        else if (!(object_.Flags() & kPictureStretched))
            drawn = QSizeF(image.size()).boundedTo(size_);
        QPointF corner(0, 0);
        if (object_.Flags() & kPictureCenter)
            corner =
                QPointF((size_.width() - drawn.width()) / 2, (size_.height() - drawn.height()) / 2);
        painter->drawImage(QRectF(corner, drawn), image);
    } else {
        painter->setPen(QColor(120, 120, 120));
        const QString memo = DesignText(object_.Memo()).trimmed();
        painter->drawText(area.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWrapAnywhere,
                          memo.isEmpty() ? QString("Imagen") : memo);
    }
    painter->setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
    painter->drawRect(area);
}

void DesignItem::PaintHandles(QPainter* painter) const {
    painter->setPen(QPen(QColor(0, 90, 200), 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(QPointF(0, 0), size_));
    painter->setBrush(QColor(0, 90, 200));
    const auto handle = [&](QPointF centre) {
        painter->drawRect(
            QRectF(centre.x() - kHandle / 2, centre.y() - kHandle / 2, kHandle, kHandle));
    };
    if (IsBand()) {
        handle(QPointF(size_.width() / 2, size_.height()));
        return;
    }
    handle(QPointF(0, 0));
    handle(QPointF(size_.width(), 0));
    handle(QPointF(0, size_.height()));
    handle(QPointF(size_.width(), size_.height()));
}

bool DesignItem::OnResizeHandle(const QPointF& position) const {
    if (!isSelected()) return false;
    const QPointF corner =
        IsBand() ? QPointF(position.x(), size_.height()) : QPointF(size_.width(), size_.height());
    return std::abs(position.x() - corner.x()) <= kHandle &&
           std::abs(position.y() - corner.y()) <= kHandle;
}

void DesignItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    widgets::Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            QGraphicsItem::mousePressEvent(event);
            return;
        }
        const bool resize = OnResizeHandle(event->pos());
        if (!isSelected()) scene_.Select(this);
        event->accept();
        drag_ = resize ? Drag::Resize : Drag::Move;
        pressPosition_ = event->scenePos();
        pressBounds_ = Bounds();
        carried_.clear();
        if (IsBand() && drag_ == Drag::Move)
            for (DesignItem* view : scene_.ViewsOn(this))
                carried_.emplace_back(view, view->Bounds());
    });
}

void DesignItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    widgets::Guarded([&] {
        if (drag_ == Drag::None) return;
        const QPointF delta = event->scenePos() - pressPosition_;
        QRect bounds = pressBounds_;
        if (drag_ == Drag::Move) {
            bounds.moveTop(scene_.Snap(pressBounds_.top() + delta.y()));
            if (!IsBand()) bounds.moveLeft(scene_.Snap(pressBounds_.left() + delta.x()));
            for (auto& [view, start] : carried_)
                view->SetBounds(start.translated(0, bounds.top() - pressBounds_.top()));
        } else {
            const bool line = object_.Kind() == ObjectKind::Line;
            const bool horizontalLine = line && pressBounds_.height() <= pressBounds_.width();
            if (!IsBand() && !(line && !horizontalLine))
                bounds.setWidth(
                    std::max(kMinimumSize,
                             scene_.Snap(pressBounds_.right() + 1 + delta.x()) - bounds.left()));
            if (!horizontalLine)
                bounds.setHeight(
                    std::max(kMinimumSize,
                             scene_.Snap(pressBounds_.bottom() + 1 + delta.y()) - bounds.top()));
        }
        SetBounds(bounds);
    });
}

void DesignItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    widgets::Guarded([&] {
        if (drag_ == Drag::None) {
            QGraphicsItem::mouseReleaseEvent(event);
            return;
        }
        drag_ = Drag::None;
        scene_.CommitBounds(this);
        for (auto& [view, start] : carried_) scene_.CommitBounds(view);
        carried_.clear();
    });
}

void DesignItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) {
    widgets::Guarded([&] {
        if (scene_.onEdit) scene_.onEdit(this);
    });
}

void DesignItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    setCursor(OnResizeHandle(event->pos()) ? (IsBand() ? Qt::SizeVerCursor : Qt::SizeFDiagCursor)
                                           : Qt::SizeAllCursor);
}

}  // namespace zor::report
