/*
 * Turns an SQL text, or a bare table or procedure name, into a dataset stored in the caller's
 * owner list. The text is first completed to a full statement with the help of the database
 * metadata; then a trial dataset is prepared to learn the statement type and the tables it reads.
 * That decides between a plain query and an editable dataset, whose modification statements come
 * from the caller or are generated from the metadata. The work runs inside one transaction scope,
 * entered before the metadata is read and left after the local working objects are gone.
 */
#include "database/zorcreardatasetdesql.h"

#include <array>
#include <string_view>

#include "database/zordatasetutils.h"
#include "database/zordbdic.h"
#include "database/zordicapply.h"
#include "database/zoribdataset.h"
#include "database/zoribfbtable.h"
#include "database/zoribquery.h"
#include "database/zorprocedures.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/stringlist.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {
namespace {

std::string Trim(std::string_view text) {
    // The cast keeps bytes above 127, as in UTF-8 letters, from comparing as negative where char
    // is signed and being cut off. Control characters count as blank, so a text of nothing but
    // line breaks comes back empty and is refused by CrearDatasetDeSQL.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Commits, when the work ends, a transaction that the routine started.
class StartedHere {
public:
    explicit StartedHere(FbTransaction& transaction) : transaction_(transaction) {
        // A transaction that the caller already had active stays open: started_ remains false and
        // the destructor leaves it alone.
        if (!transaction_.Active()) {
            transaction_.StartTransaction();
            started_ = true;
        }
    }
    ~StartedHere() {
        if (!started_ || !transaction_.Active())
            return;
        // An exception leaving a destructor would end the program, so a failed commit is logged
        // and goes no further.
        try {
            transaction_.Commit();
        } catch (const std::exception& error) {
            LogException(error);
        }
    }
    StartedHere(const StartedHere&) = delete;
    StartedHere& operator=(const StartedHere&) = delete;

private:
    FbTransaction& transaction_;
    bool started_ = false;
};

// The comparison is exact, so the word must come in upper case. A word outside the list is looked
// up as a table or procedure name.
bool IsStatementWord(const std::string& word) {
    static constexpr std::array<std::string_view, 6> kWords = {"WITH", "SELECT", "EXECUTE",
                                                               "UPDATE", "INSERT", "DELETE"};
    for (std::string_view known : kWords)
        if (word == known)
            return true;
    return false;
}

std::unique_ptr<TIBFBTable> ReadMetadata(FbDatabase* database, const std::string& name) {
    auto metadata = std::make_unique<TIBFBTable>(database, name);
    if (metadata->Kind() == kIBFBNotFound)
        return nullptr;
    return metadata;
}

// Counts up from 1 until no owned dataset has the name: with DSetCLIENTES1 and DSetCLIENTES2
// present, CLIENTES gives DSetCLIENTES3. A freed number is used again, and an empty table name
// gives DSet1.
std::string FreeName(const TDataSetOwner& owner, const std::string& tableName) {
    for (int n = 1;; ++n) {
        std::string name = "DSet" + tableName + std::to_string(n);
        if (FindOwnedDataSet(owner, name) == nullptr)
            return name;
    }
}

FbDataSet* GiveToOwner(TDataSetOwner& owner, std::unique_ptr<FbDataSet> dataSet, const std::string& name,
                       const std::string& tableName) {
    dataSet->Name = name.empty() ? FreeName(owner, tableName) : name;
    owner.push_back(std::move(dataSet));
    // The pointer stays valid while the owner grows, because the vector moves the unique_ptr and
    // not the dataset itself.
    return owner.back().get();
}

FbDataSet* AddQuery(TDataSetOwner& owner, FbTransaction& transaction, const std::string& sql,
                    const std::string& name, const std::string& tableName) {
    auto query = std::make_unique<TZorIBQuery>();
    query->SetDatabase(transaction.DefaultDatabase());
    query->SetTransaction(&transaction);
    query->SetSQL(sql);
    return GiveToOwner(owner, std::move(query), name, tableName);
}

}  // namespace

FbDataSet* FindOwnedDataSet(const TDataSetOwner& owner, const std::string& name) {
    for (const auto& dataSet : owner)
        if (Utf8CompareText(dataSet->Name, name) == 0)
            return dataSet.get();
    return nullptr;
}

FbDataSet* CrearDatasetDeSQL(TDataSetOwner& owner, FbTransaction* transaction, std::string sql,
                             int options, const TCrearDatasetSQL& statements) {
    sql = Trim(sql);
    if (sql.empty() || transaction == nullptr || transaction->DefaultDatabase() == nullptr)
        throw Exception("CrearDatasetDeSQL error interno: error en los parámetros.");
    FbDatabase* database = transaction->DefaultDatabase();
    StartedHere started(*transaction);

    const std::size_t wordEnd = sql.find_first_of(" \t\r\n");
    // Without a blank in the text wordEnd is npos, and the name is the whole text.
    const std::string name = sql.substr(0, wordEnd);
    std::unique_ptr<TIBFBTable> metadata;
    if (!IsStatementWord(Utf8UpperCase(name))) {
        metadata = ReadMetadata(database, name);
        if (metadata && metadata->Kind() == kIBFBTable) {
            // The whole text is kept after the prefix, so "CLIENTES where ID = 1" becomes "select
            // * from CLIENTES where ID = 1".
            sql = "select * from " + sql;
        } else if (metadata && metadata->Kind() == kIBFBProcedure) {
            // Clearing the options sends a procedure to the query branch below, whatever the
            // caller asked for.
            options = 0;
            // A bare name takes the call text from the metadata. A name followed by more text
            // keeps that text and gets the prefix that suits a selectable or an executable
            // procedure.
            if (wordEnd == std::string::npos)
                sql = metadata->GetProcSQL();
            else
                sql = (metadata->Selectable() ? "select * from " : "execute procedure ") + sql;
        }
    }
    if (options == 0)
        return AddQuery(owner, *transaction, sql, statements.Name, metadata ? metadata->Name() : std::string());

    auto dataSet = std::make_unique<TZorIBDataSet>();
    dataSet->SetDatabase(database);
    dataSet->SetTransaction(transaction);
    dataSet->SetSelectSQL(sql);
    // Preparing yields the statement type, and the dictionary the selected tables. If the result
    // cannot be edited, this dataset is dropped and a query takes its place.
    dataSet->Prepare();
    LeeDicInterno(*dataSet, false);
    const std::string tableName = GetTableName(*dataSet);
    TDicInterno* dic = dataSet->Dic();
    if (dataSet->SelectStatement().StatementType() != FbStatementType::Select ||
        (dic != nullptr && dic->SelectedTableCount() > 1) ||
        (!tableName.empty() && ProcedureExists(database, tableName)))
        return AddQuery(owner, *transaction, sql, statements.Name, tableName);
    dataSet->Unprepare();

    // Metadata found through a leading table name is reused; a text that began as a SELECT gets it
    // here from the table it reads.
    if (!metadata && !tableName.empty())
        metadata = ReadMetadata(database, tableName);
    if (!metadata) {
        // The refresh statement is required whatever the options say, the other three only when
        // their option is set. A statement given for an option that is not set is ignored below.
        const bool missing = ((options & kCrearInsert) && statements.InsertSQL.empty()) ||
                             ((options & kCrearUpdate) && statements.UpdateSQL.empty()) ||
                             ((options & kCrearDelete) && statements.DeleteSQL.empty()) ||
                             statements.RefreshSQL.empty();
        if (missing)
            throw Exception("CrearDatasetDeSQL(" + sql +
                            "): no se puede averiguar el nombre de la tabla de modificación.");
        dataSet->InsertSQL = (options & kCrearInsert) ? statements.InsertSQL : std::string();
        dataSet->ModifySQL = (options & kCrearUpdate) ? statements.UpdateSQL : std::string();
        dataSet->DeleteSQL = (options & kCrearDelete) ? statements.DeleteSQL : std::string();
        dataSet->RefreshSQL = statements.RefreshSQL;
    } else {
        StringList selected;
        if (dic != nullptr)
            for (int i = 0; i < dic->SelectedFieldCount(); ++i)
                selected.Add(dic->GetSelectedField(i).FieldName);
        // Null means no restriction to selected columns, as the check of the defaults below also
        // reads it.
        const StringList* fields = selected.Count() > 0 ? &selected : nullptr;
        const auto given = [](const std::string& text, auto generate) {
            return text.empty() ? generate() : text;
        };
        if ((options & kCrearInsert) && statements.InsertSQL.empty()) {
            // The insert writes what the modify writes: a record posted once
            // keeps every value typed into it, and the columns with a default
            // take it on the new record instead.
            dataSet->InsertSQL = metadata->GetInsertRowSQL(fields);
            for (int i = 0; i < metadata->GetFieldCount(); ++i) {
                const TIBFBField& field = metadata->GetField(i);
                const std::string expression = field.DefaultExpression();
                // Computed columns, primary key columns and columns outside the selection get no
                // default entry. The others are stored as name=expression.
                if (!expression.empty() && !field.IsComputed() &&
                    metadata->PKFields().IndexOf(field.Name) < 0 &&
                    (fields == nullptr || fields->IndexOf(field.Name) >= 0))
                    dataSet->ServerDefaults.Add(field.Name + "=" + expression);
            }
        } else if (options & kCrearInsert) {
            dataSet->InsertSQL = statements.InsertSQL;
        }
        if (options & kCrearUpdate)
            dataSet->ModifySQL = given(statements.UpdateSQL, [&] { return metadata->GetUpdateSQL(fields); });
        if (options & kCrearDelete)
            dataSet->DeleteSQL = given(statements.DeleteSQL, [&] { return metadata->GetDeleteSQL(); });
        dataSet->RefreshSQL = given(statements.RefreshSQL, [&] { return metadata->GetRefreshSQL(fields); });
    }

    return GiveToOwner(owner, std::move(dataSet), statements.Name, tableName);
}

}  // namespace zor
