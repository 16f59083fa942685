#pragma once
// The editable Firebird dataset: a select statement whose rows fill the
// dataset's record cache as the cursor needs them (never all at open), and
// insert, modify, delete and refresh statements that write and re-read one
// record in the dataset's transaction.
//
// Parameters of the posting statements are filled from the record by name:
// "OLD_X" takes field X's value before the edit, "NEW_X" and plain "X" its
// current value, and "IBX_INTERNAL_DBKEY" the row's key. A select column
// aliased IBX_INTERNAL_DBKEY (RDB$DB_KEY) is that key, kept with the record
// and shown by no field.
//
// Bookmarks are row numbers in the select's order, so a bookmark taken
// before a close and re-open leads to the same row number afterwards. A
// record inserted in this session has no row number until the select runs
// again; its bookmark holds until the dataset closes.
//
// A plain commit or rollback of the transaction closes the dataset; the
// retaining forms keep it open on its rows.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/zorvarsl.h"
#include "platform/data/dataset.h"
#include "platform/data/filtertraits.h"
#include "platform/firebird/fbdatasetdictionary.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbrowplan.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

class FbDatabase;

// Name of the row-key column and parameter.
inline constexpr const char* kDbKeyName = "IBX_INTERNAL_DBKEY";

// Statements that take the place of a dataset's own when it has one.
struct FbUpdateSQL {
    std::string InsertSQL;
    std::string ModifySQL;
    std::string DeleteSQL;
    std::string RefreshSQL;
};

// An update or delete of the current record that found no row: another
// user deleted the record or changed its key since it was read. The dataset
// has then given up the edit and read its rows again.
class FbRecordGoneError : public FbError {
public:
    using FbError::FbError;
};

// A user's filter on it becomes an SQL condition (SQLFilteredDataSet).
class FbDataSet : public DataSet, public FbTransactionUser, public SQLFilteredDataSet {
public:
    FbDataSet();
    ~FbDataSet() override;

    FbDatabase* Database() const { return select_.Database(); }
    void SetDatabase(FbDatabase* database);
    FbTransaction* Transaction() const { return transaction_; }
    void SetTransaction(FbTransaction* transaction);

    // The statements. A new select text closes the dataset and unprepares it.
    const std::string& SelectSQL() const { return select_.SQL(); }
    void SetSelectSQL(std::string sql);
    std::string InsertSQL;
    std::string ModifySQL;
    std::string DeleteSQL;
    std::string RefreshSQL;
    // Used instead of the four statements above when set (not owned).
    FbUpdateSQL* UpdateObject = nullptr;

    // Re-read the record with the refresh statement after every post. A
    // re-read that fails after the write succeeded is traced, not raised.
    bool ForcedRefresh = false;
    // The statement the forms print the current record with; kept here.
    std::string PrintSQL;
    // Rows fetched at a time when the cursor needs more.
    int BufferChunks = 1000;
    // The dataset's level among a form's datasets (-1 none), its zone (0
    // header, 1 lines, 2 detail), and whether a grid on it shows its filter
    // row; kept for the forms, which set and read them.
    int Level = -1;
    int Zone = 0;
    bool GridFiltered = false;
    bool ParamCheck() const { return select_.ParamCheck(); }
    void SetParamCheck(bool check);

    // Prepares the select (connecting the database and starting the
    // transaction when needed) and describes its columns as field
    // definitions.
    void Prepare();
    void Unprepare();
    bool Prepared() const { return select_.Prepared(); }

    // The select's parameters; reading them prepares it. Their values stay
    // across a close and re-open.
    int ParamCount();
    FbParam Params(int index);
    FbParam ParamByName(std::string_view name);
    // The class name, for messages and traces.
    virtual const char* ClassName() const { return "FbDataSet"; }
    // The database's code page, 1252 without a database; texts to and from
    // it. The conversions raise without a database.
    uint16_t GetCodePage() const { return select_.GetCodePage(); }
    std::string ConvertFromSys(std::string_view text) const;
    std::string ConvertToSys(std::string_view text) const;

    // What the dataset learns of a column of a table behind its select.
    struct ColumnFacts {
        bool computed = false;    // the server computes it
        bool hasDefault = false;  // it, or its domain, has a default
    };
    // A relation's columns by name (trimmed).
    using RelationFacts = std::map<std::string, ColumnFacts>;

    // The select statement itself, for the layers that rewrite it.
    FbStatement& SelectStatement() { return select_; }

    // The select's parameter values by name, kept across a re-preparation:
    // SaveParams stores them (NULL for a null parameter), RestoreParams gives
    // each parameter its stored value, NULL when none or null is stored.
    // Both need the select prepared.
    const TZorVarSL& ParamValues() const { return paramValues_; }
    void SaveParams();
    void RestoreParams();

    // The dictionary layers' data: the data dictionary (owned; a new one
    // frees the one before) and the key fields' names.
    FbDataSetDictionary* DicInterno() const { return dicInterno_.get(); }
    virtual void SetDicInterno(std::unique_ptr<FbDataSetDictionary> dictionary);
    StringList KeyFieldNames;
    // Closing the dataset while it is filtered switches the filter off.
    bool UnfilterOnClose = false;
    // Whether the post in progress (or the last one) is an insert.
    bool PostingInsert() const { return postingInsert_; }

    // The value of a column of a cached record: the field's column when a
    // field is given, else the select's column at `column` (0-based).
    // Null for a null column or one no record slot holds.
    Variant GetBufferFieldValue(const Record& record, const Field* field, int column) const;
    // The field's value in the record before the current one; while
    // inserting, in the record before the place the new record goes.
    // Unassigned when there is none.
    Variant PreviousValue(const Field& field) const;

    // Refresh conditions: texts of name=value pairs separated by ";" (values
    // optionally between double or single quotes), names being columns of
    // the select. Queued once each, without regard to case; true when the
    // text was not queued yet.
    bool AddRefreshCondition(const std::string& condition);
    int RefreshConditionCount() const { return refreshConditions_.Count(); }
    // Splits every queued condition into its pairs and ties each pair to its
    // select column (1-based), dropping pairs of unknown columns. A
    // condition left with no pair (an empty text, only unknown names) means
    // every record: the queue becomes that one empty condition.
    void ResolveRefreshConditions();
    // The pairs of a resolved condition; each line's payload is its column.
    const StringListT<int>& RefreshConditionPairs(int index) const;
    // Re-reads the cached records that match a queued condition (all pairs
    // equal, the text read as the column's type) through the refresh
    // statement; without one, runs the select again and returns to the
    // current record. True when records were re-read. The queue is emptied
    // whatever happens.
    bool RefreshByConditions();
    void ClearRefreshConditions();

    // The current record's row key as 16 hexadecimal digits; empty without
    // a key or for an all-zero one.
    std::string GetDBKey() const;
    // Whether a post re-reads the record even without ForcedRefresh: set when
    // the select shows a column the server computes (COMPUTED BY) or one
    // without a default, so that what triggers and the server wrote is seen.
    bool NeedsRefresh() const { return needsRefresh_; }
    void SetNeedsRefresh(bool value) { needsRefresh_ = value; }

    Event BeforeTransactionEnd;
    Event AfterTransactionEnd;
    Event TransactionFree;
    // A post or delete found the record gone and the rows were read again:
    // whoever shows what the record belonged to reads that again too.
    Event AfterRecordGone;

    // Where a record is found again once the dataset is opened anew (a
    // refresh, a new connection): its row key, else the key fields, else
    // every field, names joined by ";", with the values as read (an edit's
    // typed values do not count). Empty: no record (inserting, no rows).
    struct RecordPlace {
        std::string keyFields;
        std::vector<Variant> values;
        bool Empty() const { return keyFields.empty(); }
    };
    RecordPlace CurrentPlace() const;
    // The dataset was open, on that record, when a lost connection closed it
    // (the end or commit of its transaction met the loss); none for one that
    // was closed then, and none again once it is opened.
    const std::optional<RecordPlace>& PlaceWhenConnectionLost() const { return placeWhenLost_; }

    // Refresh that runs the select again, also with a refresh statement:
    // the record that was current, or its neighbour when it is gone.
    void RereadAll();

    bool CanModify() const override;
    // Both raise FbRecordGoneError when the record is no longer in its
    // table, after reading the rows again. Post raises FbRecordChangedError,
    // keeping the edit, when another user changed a column it writes since
    // the record was read.
    void Post() override;
    void Delete() override;
    // Also locates by the row key: key field "IBX_INTERNAL_DBKEY" with the
    // key's 16 hexadecimal digits (GetDBKey).
    bool Locate(const std::string& keyFields, const std::vector<Variant>& values,
                LocateOptions options = {}) override;
    using DataSet::Locate;

    // FbTransactionUser
    void TransactionEnding() noexcept override;
    void TransactionGone() noexcept override;
    bool Editing() const noexcept override { return IsEditing(State()); }
    void NoteRenewal() noexcept override;
    void TransactionRenewing() noexcept override;
    void ConnectionLost() noexcept override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void DoAfterClose() override;
    bool FetchMore() override;
    bool MoreToFetch() const override;
    void InternalPost() override;
    void InternalDelete() override;
    // With a refresh statement: re-reads the current record only. Without
    // one: runs the select again and returns to the same row number.
    void InternalRefresh() override;
    void InternalInitRecord(Record& record) override;
    Bookmark BookmarkOfRecord(std::size_t index) const override;
    std::optional<std::size_t> FindBookmarkRecord(Bookmark bookmark) override;

    // The statement texts in use (the update object's when there is one).
    const std::string& InsertText() const;
    const std::string& ModifyText() const;
    const std::string& DeleteText() const;
    const std::string& RefreshText() const;

    // Runs the select again and goes back to the record whose row key is
    // dbKey, else to the row number `row`, else to the last row; no events.
    void ReopenCursor(const std::string& dbKey, std::int64_t row);
    // The update statement to run for a record read as `read` and edited to
    // `edited`: the modify text with the unchanged columns assigned to
    // themselves (fbupdatecolumns.h).
    std::string ChangedColumnsText(const Record& edited, const Record& read) const;
    // The row number of a cached record; 0 for one inserted in this session.
    std::int64_t RowNumber(std::size_t index) const;
    // The row key of the current record as raw bytes; empty when none.
    std::string CurrentDBKey() const;
    // Moves to the record whose row key is `key` (raw bytes), fetching as
    // needed, with the scroll events; false when no record has it.
    bool LocateDBKey(const std::string& key);
    // A new select text: the dataset is closed and unprepared. Derived
    // datasets hear of it here.
    virtual void SelectSQLChanged() {}

    // Reads the facts of the columns of the relations (tables, views)
    // behind the select's columns, while the select is described. Datasets
    // that read more of the catalogue at that moment read it here.
    virtual std::map<std::string, RelationFacts> ReadRelationFacts(
        const std::vector<std::string>& relations);

private:
    std::size_t KeySlot() const { return static_cast<std::size_t>(RecordSize()); }
    std::size_t RowSlot() const { return KeySlot() + 1; }
    void DescribeColumns();
    void ReadColumnMetadata();
    void StartCursor();
    void ResumeCursor();
    void PackRow();
    void PrepareStatement(FbStatement& statement, const std::string& text);
    void FillParams(FbStatement& statement, const Record& current, const Record& old);
    // The key of a select parameter's saved value; unnamed counts the
    // positional parameters met so far.
    std::string ParamKey(int index, int& unnamed);
    // Copies the statement's current row into the record by column name.
    void CopyRow(FbStatement& statement, Record& record);
    // Re-reads one record through the refresh statement; false when the
    // server returned no row.
    bool RefreshRecord(Record& record);
    // The field definition a statement parameter writes ("NAME" or
    // "NEW_NAME"); -1 for the old values, the row key and unknown names.
    int WrittenDef(const std::string& param) const;
    // The edited record's row as stored now; none when it is gone.
    std::optional<Record> ReadStoredRow();
    // The labels of the fields the user typed whose stored value is no
    // longer the one read.
    std::vector<std::string> ChangedUnderTyping(const Record& stored, const Record& buffer) const;
    // The edit goes on over the row as stored now, with the typed values.
    void TakeStoredRow(Record stored, Record& buffer);
    bool MatchesRefreshCondition(const Record& record);
    void Bind(FbTransaction* transaction);

    FbTransaction* transaction_ = nullptr;
    FbStatement select_;
    FbStatement insert_;
    FbStatement modify_;
    FbStatement delete_;
    FbStatement refresh_;
    // For each select column: the record slot it fills, or -1 for the key.
    std::vector<int> columnSlots_;
    std::vector<bool> computed_;  // per field definition
    bool described_ = false;
    bool needsRefresh_ = false;
    bool postingInsert_ = false;
    bool rereadAll_ = false;  // InternalRefresh runs the select again
    // The transaction was renewed while rows were still to come.
    bool resumeCursor_ = false;
    std::int64_t rowsFetched_ = 0;
    // Noted as each end of the transaction closes the dataset, kept when
    // that end met a lost connection.
    std::optional<RecordPlace> placeAtEnd_;
    std::optional<RecordPlace> placeWhenLost_;
    RowWriter rowWriter_;
    FbRowPlan rowPlan_;  // made at each cursor start from columnSlots_
    TZorVarSL paramValues_;
    std::unique_ptr<FbDataSetDictionary> dicInterno_;
    // Condition text -> its resolved pairs.
    StringListT<std::unique_ptr<StringListT<int>>> refreshConditions_;
};

}  // namespace zor
