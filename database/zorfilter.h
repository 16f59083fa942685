#pragma once
// Filter by example: what a user types into the filter cell of one column
// (a value, a prefix, a range "a..b", a list "a,b", wildcards, "''" for an
// empty column) turned into an SQL condition for a Firebird dataset or into
// a client-side filter expression for any other dataset. A comma always
// separates values, so "10,5" is 10 or 5: decimals are typed with a point.
//
// No typed text reaches the SQL as structure: a text value is a quoted
// literal with its quotes doubled, a numeric value must read as a number
// and a date value as a date of the column's type (written as an ISO
// literal); a text that cannot make a sound condition is refused with
// "Filtro incorrecto.". A value between double quotes is taken as it
// stands, every character its own ("" for a double quote).

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/fieldtype.h"

namespace zor {

class DataSet;

inline constexpr std::string_view kFiltroIncorrecto = "Filtro incorrecto.";

// What the translator reads of the filtered column.
struct FilterColumn {
    FieldType type = FieldType::Unknown;  // Unknown (a missing field): text
    int size = 0;                         // characters of a string column
    bool codigo = false;                  // a code column: no collation form
    bool firebird = true;                 // SQL for Firebird, else the client form
    bool multiByte = false;  // its character set (UTF8...) takes more than one byte a character
};

// The column as the dataset's field describes it; for a Firebird dataset
// whose select is prepared and whose transaction is active, the catalogue
// tells the character set of a column of a table.
FilterColumn FilterColumnOf(const DataSet& dataSet, const std::string& fieldName);

std::string FiltroToSQL(const FilterColumn& column, std::string_view columnSQL,
                        std::string_view filter, bool ignoreCase);
std::string FiltroToSQL(const DataSet& dataSet, const std::string& fieldName,
                        std::string_view columnSQL, std::string_view filter, bool ignoreCase);

// The filter that keeps the rows equal to one of the values, "=A|=B": a
// value holding a character the filter would read as syntax is quoted.
std::string FiltroValoresIguales(const std::vector<std::string>& values);

}  // namespace zor
