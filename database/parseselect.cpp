#include "database/parseselect.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "database/fbselectmetadata.h"
#include "database/registradepuracion.h"
#include "database/zordatasetutils.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

const char* const kNoTransaction =
    "ParseSelect: La transacción de aIBCustomDataset no está asignada o no está abierta";
const char* const kMissingEntry = "ParseSelect: Falta la entrada correspondiente para el campo ";
const char* const kDebugMessage = "EXCEPCION ParseSelect mensaje";
const char* const kDebugSql = "EXCEPCION ParseSelect sql (";
// The debug note's length in the database.
constexpr std::size_t kDebugPiece = 255;

bool IsSelect(const std::string& sql) {
    std::string start(Trim(std::string_view(sql).substr(0, 6)));
    std::transform(start.begin(), start.end(), start.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return start == "SELECT";
}

bool TransactionActive(ParseSelectSubject& dataSet, FbTransaction*& transaction) {
    try {
        transaction = dataSet.Transaction();
        return transaction != nullptr && transaction->Active();
    } catch (...) {
        transaction = nullptr;
        return false;
    }
}

// Gives each result column its dataset field name: the alias when the
// column has one, else its name; NAME1, NAME2... when earlier columns took
// it. Names only accumulate, so the search for a base's free counter goes on
// from where it last stopped.
class FieldNamer {
public:
    std::string Next(const TZorvoFieldDesc& field) {
        const std::string& base = !field.AliasName.empty() ? field.AliasName : field.ColumnName;
        std::string name = base;
        if (taken.count(name) != 0) {
            int& counter = nextCounter[base];
            do name = base + std::to_string(++counter);
            while (taken.count(name) != 0);
        }
        taken.insert(name);
        return name;
    }

private:
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> nextCounter;
};

// text is name between double quotes.
bool IsQuoted(std::string_view text, std::string_view name) {
    return text.size() == name.size() + 2 && text.front() == '"' && text.back() == '"' &&
           text.substr(1, name.size()) == name;
}

bool MatchesField(const TZorvoFieldDesc& entry, const std::string& fieldName) {
    return fieldName.compare(0, entry.ColumnName.size(), entry.ColumnName) == 0 ||
           IsQuoted(entry.ColumnName, fieldName) || entry.AliasName == fieldName ||
           IsQuoted(entry.AliasName, fieldName);
}

// Every field of the dataset should come from some result column.
void CheckFields(ParseSelectSubject& dataSet, const TZorvoFieldList& fields,
                 const std::string& sql) {
    // Only a list ending in a named column is trusted to describe them all.
    if (fields.empty() || fields.back()->ColumnName.empty()) return;
    // The fields mostly come in the order of the result columns: each search
    // starts after the column the previous field came from.
    std::size_t start = 0;
    for (const std::string& fieldName : dataSet.FieldNames()) {
        bool found = false;
        for (std::size_t step = 0; step < fields.size() && !found; ++step) {
            const std::size_t index = (start + step) % fields.size();
            const TZorvoFieldDesc& entry = *fields[index];
            if (entry.ColumnName.empty() || !MatchesField(entry, fieldName)) continue;
            found = true;
            start = index + 1;
        }
        if (!found) Trace(tlError, kMissingEntry + fieldName + " en el sql '" + sql + "'");
    }
}

void TraceLists(const TZorvoFieldList& fields, const TZorvoTableList& tables,
                const TZorvoFieldList* params) {
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const TZorvoFieldDesc& field = *fields[index];
        ZTRACE(tlTrace, "Campo " + std::to_string(index) + ": " + field.TableAlias + "(" +
                           field.TableName + ")." + field.ColumnName + " as " + field.AliasName);
    }
    for (std::size_t index = 0; index < tables.size(); ++index)
        ZTRACE(tlTrace, "Tabla " + std::to_string(index) + ": " + tables[index]->TableAlias + "(" +
                           tables[index]->TableName + ")");
    if (params == nullptr) return;
    for (std::size_t index = 0; index < params->size(); ++index) {
        const TZorvoFieldDesc& param = *(*params)[index];
        ZTRACE(tlTrace, "Parametro " + std::to_string(index) + ": " + param.ColumnName +
                           " para proc. " + param.TableAlias + "(" + param.TableName + ").");
    }
}

// The message, then the statement in pieces the note column can hold, each
// with the byte position (from 1) where it starts. The notes go through a
// short read-write transaction of their own: the dataset's is often
// read-only, and the procedure's autonomous transaction inherits that, so
// the notes would be refused. Failures to record are not the caller's
// concern.
void RecordFailure(const std::string& message, const std::string& sql,
                   FbTransaction* transaction) noexcept {
    if (transaction == nullptr || transaction->DefaultDatabase() == nullptr) return;
    try {
        FbTransaction notes;
        notes.SetDefaultDatabase(transaction->DefaultDatabase());
        for (const char* param : {"write", "read_committed", "rec_version", "nowait"})
            notes.Params().Add(param);
        RegistraDepuracion(kDebugMessage, Utf8Truncate(message, kDebugPiece), &notes);
        for (std::size_t start = 0; start < sql.size();) {
            const std::string_view piece =
                Utf8Truncate(std::string_view(sql).substr(start), kDebugPiece);
            RegistraDepuracion(kDebugSql + std::to_string(start + 1) + ")", piece, &notes);
            start += piece.size();
        }
    } catch (...) {
    }
}

}  // namespace

std::string FbStatementSubject::SelectSQL() {
    return statement.SQL();
}

FbTransaction* FbStatementSubject::Transaction() {
    return statement.Transaction();
}

std::vector<std::string> FbStatementSubject::FieldNames() {
    // An unprepared statement has no columns yet.
    std::vector<std::string> names;
    if (!statement.Prepared()) return names;
    for (int index = 0; index < statement.FieldCount(); ++index)
        names.push_back(statement.Fields(index).Name());
    return names;
}

// As the dataset utilities read it: a table has no select of its own.
std::string FbDataSetSubject::SelectSQL() {
    return GetSelectSQL(dataSet);
}

FbTransaction* FbDataSetSubject::Transaction() {
    return dataSet.Transaction();
}

std::vector<std::string> FbDataSetSubject::FieldNames() {
    std::vector<std::string> names;
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        const Field& field = dataSet.Fields(index);
        if (field.Kind != FieldKind::Calculated) names.push_back(field.FieldName());
    }
    return names;
}

bool ParseSelect(ParseSelectSubject* dataSet, TZorvoFieldList* selectedFields,
                 TZorvoTableList* selectedTables, TZorvoFieldList* procParams) {
    if (selectedFields == nullptr || selectedTables == nullptr) return false;
    selectedFields->clear();
    selectedTables->clear();
    if (procParams != nullptr) procParams->clear();
    if (dataSet == nullptr) return false;

    // Declared before the session: the tree, freed with the session, refers
    // to it.
    std::unique_ptr<FbSelectMetadata> metadata;
    SelectParserSession session;
    std::string sql;
    try {
        sql = dataSet->SelectSQL();
    } catch (...) {
        // Nothing to analyse, and no failure leaves the lock.
        return false;
    }
    if (!IsSelect(sql)) return false;
    ZTRACE(tlTrace, "ParseSelect(" + sql + ")");
    FbTransaction* transaction = nullptr;
    try {
        if (!TransactionActive(*dataSet, transaction)) throw Exception(kNoTransaction);
        MetadataSource* source = dataSet->Metadata();
        if (source == nullptr) {
            metadata = std::make_unique<FbSelectMetadata>(transaction);
            source = metadata.get();
        }
        TSelectParserUserData context(*source);
        TSelectExpr& root = session.Parse(context, sql);
        FieldNamer namer;
        for (int index = 0; index < root.SelectedFieldCount(); ++index) {
            auto field = std::make_unique<TZorvoFieldDesc>(*root.GetSelectedField(index));
            field->FieldName = namer.Next(*field);
            selectedFields->push_back(std::move(field));
        }
        for (int index = 0; index < root.SelectedTableCount(); ++index)
            selectedTables->push_back(
                std::make_unique<TZorvoTableDesc>(*root.GetSelectedTable(index)));
        if (procParams != nullptr) {
            for (int index = 0; index < root.ProcParamCount(); ++index)
                procParams->push_back(std::make_unique<TZorvoFieldDesc>(*root.GetProcParam(index)));
        }
        CheckFields(*dataSet, *selectedFields, sql);
        ZTRACE(tlTrace, "SelectParser success: " + sql);
        return true;
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const Exception*>(&error);
        const std::string message = own != nullptr ? own->Message() : std::string(error.what());
        Trace(tlError, message);
        Trace(tlInfo, sql);
        TraceLists(*selectedFields, *selectedTables, procParams);
        selectedFields->clear();
        selectedTables->clear();
        if (procParams != nullptr) procParams->clear();
        if (transaction != nullptr && transaction->Active())
            RecordFailure(message, sql, transaction);
        return false;
    }
}

}  // namespace zor
