#pragma once
// What a dataset or a field tells the filter-by-example translator beyond
// the toolkit's classes: the datasets whose rows a Firebird SELECT brings
// take a user's filter as an SQL condition, any other as a client-side
// filter expression; a code column is compared as typed, never through the
// accent- and case-insensitive collation.

namespace zor {

// Implemented by the Firebird datasets.
class SQLFilteredDataSet {
public:
    virtual ~SQLFilteredDataSet() = default;
};

// Implemented by the dictionary-driven string and memo fields.
class CodeMarkedField {
public:
    virtual ~CodeMarkedField() = default;
    virtual bool Codigo() const = 0;
};

}  // namespace zor
