#include "platform/report/designer/designscene.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/report/designedit.h"
#include "platform/report/designer/barcodecommand.h"
#include "platform/report/designer/designertexts.h"
#include "platform/report/designer/designitem.h"
#include "platform/report/designnodes.h"
#include "platform/widgets/guard.h"

namespace zor::report {
namespace {

constexpr double kSheetMargin = 16;  // grey around the sheet
constexpr int kBandGap = 4;
constexpr const char* kPlaceOnBand = "Coloque el objeto sobre una banda.";

// The object name of a band type: "MasterData" for btMasterData.
std::string BandNamePrefix(BandType type) {
    return std::string(BandTypeName(type).substr(2));
}

}  // namespace

DesignScene::DesignScene(ReportDesign& design, QObject* parent)
    : QGraphicsScene(parent), design_(design) {
    Rebuild();
}

DesignPage DesignScene::Page() const {
    return design_.Pages().at(static_cast<std::size_t>(pageIndex_));
}

void DesignScene::SetPageIndex(int index) {
    pageIndex_ = index;
    Rebuild();
}

void DesignScene::Rebuild() {
    clear();
    items_.clear();
    const QRectF sheet = SheetRect();
    setSceneRect(
        sheet.adjusted(-kSheetMargin - kLabelWidth, -kSheetMargin, kSheetMargin, kSheetMargin));
    for (const DesignObject& object : Page().Objects()) AddItem(object);
}

QRectF DesignScene::SheetRect() const {
    // A page that states no size is shown as A4; nothing is written.
    const DesignPage page = Page();
    const int width = page.PixelWidth();
    const int height = page.PixelHeight();
    return QRectF(0, 0, width > 0 ? width : PageWidthPixels(2100),
                  height > 0 ? height : PageHeightPixels(2970));
}

int DesignScene::Snap(double value) const {
    if (!snap_) return static_cast<int>(std::lround(value));
    return static_cast<int>(std::lround(value / kGridStep)) * kGridStep;
}

void DesignScene::SetTool(DesignTool tool) {
    tool_ = tool;
    switch (tool) {
        case DesignTool::Select:
            Status("");
            break;
        case DesignTool::Memo:
            Status("Haga clic sobre una banda para colocar el texto.");
            break;
        case DesignTool::Line:
            Status("Haga clic sobre una banda para colocar la línea.");
            break;
        case DesignTool::Picture:
            Status("Haga clic sobre una banda para colocar la imagen.");
            break;
        case DesignTool::Barcode:
            Status("Haga clic sobre una banda para colocar el código de barras.");
            break;
    }
}

DesignItem* DesignScene::AddItem(const DesignObject& object) {
    auto* item = new DesignItem(object, *this);
    addItem(item);
    items_.push_back(item);
    return item;
}

DesignItem* DesignScene::ItemOf(const DesignObject& object) const {
    for (DesignItem* item : items_)
        if (item->Object().Node() == object.Node()) return item;
    return nullptr;
}

DesignItem* DesignScene::Selected() const {
    for (DesignItem* item : items_)
        if (item->isSelected()) return item;
    return nullptr;
}

void DesignScene::Select(DesignItem* item) {
    clearSelection();
    if (item) item->setSelected(true);
}

DesignItem* DesignScene::BandAt(double y) const {
    for (DesignItem* item : items_) {
        if (!item->IsBand()) continue;
        const QRect bounds = item->Bounds();
        if (y >= bounds.top() && y < bounds.top() + std::max(1, bounds.height())) return item;
    }
    return nullptr;
}

std::vector<DesignItem*> DesignScene::ViewsOn(const DesignItem* band) const {
    std::vector<DesignItem*> views;
    const QRect bounds = band->Bounds();
    for (DesignItem* item : items_)
        if (!item->IsBand() && item->Bounds().top() >= bounds.top() &&
            item->Bounds().top() < bounds.bottom() + 1)
            views.push_back(item);
    return views;
}

DesignItem* DesignScene::InsertBand(BandType type) {
    const DesignPage page = Page();
    const int height = IsDataBand(type) ? 20 : 40;
    int top = page.MarginTop();
    if (type == BandType::PageFooter) {
        top = static_cast<int>(SheetRect().height()) - page.MarginBottom() - height;
    } else {
        for (DesignItem* item : items_)
            if (item->IsBand() && item->Object().BandKind() != BandType::PageFooter)
                top = std::max(top, item->Bounds().bottom() + 1 + kBandGap);
        top = Snap(top);
    }
    DesignObject band =
        AddBand(page, type, UniqueObjectName(design_, BandNamePrefix(type)), top, height);
    band.SetBounds(0, top, static_cast<int>(SheetRect().width()), height);
    DesignItem* item = AddItem(band);
    Select(item);
    Changed(band);
    return item;
}

DesignItem* DesignScene::InsertView(DesignTool tool, const QPointF& position) {
    if (!BandAt(position.y())) {
        Status(kPlaceOnBand);
        return nullptr;
    }
    const int left = Snap(position.x());
    const int top = Snap(position.y());
    const DesignPage page = Page();
    DesignObject object;
    switch (tool) {
        case DesignTool::Memo:
            object = AddView(page, ObjectKind::Memo, UniqueObjectName(design_, "Memo"), left, top,
                             100, 18);
            break;
        case DesignTool::Line:
            object = AddView(page, ObjectKind::Line, UniqueObjectName(design_, "Line"), left, top,
                             100, 0);
            break;
        case DesignTool::Picture:
        case DesignTool::Barcode:
            object = AddView(page, ObjectKind::Picture, UniqueObjectName(design_, "Picture"), left,
                             top, 60, 60);
            if (tool == DesignTool::Barcode) object.SetMemo(BarcodeMemo({"0", "QR"}).toStdString());
            break;
        case DesignTool::Select:
            return nullptr;
    }
    DesignItem* item = AddItem(object);
    Select(item);
    SetTool(DesignTool::Select);
    Changed(object);
    if (onInserted) onInserted(item, tool);
    return item;
}

void DesignScene::RemoveSelected() {
    DesignItem* item = Selected();
    if (!item) return;
    const DesignObject object = item->Object();
    items_.erase(std::find(items_.begin(), items_.end(), item));
    removeItem(item);
    delete item;
    RemoveObject(Page(), object);
    Changed(DesignObject());
}

void DesignScene::CommitBounds(DesignItem* item) {
    DesignObject object = item->Object();
    const QRect bounds = item->Bounds();
    if (bounds == QRect(object.Left(), object.Top(), object.Width(), object.Height())) return;
    object.SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    Changed(object);
}

void DesignScene::Refresh(const DesignObject& object) {
    if (DesignItem* item = ItemOf(object)) {
        item->Reload();
        item->update();
    }
    // A band's label may name a view's band, and a renamed band repaints.
    update();
}

void DesignScene::Status(const QString& text) {
    if (onStatus) onStatus(text);
}

void DesignScene::Changed(const DesignObject& object) {
    if (onChanged) onChanged(object);
}

void DesignScene::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, QColor(198, 202, 208));
    const QRectF sheet = SheetRect();
    painter->fillRect(sheet.translated(3, 3), QColor(150, 154, 160));
    painter->fillRect(sheet, Qt::white);
    const DesignPage page = Page();
    const QRectF margins = sheet.adjusted(page.MarginLeft(), page.MarginTop(), -page.MarginRight(),
                                          -page.MarginBottom());
    // Grid points every second step, so that they stay light on screen.
    painter->setPen(QPen(QColor(200, 206, 216), 0));
    const QRectF visible = rect.intersected(margins);
    const int step = 2 * kGridStep;
    for (int y = static_cast<int>(std::ceil(visible.top() / step)) * step; y <= visible.bottom();
         y += step)
        for (int x = static_cast<int>(std::ceil(visible.left() / step)) * step;
             x <= visible.right(); x += step)
            painter->drawPoint(x, y);
    painter->setPen(QPen(QColor(120, 150, 210), 0, Qt::DashLine));
    painter->drawRect(margins);
}

void DesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    widgets::Guarded([&] {
        if (tool_ != DesignTool::Select && event->button() == Qt::LeftButton) {
            InsertView(tool_, event->scenePos());
            event->accept();
            return;
        }
        QGraphicsScene::mousePressEvent(event);
    });
}

void DesignScene::keyPressEvent(QKeyEvent* event) {
    widgets::Guarded([&] {
        DesignItem* item = Selected();
        const int step = snap_ ? kGridStep : 1;
        QPoint offset;
        switch (event->key()) {
            case Qt::Key_Delete:
                RemoveSelected();
                return;
            case Qt::Key_Escape:
                SetTool(DesignTool::Select);
                return;
            case Qt::Key_Left:
                offset = QPoint(-step, 0);
                break;
            case Qt::Key_Right:
                offset = QPoint(step, 0);
                break;
            case Qt::Key_Up:
                offset = QPoint(0, -step);
                break;
            case Qt::Key_Down:
                offset = QPoint(0, step);
                break;
            default:
                QGraphicsScene::keyPressEvent(event);
                return;
        }
        if (!item) return;
        if (item->IsBand()) offset.setX(0);
        for (DesignItem* view : item->IsBand() ? ViewsOn(item) : std::vector<DesignItem*>{}) {
            view->SetBounds(view->Bounds().translated(0, offset.y()));
            CommitBounds(view);
        }
        item->SetBounds(item->Bounds().translated(offset));
        CommitBounds(item);
    });
}

}  // namespace zor::report
