#pragma once
// The totals action's work: the record count of a dataset and the sums of
// its float and BCD (currency) fields, and the text the user is shown.

#include <string>
#include <vector>

namespace zor {

class DataSet;
class Field;

inline constexpr const char* kNumeroRegistros = "Nº de registros";

struct TTotales {
    struct Suma {
        const Field* Campo;
        double Valor;  // rounded to 4 decimals
    };
    std::vector<Suma> Sumas;  // in field order
    long long Registros = 0;
};

// Counts the records and sums the float and BCD fields, nulls skipped, over
// the whole dataset (fetching what is not fetched yet), with its controls
// disabled. A pending edit is posted first, as leaving the record would;
// the cursor stays where it is, whatever fails.
TTotales CalcularTotales(DataSet& dataSet);

// One line "<display name> = <sum>" per summed field, then
// "Nº de registros = <count>", numbers in the general format.
std::string TextoTotales(const TTotales& totales);

}  // namespace zor
