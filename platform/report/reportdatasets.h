#pragma once
// The datasets a report reads, registered by name by the form that runs it:
// the data a design names in its expressions ("LinDatos", "LinParams") and
// the report datasets its data bands name ("frDBDSetDatos", or "fr" + a
// data source's name). The registry does not own the datasets; the form
// keeps them alive while the report runs.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace zor {
class DataSet;
class Field;
}  // namespace zor

namespace zor::report {

// Dataset and field of a reference as the designer writes it, the field
// name without its quotes: LinDatos."IMPORTE" and LinDatos.IMPORTE give
// {"LinDatos", "IMPORTE"}; a reference without a point has no dataset.
struct FieldReference {
    std::string dataset;
    std::string field;
};
FieldReference SplitFieldReference(std::string_view reference);

class ReportDataSets {
public:
    // A dataset by its own name; an expression reads its fields as
    // Name.Field. A second registration of a name replaces the first.
    void Add(std::string name, DataSet* dataSet);
    // A report dataset: a data band that names it walks dataSet.
    void AddReportDataSet(std::string name, DataSet* dataSet);
    // The report's main dataset, by its report dataset's name: a master
    // data band that names no dataset walks it.
    void SetMainDataSet(std::string name) { mainName_ = std::move(name); }
    DataSet* MainDataSet() const { return mainName_.empty() ? nullptr : FindReportDataSet(mainName_); }
    void Remove(std::string_view name);
    void Clear();

    // By either kind of name, ignoring case; nullptr when none.
    DataSet* Find(std::string_view name) const;
    // The report dataset of a band's DatasetStr; nullptr when none.
    DataSet* FindReportDataSet(std::string_view name) const;

    // The field of "Dataset.Field" (quoted or not); nullptr when the
    // dataset or the field is unknown.
    Field* FindField(std::string_view reference) const;
    // The same; raises "No se puede encontrar el campo " + reference.
    Field& FieldByReference(std::string_view reference) const;

    // The names registered, datasets first, in order of registration.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        DataSet* dataSet;
        bool reportDataSet;
    };
    std::vector<Entry> entries_;
    std::string mainName_;
};

// A field's value as report expressions see it: NULL in a number or boolean
// field reads as 0 or false, in a text field as ""; a NULL date stays NULL
// and shows as nothing.
Variant ReportFieldValue(const Field& field);

inline constexpr const char* kFieldNotFound = "No se puede encontrar el campo ";

}  // namespace zor::report
