#pragma once
// The records an export writes: from the current record to the last, read by
// row so that the cursor does not move and no event fires. A dataset that
// fetches as it goes is fetched up to what the export needs.

namespace zor {

class DataSet;

struct ExportRows {
    int First = 0;  // the dataset's row of the first record written
    int Count = 0;
};

// Fetches until atMost + 1 records from the current one are known (so that a
// caller can tell "too many" without fetching everything) or there are no
// more; Count is what is known then.
ExportRows FetchExportRows(DataSet& dataSet, int atMost);

}  // namespace zor
