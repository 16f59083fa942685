#pragma once
// The parsed statement a Firebird statement keeps, and the user's conditions
// and sort on a dataset's select. The client layer prepares a statement's
// rewriter text instead of its own (FbSqlRewriter); here the rewriter is the
// statement's TZorParsedSQL, so once it carries entries the server receives
// the rewritten select while the statement text stays as it was written.

#include <memory>
#include <string>
#include <string_view>

#include "database/zordbdic.h"
#include "database/zorsqlparser.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

// The statement's parsed text, built on first use (EZorParser passes out and
// nothing is kept). A new statement text drops it with its entries.
TZorParsedSQL& GetParsedSQL(FbStatement& statement);

// Whether every bracket of a condition outside its literals, quoted names
// and comments closes one it opened; an unclosed literal or comment counts
// as unbalanced.
bool BracketsBalance(std::string_view text);

// Adds a named WHERE condition (kind kParamWhere) or ORDER BY item
// (kParamOrderBy) to the dataset's select and prepares it again, keeping its
// parameter values and re-opening it when it was open. False, with the
// dataset as it was, when the value's brackets do not balance; false when
// the server refuses the rewritten text or the dataset cannot be opened on
// it: the entry's old value is back, the dataset is prepared and opened as
// before. A text that cannot be parsed raises EZorParser with the dataset
// as it was, open or closed. A dataset that was not prepared stays so; its rewritten
// text is prepared apart to be checked when the database is connected.
bool SetSQLParam(FbDataSet& dataSet, int kind, std::string_view name, std::string_view value,
                 bool replace);

// The dataset's data dictionary; null when it has none.
TDicInterno* GetDicInterno(const FbDataSet& dataSet);

}  // namespace zor
