#include "database/zorcontador.h"

#include <cmath>
#include <vector>

#include "database/zorprocedures.h"
#include "database/zorsqltext.h"
#include "foundation/zortext.h"
#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbidentifiers.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

// The first of the names (in the list's order) that the catalogue holds.
std::string FindByName(FbDataSet& dataSet, const TContadorOpciones& options,
                       const std::string& catalogue, int names) {
    const std::string table = TablaSinVista(options.TableName);
    const std::string& inc = options.CampoInc;
    const std::string candidates[] = {"GEN_" + table + "_" + inc, table + "_" + inc, "GEN_" + table,
                                      table};
    const bool generators = catalogue == "RDB$GENERATORS";
    const std::string column = generators ? "RDB$GENERATOR_NAME" : "RDB$PROCEDURE_NAME";
    std::string sql = "select " + column + " from " + catalogue + " where " + column + " in ( ";
    for (int i = 0; i < names; ++i) {
        sql += (i == 0 ? "" : ", ") + SqlQuotedString(candidates[i]);
    }
    sql += ") ";
    FbStatement statement(dataSet.Database(), dataSet.Transaction());
    if (!dataSet.Transaction()->Active()) dataSet.Transaction()->StartTransaction();
    statement.SetSQL(sql);
    std::vector<std::string> found;
    for (statement.ExecQuery(); !statement.Eof(); statement.Next())
        found.emplace_back(Trim(statement.Fields(0).AsString()));
    statement.Close();
    // Preferred in the order of the naming forms, whatever order the server
    // returns them in.
    for (int i = 0; i < names; ++i)
        for (const std::string& name : found)
            if (name == candidates[i]) return name;
    return found.empty() ? std::string() : found.front();
}

}  // namespace

int32_t LineaIntermedia(int32_t previous, int32_t current) {
    return static_cast<int32_t>(std::nearbyint((static_cast<double>(current) + previous) / 2.0));
}

std::string TablaSinVista(const std::string& tableName) {
    const std::string upper = AsciiUpperCase(tableName);
    if (upper.rfind("VW_", 0) == 0) return tableName.substr(3);
    const size_t at = upper.find("_VW");
    if (at != std::string::npos && at + 3 == upper.size()) return tableName.substr(0, at);
    return tableName;
}

bool CalcularContador(FbDataSet& dataSet, const TContadorOpciones& options, std::string& generator,
                      std::string& valor) {
    const StringList& keys = dataSet.KeyFieldNames;
    if (options.IncGenerador) {
        if (generator == "-") generator = FindByName(dataSet, options, "RDB$GENERATORS", 4);
        if (generator.empty()) {
            if (!options.SinGeneradorEsError) return false;
            throw Exception("No se ha encontrado ningún generador para la tabla " +
                            options.TableName + ".");
        }
        FbStatement statement(dataSet.Database(), dataSet.Transaction());
        // The name as the catalogue stores it: one that is not a plain
        // upper-case word needs its quotes.
        statement.SetSQL("select gen_id(" + QuoteStoredIdentifier(generator) +
                         ", 1) from rdb$database");
        statement.ExecQuery();
        valor = std::to_string(statement.Fields(0).AsInt64());
        statement.Close();
        return true;
    }
    if (generator == "-")
        generator = keys.Count() == 0 ? "" : FindByName(dataSet, options, "RDB$PROCEDURES", 3);
    if (!generator.empty()) {
        std::vector<Variant> inputs;
        for (int i = 0; i < keys.Count(); ++i) {
            Field* key = dataSet.FindField(keys[i]);
            const bool nullLast =
                options.UltimaClaveNula && i == keys.Count() - 1 && !options.InsercionManual;
            inputs.push_back(key == nullptr || nullLast ? Variant::Null() : key->Value());
        }
        Variant results;
        ExecProcedure(*dataSet.Transaction(), generator, VarArrayOf(inputs), false, results);
        valor = std::to_string(results[0].AsInt64());
        return true;
    }
    Field* inc = dataSet.FindField(options.CampoInc);
    const int32_t current = inc == nullptr || inc->IsNull() ? 0 : inc->AsInteger();
    if (options.UserSort && !options.TableName.empty() && keys.Count() > 0 &&
        keys[keys.Count() - 1] == options.CampoInc) {
        valor = "lastVal:" + std::to_string(current);
    } else if (options.InsercionManual) {
        // The record before the current one, read from the cache: no
        // scrolling (and no commit or scroll handlers) in the middle of an
        // insert.
        const Variant previous = inc == nullptr ? Variant() : dataSet.PreviousValue(*inc);
        const int32_t prev = previous.IsEmpty() || previous.IsNull() ? 0 : previous.AsInteger();
        valor = std::to_string(LineaIntermedia(prev, current == 0 ? 20000 : current));
    } else {
        // In 64 bits: after the largest line the next number does not fit
        // the column, and storing it fails rather than wrapping around.
        valor = std::to_string(int64_t{current} + 10000);
    }
    return true;
}

}  // namespace zor
