#pragma once
// A dataset's record as it was read, found again after the dataset has been
// opened anew (a refresh, a reconnection), and the values of an edit as
// read beside those typed; the check of the connection before a reopen.

#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/data/dataset.h"

namespace zor {

// Where a record is found again: the key fields joined by ";" and their
// values. Empty: no record.
struct RecordPosition {
    std::string keyFields;
    std::vector<Variant> values;
    bool Empty() const { return keyFields.empty(); }
};

// The current record's position: its row key, else the dataset's key
// fields, else all its fields, with the values as read (an edit's typed
// values do not count). Empty while inserting and on an empty dataset.
RecordPosition CurrentRecordPosition(const DataSet& dataSet);
// Whether the dataset is active and its current record is the one at the
// position, as read.
bool IsAtRecordPosition(const DataSet& dataSet, const RecordPosition& position);
// Locates the position's record; false when it is gone.
bool LocateRecordPosition(DataSet& dataSet, const RecordPosition& position);

// Whether the edit under way changed the field: its value typed against
// the value as read (a Firebird dataset's edit; every other dataset and
// state: false).
bool ChangedByEdit(const DataSet& dataSet, const Field& field);

// A dataset on a Firebird connection asks the server once whether the
// attachment answers, and raises the lost connection if not: a reopen
// checks first, so that a cut network leaves the dataset open on what it
// showed instead of closed with no fields.
void CheckDataSetConnection(const DataSet& dataSet);

}  // namespace zor
