/*
 * Each routine checks the lengths of the key and value name, then hands a stored-procedure text
 * and two callbacks to RunRegistryStatement, which settles the transaction around
 * RunOnTransaction. There the statement is prepared, given the address parameters common to the
 * three texts, and passed to fill before the run and to read after it. RegSetValor uses fill to
 * route a variant to one typed parameter, RegGetValor uses read to pick a typed column that is not
 * NULL, and RegDelValor needs neither. Nothing is kept in memory between calls.
 */
#include "database/zorregistry.h"

#include <optional>

#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

constexpr std::size_t kMaxKeyLength = 254;
constexpr std::size_t kMaxValueNameLength = 60;

// The names after the colons must match the ParamByName calls: the first five are set in
// RunOnTransaction for all three texts, the val ones in RegSetValor.
constexpr const char* kSetSql =
    "execute procedure Z_REG_SET_VALOR :claveRoot, :usuario, :estacion, :clave, :nombreValor, "
    ":valInteger, "
    ":valDouble, :valTimestamp, :valString, :valBlob ";
// Selected from rather than executed, so that a missing entry can show as an empty result, which
// RegGetValor tests with Eof.
constexpr const char* kGetSql =
    "select * from Z_REG_GET_VALOR (:claveRoot, :usuario, :estacion, :clave, :nombreValor) ";
constexpr const char* kDeleteSql =
    "execute procedure Z_REG_DEL_VALOR :claveRoot, :usuario, :estacion, :clave, :nombreValor ";

// Only the two scope bits count and the rest are masked off, so a scope of 4 gives the shared root
// just as 0 does.
std::string RootText(int scope) {
    switch (scope & (kRegCurrentUser | kRegLocalMachine)) {
        case kRegCurrentUser:
            return "HDBKEY_CUR_USER";
        case kRegLocalMachine:
            return "HDBKEY_LOCAL_MACH";
        case kRegCurrentUser | kRegLocalMachine:
            return "HDBKEY_CUR_USER_Y_HDBKEY_LOCAL_MACH";
        default:
            return "HDBKEY_ROOT";
    }
}

// The limits are inclusive and count characters, not bytes: a value name of 60 "ñ" takes 120 bytes
// in UTF-8 and still passes.
void CheckLengths(const std::string& key, const std::string& valueName) {
    if (Utf8Length(key) > kMaxKeyLength || Utf8Length(valueName) > kMaxValueNameLength)
        throw Exception("El parámetro es demasiado largo.");
}

// The value parameter a variant goes to; nullopt for a type not stored.
std::optional<const char*> ValueParameter(const Variant& value) {
    // RegSetValor uses the returned name twice, to find the parameter and to choose its setter. A
    // type added here needs a fitting branch there, or it ends in SetAsDouble.
    switch (value.Type()) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varBoolean:
            return "valInteger";
        case varSingle:
        case varDouble:
        case varCurrency:
            return "valDouble";
        case varDate:
            return "valTimestamp";
        case varString:
        case varOleStr:
        case varStrArg:
            return "valString";
        default:
            return std::nullopt;
    }
}

// Fills, runs and reads one registry statement on an active transaction.
template <class Fill, class Read>
void RunOnTransaction(FbTransaction& transaction, const char* sql, int scope,
                      const std::string& key, const std::string& valueName, Fill fill,
                      Read read) {
    FbStatement query(transaction.DefaultDatabase(), &transaction);
    query.SetSQL(sql);
    query.Prepare();
    query.ParamByName("claveRoot").SetAsString(RootText(scope));
    // A set bit sends a text and a clear bit sends NULL, so the procedure can tell which parts of
    // the address apply. Scope 1 gives usuario a text and estacion NULL.
    if (scope & kRegCurrentUser)
        query.ParamByName("usuario").SetAsString("");
    else
        query.ParamByName("usuario").Clear();
    if (scope & kRegLocalMachine)
        query.ParamByName("estacion").SetAsString("");
    else
        query.ParamByName("estacion").Clear();
    query.ParamByName("clave").SetAsString(key);
    query.ParamByName("nombreValor").SetAsString(valueName);
    fill(query);
    query.ExecQuery();
    // The row has to be read before Close ends the result.
    read(query);
    query.Close();
}

// Runs one registry statement on the caller's transaction: the query is
// prepared with the address, filled by the caller, run, read, and the
// transaction ended as the contract says.
template <class Fill, class Read>
void RunRegistryStatement(FbTransaction& transaction, const char* sql, int scope,
                          const std::string& key, const std::string& valueName, Fill fill,
                          Read read) {
    // Must be noted before StartTransaction, since afterwards a transaction started here looks the
    // same as the caller's.
    const bool wasActive = transaction.Active();
    if (!wasActive) transaction.StartTransaction();
    try {
        RunOnTransaction(transaction, sql, scope, key, valueName, fill, read);
    } catch (...) {
        // A transaction started here ends here, also when the call fails.
        if (!wasActive) transaction.Rollback();
        // On a transaction that was already active nothing is undone here: the caller gets the
        // error and decides about its earlier work.
        throw;
    }
    // Retaining keeps the caller's transaction open, but it also makes permanent whatever the
    // caller did in it before this call.
    if (wasActive)
        transaction.CommitRetaining();
    else
        transaction.Commit();
}

}  // namespace

void RegSetValor(int scope, const std::string& key, const std::string& valueName,
                 const Variant& value, FbTransaction& transaction) {
    CheckLengths(key, valueName);
    // Settled before any transaction is touched, so a refused type leaves an active one
    // uncommitted.
    const std::optional<const char*> target = ValueParameter(value);
    if (!target) throw Exception("Error de conversión.");
    RunRegistryStatement(
        transaction, kSetSql, scope, key, valueName,
        [&](FbStatement& query) {
            // All five go to NULL first and one is then filled, so valBlob stays NULL and
            // RegGetValor later finds a single column to take.
            for (const char* name :
                 {"valInteger", "valDouble", "valTimestamp", "valString", "valBlob"})
                query.ParamByName(name).Clear();
            // The target is compared as a string_view because == on two char pointers would
            // compare addresses. A boolean goes to valInteger and SetAsInteger, a currency of 12.5
            // to valDouble and SetAsDouble.
            FbParam param = query.ParamByName(*target);
            if (value.Type() == varDate)
                param.SetAsDateTime(value.AsDateTime());
            else if (value.IsText())
                param.SetAsString(value.AsString());
            else if (*target == std::string_view("valInteger"))
                param.SetAsInteger(value.AsInteger());
            else
                param.SetAsDouble(value.AsDouble());
        },
        [](FbStatement&) {});
}

// The variant's original type is not kept: a stored boolean comes back as an integer and a
// currency as a double.
bool RegGetValor(int scope, const std::string& key, const std::string& valueName, Variant& value,
                 FbTransaction& transaction) {
    CheckLengths(key, valueName);
    bool found = false;
    RunRegistryStatement(
        transaction, kGetSql, scope, key, valueName, [](FbStatement&) {},
        [&](FbStatement& query) {
            if (query.Eof()) return;
            // Set before the columns are looked at, so an entry with only NULLs still answers
            // true.
            found = true;
            // The first column that is not NULL wins, in this order. The blob error leaves through
            // RunRegistryStatement, which rolls back a transaction it started itself.
            if (!query.FieldByName("S_VAL_INTEGER").IsNull())
                value = Variant(query.FieldByName("S_VAL_INTEGER").AsInteger());
            else if (!query.FieldByName("S_VAL_DOUBLE").IsNull())
                value = Variant(query.FieldByName("S_VAL_DOUBLE").AsDouble());
            else if (!query.FieldByName("S_VAL_TIMESTAMP").IsNull())
                value = Variant::FromDateTime(query.FieldByName("S_VAL_TIMESTAMP").AsDateTime());
            else if (!query.FieldByName("S_VAL_STRING").IsNull())
                value = Variant(query.FieldByName("S_VAL_STRING").AsString());
            else if (!query.FieldByName("S_VAL_BLOB").IsNull())
                throw Exception("Blob de momento no funciona.");
        });
    return found;
}

// Does not report whether the entry existed.
void RegDelValor(int scope, const std::string& key, const std::string& valueName,
                 FbTransaction& transaction) {
    CheckLengths(key, valueName);
    RunRegistryStatement(
        transaction, kDeleteSql, scope, key, valueName, [](FbStatement&) {}, [](FbStatement&) {});
}

}  // namespace zor
