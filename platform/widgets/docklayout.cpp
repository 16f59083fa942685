#include "platform/widgets/docklayout.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "platform/widgets/guard.h"

namespace zor::widgets {

namespace {

constexpr const char* kAlignProperty = "zorAlign";

bool TakesRoom(const QWidget* widget) {
    return !widget->isHidden() && !widget->isWindow();
}

}  // namespace

Align AlignOf(const QWidget* widget) {
    QVariant value = widget->property(kAlignProperty);
    return value.isValid() ? static_cast<Align>(value.toInt()) : Align::None;
}

void SetAlign(QWidget* widget, Align align) {
    if (AlignOf(widget) == align && widget->property(kAlignProperty).isValid()) return;
    widget->setProperty(kAlignProperty, static_cast<int>(align));
    if (DockLayout* layout = DockLayoutOf(widget->parentWidget())) layout->Realign();
}

DockLayout* DockLayoutOf(QWidget* parent) {
    return parent ? dynamic_cast<DockLayout*>(parent->layout()) : nullptr;
}

DockLayout::DockLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The parent's size is the user's or its own parent's, never forced up
    // to what the children would like.
    setSizeConstraint(QLayout::SetNoConstraint);
    for (QObject* child : parent->children()) {
        if (child->isWidgetType()) Dock(static_cast<QWidget*>(child));
    }
    parent->installEventFilter(this);
}

DockLayout::~DockLayout() {
    for (QLayoutItem* item : items_) delete item;
}

void DockLayout::Dock(QWidget* child) {
    for (QLayoutItem* item : items_) {
        if (item->widget() == child) return;
    }
    items_.push_back(new QWidgetItem(child));
    invalidate();
}

bool DockLayout::eventFilter(QObject* watched, QEvent* event) {
    // A widget child is docked as it is added; QLayout itself forgets one
    // that is removed.
    if (event->type() == QEvent::ChildAdded && watched == parentWidget()) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) Guarded([&] { Dock(static_cast<QWidget*>(child)); });
    }
    return false;
}

void DockLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* DockLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[index] : nullptr;
}

QLayoutItem* DockLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[index];
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int DockLayout::count() const { return static_cast<int>(items_.size()); }

void DockLayout::Realign() {
    if (QWidget* parent = parentWidget()) setGeometry(parent->contentsRect());
}

void DockLayout::setGeometry(const QRect& rect) {
    Guarded([&] {
        QLayout::setGeometry(rect);
        QRect room = rect;
        auto place = [](QWidget* w, const QRect& r) {
            if (w->geometry() != r) w->setGeometry(r);
        };
        for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
            for (QLayoutItem* item : items_) {
                QWidget* w = item->widget();
                if (w == nullptr || !TakesRoom(w) || AlignOf(w) != pass) continue;
                switch (pass) {
                    // A strip keeps its own size even where the room is too
                    // small, as the toolkit's did; only the client shrinks.
                    case Align::Top: {
                        int h = w->height();
                        place(w, QRect(room.left(), room.top(), room.width(), h));
                        room.setTop(room.top() + h);
                        break;
                    }
                    case Align::Bottom: {
                        int h = w->height();
                        place(w, QRect(room.left(), room.bottom() + 1 - h, room.width(), h));
                        room.setBottom(room.bottom() - h);
                        break;
                    }
                    case Align::Left: {
                        int wd = w->width();
                        place(w, QRect(room.left(), room.top(), wd, room.height()));
                        room.setLeft(room.left() + wd);
                        break;
                    }
                    case Align::Right: {
                        int wd = w->width();
                        place(w, QRect(room.right() + 1 - wd, room.top(), wd, room.height()));
                        room.setRight(room.right() - wd);
                        break;
                    }
                    case Align::Client:
                        place(w, QRect(room.topLeft(), QSize(std::max(room.width(), 0), std::max(room.height(), 0))));
                        break;
                    case Align::None:
                        break;
                }
            }
        }
    });
}

QSize DockLayout::sizeHint() const {
    // What the docked strips need around the client's own hint.
    int fixedWidth = 0, fixedHeight = 0, clientWidth = 0, clientHeight = 0;
    for (QLayoutItem* item : items_) {
        QWidget* w = item->widget();
        if (w == nullptr || !TakesRoom(w)) continue;
        switch (AlignOf(w)) {
            case Align::Top:
            case Align::Bottom:
                fixedHeight += w->height();
                clientWidth = std::max(clientWidth, w->width());
                break;
            case Align::Left:
            case Align::Right:
                fixedWidth += w->width();
                clientHeight = std::max(clientHeight, w->height());
                break;
            case Align::Client:
                clientWidth = std::max(clientWidth, w->sizeHint().width());
                clientHeight = std::max(clientHeight, w->sizeHint().height());
                break;
            case Align::None:
                clientWidth = std::max(clientWidth, w->x() + w->width());
                clientHeight = std::max(clientHeight, w->y() + w->height());
                break;
        }
    }
    return QSize(fixedWidth + clientWidth, fixedHeight + clientHeight);
}

QSize DockLayout::minimumSize() const { return QSize(0, 0); }

// --- DockPanel ---

DockPanel::DockPanel(QWidget* parent, Align align) : QWidget(parent), layout_(new DockLayout(this)) {
    if (parent != nullptr && align != Align::None) SetAlign(this, align);
}

// --- DockSplitter ---

DockSplitter::DockSplitter(QWidget* parent, Align align, int thickness) : QWidget(parent) {
    resize(thickness, thickness);
    SetAlign(this, align);
    setCursor(Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

bool DockSplitter::Vertical() const {
    Align a = AlignOf(this);
    return a == Align::Left || a == Align::Right;
}

QWidget* DockSplitter::Neighbour() const {
    QWidget* parent = parentWidget();
    if (parent == nullptr) return nullptr;
    Align align = AlignOf(this);
    const QRect me = geometry();
    // The docked sibling whose edge touches the splitter on the side it
    // docks from.
    for (QObject* object : parent->children()) {
        if (!object->isWidgetType() || object == this) continue;
        auto* w = static_cast<QWidget*>(object);
        if (w->isHidden() || AlignOf(w) != align) continue;
        const QRect g = w->geometry();
        bool touches = (align == Align::Left && g.right() + 1 == me.left()) ||
                       (align == Align::Right && g.left() == me.right() + 1) ||
                       (align == Align::Top && g.bottom() + 1 == me.top()) ||
                       (align == Align::Bottom && g.top() == me.bottom() + 1);
        if (touches) return w;
    }
    return nullptr;
}

void DockSplitter::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) return;
        dragged_ = Neighbour();
        pressPos_ = mapToParent(event->position().toPoint());
        if (dragged_ != nullptr) startSize_ = Vertical() ? dragged_->width() : dragged_->height();
    });
}

void DockSplitter::mouseMoveEvent(QMouseEvent* event) {
    Guarded([&] {
        if (dragged_ == nullptr || !(event->buttons() & Qt::LeftButton)) return;
        QPoint pos = mapToParent(event->position().toPoint());
        int delta = Vertical() ? pos.x() - pressPos_.x() : pos.y() - pressPos_.y();
        Align align = AlignOf(this);
        if (align == Align::Right || align == Align::Bottom) delta = -delta;
        int size = std::max(startSize_ + delta, MinSize);
        if (Vertical()) {
            dragged_->resize(size, dragged_->height());
        } else {
            dragged_->resize(dragged_->width(), size);
        }
        if (DockLayout* layout = DockLayoutOf(parentWidget())) layout->Realign();
    });
}

void DockSplitter::mouseReleaseEvent(QMouseEvent*) { dragged_ = nullptr; }  // cannot throw

void DockSplitter::paintEvent(QPaintEvent*) {
    Guarded([&] {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        if (Vertical()) option.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
    });
}

}  // namespace zor::widgets
