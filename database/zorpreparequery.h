#pragma once
// PrepareQuery: loads a statement into a query in one call. Date macros
// ":_FE(day/month/year)" (or a bare ":_FE") become date parameters "$FE0",
// "$FE1"... computed from a base date; parameters "_0", "_1"... take
// positional values and any other parameter a value from a name=value list.
// Part of the unit zordbutils.

#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/stringlist.h"
#include "platform/core/variant.h"

namespace zor {

class FbQuery;

// Unless allowMissing, a parameter left without a value raises "No hay valor
// para el parametro '<name>' en el sql '<rewritten sql>'" (the query keeps
// the new text and the values set so far). A baseDate of 0 is now. Only
// ":_FE" itself is a macro: ":_FECHA" stays an ordinary parameter.
void PrepareQuery(FbQuery& query, const std::string& sql, const std::vector<Variant>& values,
                  const StringList* named, bool allowMissing, TDateTime baseDate);

}  // namespace zor
