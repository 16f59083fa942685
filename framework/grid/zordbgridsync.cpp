// Scroll synchronisation: a grid passes its scrolling on to its SyncGrid in
// the directions SyncAction allows. Two grids may name each other; the
// mark of the grid that is passing a scroll on stops it coming back.

#include <QScrollBar>

#include "framework/grid/zordbgrid.h"
#include "platform/widgets/guard.h"

namespace zor::grid {

void TZorDBGrid::SetSyncGrid(TZorDBGrid* grid) {
    syncGrid_ = grid == this ? nullptr : grid;
    if (scrollConnected_ || syncGrid_ == nullptr) return;
    scrollConnected_ = true;
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            widgets::Guard([this](int value) { PassScroll(Qt::Vertical, value); }));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            widgets::Guard([this](int value) { PassScroll(Qt::Horizontal, value); }));
}

void TZorDBGrid::PassScroll(Qt::Orientation orientation, int value) {
    if (syncing_) return;
    syncing_ = true;
    TZorDBGrid* other = syncGrid_.data();
    const bool allowed = orientation == Qt::Vertical ? SyncAction != TZorSyncAction::ssaHorizontal
                                                     : SyncAction != TZorSyncAction::ssaVertical;
    try {
        if (other != nullptr && !other->syncing_ && allowed)
            (orientation == Qt::Vertical ? other->verticalScrollBar() : other->horizontalScrollBar())->setValue(value);
    } catch (...) {
        syncing_ = false;
        throw;
    }
    syncing_ = false;
}

}  // namespace zor::grid
