#pragma once
// The counter of a new record (CampoInc), shared by the dictionary dataset
// and the dictionary table: a generator's next value, a procedure's answer,
// or a line number computed in memory from the current record.

#include <cstdint>
#include <functional>
#include <string>

namespace zor {

class FbDataSet;

// Supplies the next counter value for a field instead of the database.
using TGetGeneradorEvent = std::function<void(const std::string& fieldName, int32_t& value)>;

struct TContadorOpciones {
    std::string TableName;
    std::string CampoInc;
    bool IncGenerador = false;
    bool InsercionManual = false;
    bool UserSort = false;
    // The dataset raises when no generator is found; the table keeps the
    // previous value.
    bool SinGeneradorEsError = true;
    // The dataset hands the procedure Null for the last key (unless the
    // user inserts by hand); the table every key's current value.
    bool UltimaClaveNula = true;
};

// The new CampoIncValor into valor. generator is the generator or procedure
// name found ("-": not searched yet; empty: none), kept between calls.
// False when nothing was computed (no generator and no error wanted).
bool CalcularContador(FbDataSet& dataSet, const TContadorOpciones& options, std::string& generator,
                      std::string& valor);

// The line number between two neighbours, a half to the even neighbour.
int32_t LineaIntermedia(int32_t previous, int32_t current);
// The table name without a view prefix "VW_" or suffix "_VW".
std::string TablaSinVista(const std::string& tableName);

}  // namespace zor
