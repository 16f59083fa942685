/*
 * Settles which rows an export covers, fetching until enough are known.
 */
#include "platform/dataexport/exportrows.h"

#include "platform/data/dataset.h"

#include <algorithm>
#include <climits>

namespace zor {

ExportRows FetchExportRows(DataSet& dataSet, int atMost) {
    ExportRows rows;
    rows.First = std::max(dataSet.CurrentRow(), 0);
    // One more than INT_MAX would overflow, so that value stands for no limit.
    const int wanted = atMost == INT_MAX ? INT_MAX : atMost + 1;
    while (dataSet.CanFetchMore() && dataSet.RowCount() - rows.First < wanted) {
        const int before = dataSet.FetchedCount();
        dataSet.FetchNext(wanted == INT_MAX ? 1000 : wanted - (dataSet.RowCount() - rows.First));
        // A fetch that adds nothing would otherwise repeat forever.
        if (dataSet.FetchedCount() == before) break;
    }
    rows.Count = std::max(dataSet.RowCount() - rows.First, 0);
    return rows;
}

}  // namespace zor
