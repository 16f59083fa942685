/*
 * Keeps a report's datasets by name and resolves field references against them. Both kinds of
 * registration share one list and one set of names, told apart by a flag: Find sees both kinds,
 * FindReportDataSet only the flagged ones. FindField splits a reference, finds its dataset and
 * asks that dataset for the field. ReportFieldValue works apart from the registry, on a field
 * already found.
 */
#include "platform/report/reportdatasets.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

std::string Unquoted(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // One pair of quotes comes off, and blanks inside it stay.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

}  // namespace

FieldReference SplitFieldReference(std::string_view reference) {
    // The point that separates dataset and field is the first one outside
    // quotes; a quoted field name may hold points of its own.
    char quote = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"') {
            quote = c;
        } else if (c == '.') {
            // Later points stay in the field part: A.B.C gives A and B.C, and "A.B"."C.D" gives
            // A.B and C.D.
            return {Unquoted(reference.substr(0, i)), Unquoted(reference.substr(i + 1))};
        }
    }
    return {std::string(), Unquoted(reference)};
}

void ReportDataSets::Add(std::string name, DataSet* dataSet) {
    // Removing first keeps names unique across both kinds, so a report dataset of this name goes
    // too, and the new entry stands last. It has to come before the move takes name's text.
    Remove(name);
    entries_.push_back({std::move(name), dataSet, false});
}

void ReportDataSets::AddReportDataSet(std::string name, DataSet* dataSet) {
    Remove(name);
    entries_.push_back({std::move(name), dataSet, true});
}

void ReportDataSets::Remove(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& entry) { return Utf8SameText(entry.name, name); });
}

// The main dataset's name stays. MainDataSet looks it up at each call, so it gives nullptr until a
// report dataset of that name is added again.
void ReportDataSets::Clear() { entries_.clear(); }

DataSet* ReportDataSets::Find(std::string_view name) const {
    for (const Entry& entry : entries_)
        if (Utf8SameText(entry.name, name)) return entry.dataSet;
    return nullptr;
}

DataSet* ReportDataSets::FindReportDataSet(std::string_view name) const {
    for (const Entry& entry : entries_)
        if (entry.reportDataSet && Utf8SameText(entry.name, name)) return entry.dataSet;
    return nullptr;
}

Field* ReportDataSets::FindField(std::string_view reference) const {
    const FieldReference parts = SplitFieldReference(reference);
    // A bare field name is not searched for in any dataset, not even the main one.
    if (parts.dataset.empty()) return nullptr;
    DataSet* dataSet = Find(parts.dataset);
    return dataSet ? dataSet->FindField(parts.field) : nullptr;
}

Field& ReportDataSets::FieldByReference(std::string_view reference) const {
    Field* field = FindField(reference);
    if (!field) throw EReportError(kFieldNotFound + std::string(reference));
    return *field;
}

std::vector<std::string> ReportDataSets::Names() const {
    std::vector<std::string> names;
    // Two passes over the one list: plain datasets, then report datasets.
    for (bool reportDataSets : {false, true})
        for (const Entry& entry : entries_)
            if (entry.reportDataSet == reportDataSets) names.push_back(entry.name);
    return names;
}

Variant ReportFieldValue(const Field& field) {
    if (!field.IsNull()) return field.Value();
    // The zero keeps the field's kind: an integer 0 for whole numbers, 0.0 for Float and BCD.
    switch (field.DataType()) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint: return Variant(0);
        case FieldType::Float:
        case FieldType::BCD: return Variant(0.0);
        case FieldType::Boolean: return Variant(false);
        case FieldType::String:
        case FieldType::Memo: return Variant(std::string());
        default: return Variant::Null();
    }
}

}  // namespace zor::report
