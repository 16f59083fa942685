/*
 * Works out, from a lookup's settings and the Firebird system tables, which column is the lookup's
 * key and which SELECT fetches its description. PrimerCampoSel takes the key from the table's
 * primary key and then lets the written SELECT override it; CrearOjearDescSql joins key
 * comparisons into a condition, or falls back on the foreign key when there are no settings. Both
 * run their catalogue reads inside a StartedHere guard, so a transaction that was already active
 * is left as it was. The statements belong to the connection and are shared by later calls, so
 * each read closes its cursor before it returns.
 */
#include "database/zorlookupsql.h"

#include "database/zordbidentifiers.h"
#include "foundation/trace.h"
#include "foundation/zortokenizer.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

// Ends at the colon because PrimaryKeySql appends the parameter name, which has to match the one
// PrimaryKey later binds.
constexpr const char* kPrimaryKeySql =
    "select a.RDB$FIELD_NAME from RDB$INDEX_SEGMENTS a join RDB$RELATION_CONSTRAINTS b on a.RDB$INDEX_NAME = "
    "b.RDB$INDEX_NAME where b.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and b.RDB$RELATION_NAME = :";
// Fields are 0 the table's own column, 1 the referenced table and 2 the referenced column, paired
// by position in the two indexes. The "not exists" accepts only a foreign key whose last column is
// nomCampo, and max() settles on one constraint when several qualify.
constexpr const char* kForeignKeySql =
    "select ise.rdb$field_name, relc2.rdb$relation_name, ise2.rdb$field_name from rdb$index_segments ise join "
    "rdb$relation_constraints relc on relc.rdb$index_name=ise.rdb$index_name join rdb$ref_constraints rec on "
    "rec.rdb$constraint_name=relc.rdb$constraint_name join rdb$relation_constraints relc2 on "
    "relc2.rdb$constraint_name=rec.rdb$const_name_uq join rdb$index_segments ise2 on "
    "relc2.rdb$index_name=ise2.rdb$index_name and ise2.rdb$field_position=ise.rdb$field_position where "
    "relc.rdb$constraint_name = (   select max(relc3.rdb$constraint_name)   from rdb$relation_constraints relc3 "
    "join rdb$index_segments ise3 on relc3.rdb$index_name = ise3.rdb$index_name   where "
    "relc3.rdb$constraint_type = 'FOREIGN KEY'   and relc3.rdb$relation_name = :nomTabla   and "
    "ise3.rdb$field_name = :nomCampo   and not exists (select 1 from rdb$index_segments ise4                   "
    "where ise4.rdb$index_name = ise3.rdb$index_name                   and ise4.rdb$field_position > "
    "ise3.rdb$field_position)) order by ise.rdb$field_position ";

// Blanks separate; "," is a token; "=" is ordinary.
constexpr const char* kSelectListDelimiters = "\"0: = \t\n\r\";\"1),\"";
// Blanks separate; brackets and "=" are tokens.
constexpr const char* kConditionDelimiters = "\"0: = \t\n\r\";\"1)()=\"";

std::string PrimaryKeySql(const char* parameter, bool descending) {
    return std::string(kPrimaryKeySql) + parameter + " order by a.RDB$FIELD_POSITION " +
           (descending ? "desc " : "");
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A catalogue name (exact) or a name from the settings (SQL rules: an
// unquoted name is upper-cased) in generated SQL.
std::string CatalogName(const std::string& name) { return QuoteStoredIdentifier(Trim(name)); }
std::string SettingName(const std::string& name) { return QuoteIdentifier(name, false); }

// Counts only pieces that are not blank, so "A; ;B" gives 2 and an empty text gives 0.
int WordCount(const std::string& text, char separator) {
    int count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (!Trim(text.substr(start, end - start)).empty()) ++count;
        start = end + 1;
    }
    return count;
}

// Starts the transaction when it is not active and rolls back, when it
// goes, only what it started.
class StartedHere {
public:
    explicit StartedHere(FbTransaction& transaction) : transaction_(transaction) {
        if (!transaction_.Active()) {
            transaction_.StartTransaction();
            started_ = true;
        }
    }
    ~StartedHere() {
        // A transaction that has already ended in the meantime needs no rollback.
        if (!started_ || !transaction_.Active()) return;
        // An exception leaving a destructor would end the program, so a failed rollback is only
        // traced.
        try {
            transaction_.Rollback();
        } catch (const std::exception& error) {
            ZTRACE(tlError, std::string("Lookup SQL: rollback failed: ") + error.what());
        }
    }
    StartedHere(const StartedHere&) = delete;
    StartedHere& operator=(const StartedHere&) = delete;

private:
    FbTransaction& transaction_;
    bool started_ = false;
};

// The connection's statement for sql, kept with it: a dictionary read asks
// these for every lookup column, and a prepare costs more than the read.
FbStatement& KeptOn(FbTransaction& transaction, const std::string& sql) {
    FbDatabase* database = transaction.DefaultDatabase();
    if (database == nullptr) throw FbError("Database not assigned");
    FbStatement& statement = database->KeptStatement(sql);
    // Bound again on each use, since the kept statement may last have served another transaction.
    statement.SetTransaction(&transaction);
    return statement;
}

// Returns the key's columns trimmed, in key order or reversed when descending; a table without a
// primary key gives an empty list.
std::vector<std::string> PrimaryKey(FbTransaction& transaction, const char* parameter, const std::string& table,
                                    bool descending, const KnownPrimaryKeys* knownKeys = nullptr) {
    // The known keys are held in key order, so a descending request goes to the server.
    if (knownKeys != nullptr && !descending)
        if (auto known = knownKeys->find(NormalizeIdentifier(table)); known != knownKeys->end()) return known->second;
    FbStatement& statement = KeptOn(transaction, PrimaryKeySql(parameter, descending));
    // Created before the query runs, so the cursor is closed even when a fetch throws.
    FbCursorCloser closer(statement);
    statement.ParamByName(parameter).SetAsString(NormalizeIdentifier(table));
    std::vector<std::string> key;
    for (statement.ExecQuery(); !statement.Eof(); statement.Next()) key.push_back(Trim(statement.Fields(0).AsString()));
    return key;
}

// false when the settings conflict (traced): the caller stops there.
bool KeyFromTable(FbTransaction& transaction, std::string& ojearTabla, std::string& ojearDatos,
                  std::string& ojearExcluir, std::string& key, const KnownPrimaryKeys* knownKeys) {
    StartedHere started(transaction);
    const std::size_t colon = ojearTabla.find(':');
    if (colon == std::string::npos) {
        // The added separators make the search match whole entries: with ";AB;" the column A is
        // not taken as excluded.
        const std::string excluded = ";" + ojearExcluir + ";";
        for (const std::string& column : PrimaryKey(transaction, "nombreTabla", ojearTabla, false, knownKeys)) {
            if (excluded.find(";" + CatalogName(column) + ";") == std::string::npos) {
                key = CatalogName(column);
                break;
            }
        }
        return true;
    }
    // The fields after the colon are about to fill ojearDatos and ojearExcluir, so values already
    // there would be overwritten or mixed.
    if (!ojearDatos.empty() || !ojearExcluir.empty()) {
        ZTRACE(tlError, "OjearTabla (" + ojearTabla +
                            ") tiene campos añadidos y al mismo tiempo está rellenado ojearDatos (" + ojearDatos +
                            ") o ojearExcluir (" + ojearExcluir + ").");
        return false;
    }
    ojearDatos = ojearTabla.substr(colon + 1);
    ojearTabla.erase(colon);
    // With "T:D1;D2" and the primary key (A, B, C), two data fields put A and B in ojearExcluir
    // and make C the key. With the key (A, B) no column is left over, so key stays empty and
    // ojearExcluir is cleared again.
    const int dataFields = WordCount(ojearDatos, ';');
    const std::vector<std::string> primaryKey = PrimaryKey(transaction, "nombreTabla", ojearTabla, false, knownKeys);
    for (int i = 0; i < dataFields && i < static_cast<int>(primaryKey.size()); ++i)
        ojearExcluir += (ojearExcluir.empty() ? "" : ";") + CatalogName(primaryKey[static_cast<std::size_t>(i)]);
    if (static_cast<int>(primaryKey.size()) > dataFields)
        key = CatalogName(primaryKey[static_cast<std::size_t>(dataFields)]);
    else
        ojearExcluir.clear();
    return true;
}

void KeyFromSelect(const std::string& ojearSQL, std::string& key) {
    TokenList tokens;
    std::string rest;
    TokenizeStr(ojearSQL, kSelectListDelimiters, {}, tokens, rest);
    // The third token must be a comma or FROM, which proves that the first column is a single
    // plain name. "SELECT COD, NOM FROM T" gives COD, while "SELECT COD C FROM T" leaves key as it
    // was.
    if (tokens.Count() < 3 || !Utf8SameText(tokens[0], "SELECT")) return;
    if (tokens[2] != "," && !Utf8SameText(tokens[2], "FROM")) return;
    // "*" also clears a key found earlier from the table.
    key = tokens[1] == "*" ? std::string() : tokens[1];
}

// "K = value" as written in the WHERE part of the lookup's SELECT, or "".
std::string WrittenComparison(const TokenList& tokens, const std::string& sql, const std::string& column) {
    int where = 0;
    while (where < tokens.Count() && !Utf8SameText(tokens[where], "WHERE")) ++where;
    // Starts after WHERE, so a SELECT without one yields nothing. The column must stand left of
    // the "=", and the value is the single token that follows.
    for (int i = where + 1; i + 2 < tokens.Count(); ++i)
        if (Utf8SameText(tokens[i], column) && tokens[i + 1] == "=")
            return GetOriginalString(tokens, sql, i, i + 3, true);
    return {};
}

}  // namespace

void PrimerCampoSel(FbTransaction& transaction, std::string& ojearTabla, std::string& ojearSQL,
                    std::string& ojearDatos, std::string& ojearExcluir, std::string& key,
                    const KnownPrimaryKeys* knownKeys) {
    key.clear();
    try {
        // On conflicting settings the SELECT is not consulted either, and key stays empty.
        if (!ojearTabla.empty() && !KeyFromTable(transaction, ojearTabla, ojearDatos, ojearExcluir, key, knownKeys))
            return;
        if (!ojearSQL.empty()) KeyFromSelect(ojearSQL, key);
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("Excepción en PrimerCampoSel: ") + error.what());
    }
}

void CrearOjearDescSql(FbTransaction& transaction, const std::string& tableName, const std::string& fieldName,
                       const std::string& ojearTabla, const std::string& ojearSQL, std::string descField,
                       std::string& sql) {
    sql.clear();
    StartedHere started(transaction);
    if (!transaction.Active()) return;
    std::string condition;
    std::string lookupTable;
    if (!ojearTabla.empty() || !ojearSQL.empty()) {
        std::string keyColumn;
        // "NOM|COD" describes with NOM and compares COD instead of the last key column.
        const std::size_t bar = descField.find('|');
        if (bar != std::string::npos) {
            keyColumn = descField.substr(bar + 1);
            descField.erase(bar);
        }
        TokenList tokens;
        std::string rest;
        TokenizeStr(ojearSQL, kConditionDelimiters, {}, tokens, rest);
        // Read in reverse so that key[0] is the last key column, the one the field is compared
        // with.
        const std::vector<std::string> key = PrimaryKey(transaction, "nomTabla", ojearTabla, true);
        for (std::size_t i = 0; i < key.size(); ++i) {
            if (i == 0) {
                condition = (keyColumn.empty() ? CatalogName(key[0]) : SettingName(keyColumn)) + " = :" +
                            SettingName(fieldName);
                continue;
            }
            const std::string written = WrittenComparison(tokens, ojearSQL, key[i]);
            // Stops at the first key column without a written comparison; the condition keeps what
            // it has so far.
            if (written.empty()) break;
            condition += " and " + written;
        }
        if (!ojearTabla.empty()) lookupTable = SettingName(ojearTabla);
    } else {
        FbStatement& statement = KeptOn(transaction, kForeignKeySql);
        FbCursorCloser closer(statement);
        statement.ParamByName("nomTabla").SetAsString(NormalizeIdentifier(tableName));
        statement.ParamByName("nomCampo").SetAsString(NormalizeIdentifier(fieldName));
        // One row per column of the foreign key, so a composite key gives several comparisons,
        // each with a parameter named after the table's own column.
        for (statement.ExecQuery(); !statement.Eof(); statement.Next()) {
            if (!condition.empty()) condition += " and ";
            const std::string referenced = CatalogName(statement.Fields(2).AsString());
            condition += referenced + " = :" + CatalogName(statement.Fields(0).AsString());
            lookupTable = CatalogName(statement.Fields(1).AsString());
        }
    }
    // For table T with key (A, B), field F, description NOM and an ojearSQL containing "where A =
    // 1", the result is "select max(NOM) from T where B = :F and A = 1". The max() makes the
    // statement return exactly one row, null when nothing matches. Without ojearTabla the settings
    // branch leaves lookupTable empty, and so sql too.
    if (!condition.empty() && !lookupTable.empty())
        sql = "select max(" + descField + ") from " + lookupTable + " where " + condition;
}

}  // namespace zor
