/*
 * Reads object names, connected users, size and the forced-writes mode of a database, and switches
 * that mode. The list functions go through ForEachRow, which runs one SQL text on a
 * DefaultTransactionQuery and hands the rows to a lambda. The functions for users and size use an
 * OwnTransactionQuery, probe first for the monitoring table and fall back on the database object's
 * own information. GetForcedWrites works on the caller's transaction, while SetForcedWrites
 * attaches directly through the Firebird client interface, with CheckStatusVector turning its
 * errors into exceptions.
 */
#include "database/zormetadatalists.h"

#include <firebird/Interface.h>

#include <memory>

#include "database/zordbcomponents.h"
#include "database/zordbidentifiers.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbidentifiers.h"
#include "platform/firebird/fbparamblocks.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

constexpr const char* kWrongParameter = "WRONG_PARAMETER";

constexpr const char* kTriggersSql =
    "select RDB$TRIGGER_NAME, RDB$RELATION_NAME from RDB$TRIGGERS where UPPER(RDB$TRIGGER_NAME) "
    "not like "
    "'CHECK_%' and UPPER(RDB$TRIGGER_NAME) not like 'RDB$%' and UPPER(RDB$TRIGGER_NAME) not like "
    "'IBE$%' "
    "and (RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0) order by RDB$TRIGGER_NAME ";
// RDB$VIEW_BLR is null for a table and set for a view; WithViews fills the %s, blanks included.
// The name is the third column, which GetTableList reads as column 2, so both relation queries
// must keep this column order.
constexpr const char* kSystemRelationsSql =
    "select RDB$RELATION_ID   as recno, ''                     as schema_name, RDB$RELATION_NAME   "
    "     as "
    "table_name, 0                        as table_type from RDB$RELATIONS where (RDB$SYSTEM_FLAG "
    "> 0) and "
    "(RDB$VIEW_BLR is%snull) order by RDB$RELATION_NAME";
constexpr const char* kUserRelationsSql =
    "select RDB$RELATION_ID   as recno, ''                     as schema_name, RDB$RELATION_NAME   "
    "     as "
    "table_name, 0                        as table_type from RDB$RELATIONS where (RDB$SYSTEM_FLAG "
    "= 0 or "
    "RDB$SYSTEM_FLAG is null) and (RDB$VIEW_BLR is%snull) order by RDB$RELATION_NAME";
constexpr const char* kProceduresSql =
    "select RDB$PROCEDURE_ID         as recno, ''                     as schema_name, "
    "RDB$PROCEDURE_NAME       "
    "as proc_name, 0                        as proc_type, RDB$PROCEDURE_INPUTS     as in_params, "
    "RDB$PROCEDURE_OUTPUTS    as out_params from RDB$PROCEDURES where (RDB$SYSTEM_FLAG = 0 or "
    "RDB$SYSTEM_FLAG "
    "is null)";
// The outer join leaves b's columns null when no constraint uses the index, and the null test then
// keeps just those rows.
constexpr const char* kIndexesSql =
    "select distinct a.RDB$INDEX_NAME as index_name from RDB$INDICES a left join "
    "RDB$RELATION_CONSTRAINTS b on "
    "a.RDB$INDEX_NAME = b.RDB$INDEX_NAME where (a.RDB$SYSTEM_FLAG = 0 or a.RDB$SYSTEM_FLAG is "
    "null) and "
    "b.RDB$CONSTRAINT_NAME is null order by a.RDB$INDEX_NAME ";
constexpr const char* kConstraintsSql =
    "select a.RDB$RELATION_NAME as table_name, a.RDB$CONSTRAINT_NAME as constraint_name from "
    "RDB$RELATION_CONSTRAINTS a where (a.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' or "
    "a.RDB$CONSTRAINT_TYPE = "
    "'FOREIGN KEY') order by a.RDB$RELATION_NAME, a.RDB$CONSTRAINT_NAME ";

constexpr const char* kMonitoringTableSql =
    "select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME in ('TMP$ATTACHMENTS', "
    "'MON$ATTACHMENTS') ";
// Firebird 3 lists its own workers (cache writer, garbage collector) among
// the attachments, marked by MON$SYSTEM_FLAG; older servers lack the column.
constexpr const char* kSystemFlagColumnSql =
    "select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'MON$ATTACHMENTS' and "
    "RDB$FIELD_NAME = "
    "'MON$SYSTEM_FLAG'";
constexpr const char* kMonitoringUsersSql =
    "select MON$USER, MON$REMOTE_ADDRESS from MON$ATTACHMENTS ";
constexpr const char* kUserAttachmentsOnly = "where MON$SYSTEM_FLAG = 0 ";
constexpr const char* kInterbaseUsersSql =
    "select TMP$USER, TMP$USER_IP_ADDR from TMP$ATTACHMENTS where TMP$USER <> 'COLLECTOR' ";
constexpr const char* kMonitoringDatabaseSql =
    "select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME in ('MON$DATABASE') ";
constexpr const char* kDatabaseSizeSql = "select MON$PAGE_SIZE, MON$PAGES from MON$DATABASE ";
constexpr const char* kForcedWritesSql = "select MON$FORCED_WRITES from MON$DATABASE ";


// Catalogue names come from fixed-width CHAR columns padded with blanks. Only blanks are cut; text
// of blanks alone gives an empty string.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text must contain "%s": without it find returns npos and replace throws. With views true,
// "is%snull" becomes "is not null", otherwise "is null".
std::string WithViews(const char* sql, bool views) {
    std::string text = sql;
    text.replace(text.find("%s"), 2, views ? " not " : " ");
    return text;
}

// A query on the database's default transaction, started when needed and
// committed again when started here; the components made here are freed.
class DefaultTransactionQuery {
public:
    explicit DefaultTransactionQuery(FbDatabase* database) {
        transaction_ = database->DefaultTransaction();
        // Noted before the call, which fills in a null transaction_; afterwards a borrowed
        // transaction and one made here could not be told apart.
        madeTransaction_ = transaction_ == nullptr;
        FbDatabase* db = database;
        try {
            wasActive_ = CreateDBComponents("", "", "", "", db, transaction_, query_, true, false,
                                            false, "");
        } catch (...) {
            // A constructor that throws gets no destructor call, so the transaction made here must
            // be freed at this point.
            if (madeTransaction_) CloseAndFree(transaction_);
            throw;
        }
    }
    // The query goes before the transaction it runs on. The commit happens only if the transaction
    // was idle at the start, so a caller's open work is not ended. A failed commit is traced
    // because an exception leaving a destructor would end the program.
    ~DefaultTransactionQuery() {
        CloseAndFree(query_);
        if (!wasActive_ && transaction_ && transaction_->Active()) {
            try {
                transaction_->Commit();
            } catch (const std::exception& error) {
                ZTRACE(tlError, std::string("Metadata list: commit failed: ") + error.what());
            }
        }
        if (madeTransaction_) CloseAndFree(transaction_);
    }
    DefaultTransactionQuery(const DefaultTransactionQuery&) = delete;
    DefaultTransactionQuery& operator=(const DefaultTransactionQuery&) = delete;

    FbStatement& Query() { return *query_; }

private:
    FbTransaction* transaction_ = nullptr;
    FbStatement* query_ = nullptr;
    bool madeTransaction_ = false;
    bool wasActive_ = false;
};

// A query with a read-only transaction of its own, for the monitoring
// tables.
class OwnTransactionQuery {
public:
    // A transaction begun here gives current figures: Firebird takes the monitoring snapshot at
    // the first read in a transaction and keeps it until that transaction ends.
    explicit OwnTransactionQuery(FbDatabase* database) {
        transaction_.Params() = TransactionParams(false, false);
        transaction_.SetDefaultDatabase(database);
        transaction_.StartTransaction();
        query_.SetDatabase(database);
        query_.SetTransaction(&transaction_);
    }
    // One statement serves every call, so the returned reference shows the latest query only:
    // values from an earlier Run must be copied out before the next.
    FbStatement& Run(const std::string& sql) {
        query_.Close();
        query_.SetSQL(sql);
        query_.ExecQuery();
        return query_;
    }
    void Commit() {
        query_.Close();
        transaction_.Commit();
    }

private:
    FbTransaction transaction_;  // declared first: the query goes first
    FbStatement query_;
};

void CheckArguments(FbDatabase* database, StringList* list) {
    if (!database || !list) throw Exception(kWrongParameter);
}

// Runs the statement and hands each row to addRow.
template <class AddRow>
void ForEachRow(FbDatabase* database, const std::string& sql, AddRow addRow) {
    // This object outlives the loop, so its destructor ends the transaction both after the last
    // row and when addRow throws.
    DefaultTransactionQuery query(database);
    FbStatement& statement = query.Query();
    statement.SetSQL(sql);
    for (statement.ExecQuery(); !statement.Eof(); statement.Next()) addRow(statement);
    statement.Close();
}

// A name as the catalogue stores it, written as SQL needs it.
std::string Name(FbStatement& statement, int column) {
    // Trimmed first, or the padding would become part of a quoted name.
    return QuoteStoredIdentifier(Trim(statement.Fields(column).AsString()));
}

std::string CommaText(const StringList& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + list[i];
    return text;
}

}  // namespace

void GetTriggerList(FbDatabase* database, StringList* list, StringList* triggerTables) {
    CheckArguments(database, list);
    list->Clear();
    if (triggerTables) {
        triggerTables->Clear();
        triggerTables->SetSorted(true);
        triggerTables->SetDuplicates(Duplicates::Ignore);
    }
    ForEachRow(database, kTriggersSql, [&](FbStatement& row) {
        const std::string trigger = Name(row, 0);
        list->Add(trigger);
        if (triggerTables) triggerTables->Add(trigger + "=" + Name(row, 1));
    });
}

void GetTableList(FbDatabase* database, StringList* list, bool systemObjects, bool views) {
    CheckArguments(database, list);
    list->Clear();
    ForEachRow(database, WithViews(systemObjects ? kSystemRelationsSql : kUserRelationsSql, views),
               [&](FbStatement& row) { list->Add(Name(row, 2)); });
}

void GetProcedureList(FbDatabase* database, StringList* list) {
    CheckArguments(database, list);
    list->Clear();
    ForEachRow(database, kProceduresSql, [&](FbStatement& row) { list->Add(Name(row, 2)); });
}

void GetIndexList(FbDatabase* database, StringList* list) {
    CheckArguments(database, list);
    list->Clear();
    ForEachRow(database, kIndexesSql, [&](FbStatement& row) { list->Add(Name(row, 0)); });
}

void GetConstraintList(FbDatabase* database, StringList* list) {
    CheckArguments(database, list);
    list->Clear();
    ForEachRow(database, kConstraintsSql,
               [&](FbStatement& row) { list->Add(Name(row, 0) + ":" + Name(row, 1)); });
}

int GetConnectedUsers(FbDatabase* database, StringList* userList) {
    ZTRACE(tlInfo, "Read connected users...");
    if (!userList) throw Exception("GetConnectedUsers: userList not assigned");
    if (!database) throw Exception(kWrongParameter);
    userList->Clear();
    OwnTransactionQuery query(database);
    FbStatement& tables = query.Run(kMonitoringTableSql);
    if (tables.Eof()) {
        ZTRACE(tlInfo, "  using TIBDatabaseInfo to get connected users.");
        // Neither monitoring table exists: UserNames supplies names without addresses, so the part
        // after "=" stays empty.
        for (const std::string& user : database->UserNames()) userList->Add(user + "=");
    } else {
        // Copied to a string because the next Run reuses the statement behind tables.
        const std::string table = Trim(tables.Fields(0).AsString());
        ZTRACE(tlInfo, "  using table " + table + " to get connected users.");
        std::string sql = kInterbaseUsersSql;
        if (table == "MON$ATTACHMENTS") {
            sql = kMonitoringUsersSql;
            // The column is looked up first, since naming a missing column would make the whole
            // query fail on an older server.
            if (!query.Run(kSystemFlagColumnSql).Eof()) sql += kUserAttachmentsOnly;
        }
        for (FbStatement& users = query.Run(sql); !users.Eof(); users.Next())
            userList->Add(Trim(users.Fields(0).AsString()) + "=" +
                          Trim(users.Fields(1).AsString()));
    }
    query.Commit();
    ZTRACE(tlInfo, "  users connected: " + CommaText(*userList));
    return userList->Count();
}

bool GetDatabaseSize(FbDatabase* database, int32_t& pageSize, int64_t& pages) {
    ZTRACE(tlInfo, "Read database size...");
    try {
        // Raised inside the try, so a null database ends as a traced false and not as an
        // exception, unlike in GetConnectedUsers.
        if (!database) throw Exception(kWrongParameter);
        bool read = false;
        OwnTransactionQuery query(database);
        if (query.Run(kMonitoringDatabaseSql).Eof()) {
            ZTRACE(tlInfo, "  using TIBDatabaseInfo to get database size.");
            pageSize = database->PageSize();
            pages = database->Allocation();
            read = true;
        } else if (FbStatement& size = query.Run(kDatabaseSizeSql); !size.Eof()) {
            // Reached when MON$DATABASE exists and yields a row; without a row both outputs keep
            // the caller's values and the result is false. The two figures multiply to bytes: 8192
            // by 1000 pages is 8,192,000.
            pageSize = size.Fields(0).AsInteger();
            pages = size.Fields(1).AsInt64();
            read = true;
        }
        query.Commit();
        ZTRACE(tlInfo,
               "PageSize: " + std::to_string(pageSize) + " / Pages: " + std::to_string(pages));
        return read;
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("Could not read database size: ") + error.what());
        return false;
    }
}

bool GetForcedWrites(FbTransaction* transaction) {
    ZTRACE(tlInfo, "Leer FORCED_WRITES para la base de datos...");
    if (!transaction || !transaction->DefaultDatabase())
        throw Exception("Transacción no asigndada o no tiene base de datos asignada.");
    FbDatabase* database = transaction->DefaultDatabase();
    if (!database->Connected()) throw Exception("Base de datos cerrada.");
    // An active transaction is used as it is and left open; only one started here is ended here.
    // In an active one that has already read the monitoring tables, the value comes from that
    // earlier snapshot.
    const bool startedHere = !transaction->Active();
    if (startedHere) transaction->StartTransaction();
    bool on = false;
    bool readable = false;
    try {
        FbStatement query(database, transaction);
        query.SetSQL(kForcedWritesSql);
        query.ExecQuery();
        // An absent row or a null is only recorded here and raised after the commit, so a
        // transaction started here is ended normally first.
        readable = !query.Eof() && !query.Fields(0).IsNull();
        if (readable) on = query.Fields(0).AsInteger() != 0;
    } catch (...) {
        // A failed read leaves no transaction of ours behind.
        if (startedHere) transaction->Rollback();
        throw;
    }
    if (startedHere) transaction->Commit();
    if (!readable) throw Exception("No se puede leer el modo 'forced-writes'.");
    return on;
}

void SetForcedWrites(const std::string& database, const std::string& user,
                     const std::string& password, bool switchOn) {
    if (user != "SYSDBA") throw Exception("Solo el usuario SYSDBA puede cambiar esta opción.");
    ZTRACE(tlInfo, std::string(switchOn ? "Encender" : "Apagar") +
                       " FORCED_WRITES para la base de datos " + database + "...");
    // The client layer's builder refuses a value longer than a clumplet can
    // hold, instead of letting its length byte wrap.
    StringList params;
    if (!user.empty()) {
        params.Add("user_name=" + user);
        if (!password.empty()) params.Add("password=" + password);
    }
    params.Add(switchOn ? "force_write=1" : "force_write=0");
    const ParameterBlock dpb = BuildDatabaseParameterBlock(params, kCodePageUtf8);

    // Firebird's status objects are given back through dispose, not delete; unique_ptr with this
    // deleter does so even when CheckStatusVector throws below.
    struct StatusDeleter {
        void operator()(Firebird::IStatus* status) const { status->dispose(); }
    };
    std::unique_ptr<Firebird::IStatus, StatusDeleter> status(fb::Master()->getStatus());
    // This wrapper stores errors instead of throwing them, so the state must be checked after each
    // call.
    Firebird::CheckStatusWrapper wrapper(status.get());
    // The attach itself applies the setting carried in dpb; no statement is run and the connection
    // is closed straight away.
    Firebird::IAttachment* attachment = fb::Provider()->attachDatabase(
        &wrapper, database.c_str(), static_cast<unsigned>(dpb.size()),
        dpb.data());
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS)
        CheckStatusVector("StartDatabase attach", wrapper.getErrors());
    wrapper.init();
    attachment->detach(&wrapper);
    if (wrapper.getState() & Firebird::IStatus::STATE_ERRORS) {
        // A successful detach releases the attachment itself, so release is called on failure
        // only, and before CheckStatusVector, which throws.
        attachment->release();
        CheckStatusVector("StartDatabase detach", wrapper.getErrors());
    }
    ZTRACE(tlInfo, "...set FORCED_WRITES OK");
}

void CheckStatusVector(const std::string& message, const intptr_t* statusVector) {
    // A vector reporting an error starts with 1, the tag for an error code, followed by the
    // nonzero code. A zero in second place means success, possibly with warnings after it, and
    // returns quietly.
    if (!statusVector || statusVector[0] != 1 || statusVector[1] == 0) return;
    std::string lines;
    char line[1024];
    // fb_interpret moves walk forward one message per call and returns 0 at the end. The copy
    // keeps statusVector at its start for isc_sqlcode and the error code below.
    const ISC_STATUS* walk = statusVector;
    while (fb_interpret(line, sizeof line, &walk) > 0) lines += "\r\n -" + std::string(line);
    throw FbServerError(message + " : " + lines, static_cast<int>(isc_sqlcode(statusVector)),
                        statusVector[1]);
}

}  // namespace zor
