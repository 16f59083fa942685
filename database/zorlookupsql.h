#pragma once
// What a lookup ("ojear") column's dictionary settings leave unsaid: which
// column of the lookup table is the key the column receives, and the
// statement that fetches the description shown beside the column. Part of
// the unit zordbutils.

#include <map>
#include <string>
#include <vector>

#include "platform/firebird/fbtransaction.h"

namespace zor {

// Primary keys already read, by stored table name: the key's columns in key
// order, trimmed.
using KnownPrimaryKeys = std::map<std::string, std::vector<std::string>, std::less<>>;

// The key column of the lookup table: the first primary-key column not
// listed in ojearExcluir (";"-separated), or, for ojearTabla written as
// "TABLE:data1;data2", the key column after as many key columns as data
// fields (those go to ojearExcluir, the data fields to ojearDatos, and
// ojearTabla keeps the table); an ojearSQL "SELECT col, ..." or "SELECT col
// FROM" names it instead ("*" names none). Raises nothing: failures are
// traced and key keeps what was set. A transaction started here is rolled
// back. A lookup table whose key is in knownKeys is not asked for it.
void PrimerCampoSel(FbTransaction& transaction, std::string& ojearTabla, std::string& ojearSQL,
                    std::string& ojearDatos, std::string& ojearExcluir, std::string& key,
                    const KnownPrimaryKeys* knownKeys = nullptr);

// The description statement "select max(<descField>) from <table> where
// <key> = :<fieldName> ...": from the lookup settings (the last key column,
// or the one after "|" in descField, compared with the field; earlier key
// columns take their comparison from the WHERE of ojearSQL), or, with no
// settings, from the foreign key of tableName whose last column is
// fieldName. sql is empty when none can be built. Server errors propagate;
// a transaction started here is rolled back.
void CrearOjearDescSql(FbTransaction& transaction, const std::string& tableName, const std::string& fieldName,
                       const std::string& ojearTabla, const std::string& ojearSQL, std::string descField,
                       std::string& sql);

}  // namespace zor
