#pragma once
// The canvas of one page of a design: the sheet with its margins and grid,
// an item per band and view, the insertion of new ones and the removal of
// the selected one. Every change goes straight into the design through the
// design model; objects the user does not touch are not written.

#include <QGraphicsScene>
#include <QString>

#include <functional>
#include <vector>

#include "platform/report/reportdesign.h"

namespace zor::report {

class DesignItem;

// What a click on the page does: select, or place a new view there.
enum class DesignTool { Select, Memo, Line, Picture, Barcode };

class DesignScene : public QGraphicsScene {
public:
    // Page pixels between grid points.
    static constexpr int kGridStep = 4;
    // Room left of the sheet where each band shows its type and name.
    static constexpr int kLabelWidth = 150;

    DesignScene(ReportDesign& design, QObject* parent = nullptr);

    ReportDesign& Design() { return design_; }
    DesignPage Page() const;
    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int index);
    // Builds the items again from the design.
    void Rebuild();

    bool SnapToGrid() const { return snap_; }
    void SetSnapToGrid(bool snap) { snap_ = snap; }
    int Snap(double value) const;

    DesignTool Tool() const { return tool_; }
    void SetTool(DesignTool tool);

    std::vector<DesignItem*> Items() const { return items_; }
    DesignItem* ItemOf(const DesignObject& object) const;
    DesignItem* Selected() const;
    void Select(DesignItem* item);
    // The band whose vertical span holds y (the band a view at y belongs
    // to), nullptr when none.
    DesignItem* BandAt(double y) const;
    // The views whose top lies on the band.
    std::vector<DesignItem*> ViewsOn(const DesignItem* band) const;

    // A band of the type below the last band (a page footer at the foot of
    // the page), selected.
    DesignItem* InsertBand(BandType type);
    // A view of the tool's kind with its corner at position, which must lie
    // on a band; nullptr (and a status message) otherwise.
    DesignItem* InsertView(DesignTool tool, const QPointF& position);
    // Removes the selected item (a band with the views on it).
    void RemoveSelected();
    // Writes the item's bounds into the design when they changed.
    void CommitBounds(DesignItem* item);
    // The design of the object changed outside the canvas: repaint it.
    void Refresh(const DesignObject& object);

    // Told after the design changed through the canvas (moved, resized,
    // inserted, removed); the object is empty after a removal.
    std::function<void(const DesignObject&)> onChanged;
    // Told after a view was placed; the designer opens its editor.
    std::function<void(DesignItem*, DesignTool)> onInserted;
    // Told to edit an item (double click).
    std::function<void(DesignItem*)> onEdit;
    // A line for the status bar.
    std::function<void(const QString&)> onStatus;
    // How a data band names its dataset ("LinDatos" for frDBDSetDatos);
    // the stored name when unset.
    std::function<QString(const std::string& reportDataSet)> datasetTitle;

    QRectF SheetRect() const;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DesignItem* AddItem(const DesignObject& object);
    void Status(const QString& text);
    void Changed(const DesignObject& object);

    ReportDesign& design_;
    int pageIndex_ = 0;
    bool snap_ = true;
    DesignTool tool_ = DesignTool::Select;
    std::vector<DesignItem*> items_;
};

}  // namespace zor::report
