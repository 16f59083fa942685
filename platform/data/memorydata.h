#pragma once
// The memory dataset: records held in memory, declared through FieldDefs (or
// persistent fields), with every operation of the dataset, stable record ids
// as bookmarks, filtering through OnFilterRecord and a stable sort on fields.
// Closing it empties it.

#include "platform/data/dataset.h"

#include <string>
#include <vector>

namespace zor {

class MemoryData : public DataSet {
public:
    MemoryData() = default;
    ~MemoryData() override;

    // Kept with the dataset's settings; memory needs no reservation and the
    // records are not saved to a file.
    int Capacity = 0;
    std::string FileName;
    int PacketRecords = 10;

    // Deletes every record at once, without the delete events.
    void EmptyTable();

    // Orders the records by the fields named (";"-separated): Null before any
    // value, text ignoring case when asked, records equal on every field in
    // the order they were added. With `descending` the whole order is
    // reversed, ties included. An empty list restores the order in which the
    // records were added. A blob or memo field raises the type-mismatch error.
    void SortOnFields(const std::string& fieldNames, bool caseInsensitive = true, bool descending = false);
    // One flag per field, true = ascending; ties keep the order of addition.
    void SortOnFields(const std::string& fieldNames, bool caseInsensitive, const std::vector<bool>& ascending);

    // Not available on a memory dataset: always Null.
    Variant Lookup(const std::string& keyFields, const Variant& values, const std::string& resultFields) override;

protected:
    void InternalOpen() override;
    // Every record is in memory.
    bool MoreToFetch() const override { return false; }

private:
    void Sort(const std::string& fieldNames, bool caseInsensitive, const std::vector<bool>& ascending,
              bool reverse);
};

}  // namespace zor
