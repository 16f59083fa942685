#pragma once
// Test helpers: a dataset that hands out its rows a few at a time, as an SQL
// dataset fetches them, and a recorder that writes every dataset event and
// every data-link notice into one log, in the order they happen.

#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"

#include <string>
#include <vector>

namespace zor::test {

using Log = std::vector<std::string>;

// Rows of (ID integer, NAME string, CITY string), fetched two at a time.
class RowsDataSet : public DataSet {
public:
    struct Row {
        int id;
        const char* name;
        const char* city;
    };

    explicit RowsDataSet(std::vector<Row> rows, Log* log = nullptr) : rows_(std::move(rows)), log_(log) {
        GetFieldDefs().Add("ID", FieldType::Integer);
        GetFieldDefs().Add("NAME", FieldType::String, 20);
        GetFieldDefs().Add("CITY", FieldType::String, 20);
    }
    ~RowsDataSet() override { CloseWhileDestroying(); }

    std::size_t Fetched() const { return CachedCount(); }
    std::size_t InsertAt() const { return InsertIndex(); }
    bool failPost = false;
    // The row at this place cannot be read: the fetch fails there, as a
    // lost connection makes it.
    std::size_t failFetchAt = SIZE_MAX;

protected:
    void InternalOpen() override {
        CreateFields();
        next_ = 0;
    }
    bool FetchMore() override {
        if (next_ >= rows_.size()) return false;
        for (int i = 0; i < 2 && next_ < rows_.size(); ++i, ++next_) {
            if (next_ == failFetchAt) throw EDatabaseError("Error reading data from the connection");
            Record record = NewRecord();
            const Row& row = rows_[next_];
            record.values[0] = Variant(row.id);
            record.values[1] = row.name ? Variant(row.name) : Variant::Null();
            record.values[2] = row.city ? Variant(row.city) : Variant::Null();
            AddRecord(std::move(record));
        }
        return true;
    }
    void InternalPost() override {
        DataSet::InternalPost();
        if (log_) log_->push_back("InternalPost");
        if (failPost) throw EDatabaseError("violation of PRIMARY or UNIQUE KEY constraint");
    }
    void InternalDelete() override {
        if (log_) log_->push_back("InternalDelete");
    }

private:
    std::vector<Row> rows_;
    std::size_t next_ = 0;
    Log* log_;
};

// A data link that writes each notice it gets.
class RecorderLink : public DataLink {
public:
    explicit RecorderLink(Log& log, std::string prefix = "link") : log_(log), prefix_(std::move(prefix)) {}

protected:
    void ActiveChanged() override { Write("ActiveChanged " + std::string(Active() ? "on" : "off")); }
    void EditingChanged() override { Write("EditingChanged " + std::string(Editing() ? "on" : "off")); }
    void DataSetChanged() override { Write("DataSetChanged"); }
    void DataSetScrolled(int distance) override { Write("DataSetScrolled " + std::to_string(distance)); }
    void LayoutChanged() override { Write("LayoutChanged"); }
    void RecordChanged(Field* field) override { Write("RecordChanged " + (field ? field->FieldName() : "*")); }
    void UpdateData() override { Write("UpdateData"); }
    void CheckBrowseMode() override { Write("CheckBrowseMode"); }

private:
    void Write(const std::string& text) { log_.push_back(prefix_ + ": " + text); }
    Log& log_;
    std::string prefix_;
};

// Writes every Before/After event of a dataset into the log.
inline void RecordEvents(DataSet& dataSet, Log& log) {
    auto event = [&log](const char* name) { return [&log, name](DataSet&) { log.push_back(name); }; };
    dataSet.BeforeOpen = event("BeforeOpen");
    dataSet.AfterOpen = event("AfterOpen");
    dataSet.BeforeClose = event("BeforeClose");
    dataSet.AfterClose = event("AfterClose");
    dataSet.BeforeInsert = event("BeforeInsert");
    dataSet.AfterInsert = event("AfterInsert");
    dataSet.BeforeEdit = event("BeforeEdit");
    dataSet.AfterEdit = event("AfterEdit");
    dataSet.BeforePost = event("BeforePost");
    dataSet.AfterPost = event("AfterPost");
    dataSet.BeforeCancel = event("BeforeCancel");
    dataSet.AfterCancel = event("AfterCancel");
    dataSet.BeforeDelete = event("BeforeDelete");
    dataSet.AfterDelete = event("AfterDelete");
    dataSet.BeforeScroll = event("BeforeScroll");
    dataSet.AfterScroll = event("AfterScroll");
    dataSet.BeforeRefresh = event("BeforeRefresh");
    dataSet.AfterRefresh = event("AfterRefresh");
    dataSet.OnNewRecord = event("OnNewRecord");
}

}  // namespace zor::test
