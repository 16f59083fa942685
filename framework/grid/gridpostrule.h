#pragma once
// The post rule of the framework's data-aware controls, as the grid applies
// it when the user leaves a cell: post the field's record unless the field
// delays its post; a Firebird dataset then commits retaining and, when its
// records are inserted by hand, reopens on the same record.
//
// The data-aware edits apply the same rule; both copies are meant to become
// one unit shared by the controls.

namespace zor {
class DataSet;
class Field;
}  // namespace zor

namespace zor::grid {

// Posts `dataSet` (field's dataset when a field is given) by the rule above.
// Errors of the post pass out, to the application's handler; the record
// stays in edit.
void PostByRule(Field* field, DataSet* dataSet);

}  // namespace zor::grid
