#pragma once
// A view's model without Qt: a data link that keeps its own copy of every
// row's display texts, changed only through the row notices, the way an
// item model forwards them as begin/end pairs. Checks that every end notice
// follows its own begin notice and that the mirror's row count matches the
// dataset's after each one.

#include "platform/data/datasource.h"

#include <string>
#include <vector>

namespace zor::test {

class RowMirror : public DataLink {
public:
    using Row = std::vector<std::string>;

    std::vector<Row> rows;
    std::vector<std::string> faults;  // broken pairs, counts that do not match
    int notices = 0;

    // The dataset's rows as the mirror should hold them, read by row.
    static std::vector<Row> ReadAll(const DataSet& dataSet) {
        std::vector<Row> all;
        for (int row = 0; row < dataSet.RowCount(); ++row) all.push_back(ReadRow(dataSet, row));
        return all;
    }

    static Row ReadRow(const DataSet& dataSet, int row) {
        Row texts;
        for (Field* field : dataSet.FieldList()) texts.push_back(dataSet.RowDisplayText(row, *field));
        return texts;
    }

protected:
    void RowsNotified(const RowNotice& notice) override {
        ++notices;
        const DataSet& dataSet = *GetDataSet();
        switch (notice.change) {
        case RowChange::AboutToInsert:
        case RowChange::AboutToRemove:
        case RowChange::AboutToReset:
            if (pending_) faults.push_back("a begin notice inside another pair");
            pending_ = true;
            begun_ = notice;
            return;
        case RowChange::Inserted:
            End(notice, RowChange::AboutToInsert);
            for (int i = 0; i < notice.count; ++i)
                rows.insert(rows.begin() + notice.first + i, ReadRow(dataSet, notice.first + i));
            break;
        case RowChange::Removed:
            End(notice, RowChange::AboutToRemove);
            rows.erase(rows.begin() + notice.first, rows.begin() + notice.first + notice.count);
            break;
        case RowChange::Changed:
            for (int i = 0; i < notice.count; ++i)
                rows.at(static_cast<std::size_t>(notice.first + i)) = ReadRow(dataSet, notice.first + i);
            break;
        case RowChange::Reset:
            End(notice, RowChange::AboutToReset);
            rows = ReadAll(dataSet);
            break;
        }
        if (static_cast<int>(rows.size()) != dataSet.RowCount())
            faults.push_back("mirror has " + std::to_string(rows.size()) + " rows, dataset " +
                             std::to_string(dataSet.RowCount()));
    }

    // Opening, closing and re-opening tell a model to start again.
    void ActiveChanged() override { rows = Active() ? ReadAll(*GetDataSet()) : std::vector<Row>{}; }

private:
    void End(const RowNotice& notice, RowChange begin) {
        if (!pending_ || begun_.change != begin || begun_.first != notice.first || begun_.count != notice.count)
            faults.push_back("an end notice without its begin notice");
        pending_ = false;
    }

    bool pending_ = false;
    RowNotice begun_;
};

}  // namespace zor::test
