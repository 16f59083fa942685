/*
 * Turns a table name, an index choice and a filter into the statements the base dataset runs. The
 * setters mark those statements stale through regenerate_; the index and filter setters also close
 * and open an active table where its select is affected, and carry the row key across so that it
 * can return to its row. InternalOpen is where stale statements are rebuilt: GenerateSQL reads the
 * system tables, once per table name, works out the order and the WHERE, and hands both to
 * GenerateTableStatements.
 */
#include "platform/firebird/fbtable.h"

#include "platform/core/utf8.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbidentifiers.h"

namespace zor {

namespace {

// A row key takes 8 bytes for each underlying table, so a view over two tables reports 16 here;
// ReadMetadata relies on that.
constexpr const char* kRelationSQL =
    "select RDB$SYSTEM_FLAG, RDB$DBKEY_LENGTH from RDB$RELATIONS where RDB$RELATION_NAME = :NAME";
// The system tables pad names with blanks, hence trim: untrimmed names would not compare equal to
// normalized ones.
constexpr const char* kColumnsSQL =
    "select trim(rf.RDB$FIELD_NAME), iif(f.RDB$COMPUTED_BLR is null, 0, 1), "
    "iif(f.RDB$DIMENSIONS is null, 0, 1) "
    "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
    "where rf.RDB$RELATION_NAME = :NAME order by rf.RDB$FIELD_POSITION";
// Expression indexes have no segments and so no fields to order by.
constexpr const char* kIndexesSQL =
    "select trim(i.RDB$INDEX_NAME), coalesce(i.RDB$UNIQUE_FLAG, 0), coalesce(i.RDB$INDEX_TYPE, 0), "
    "iif(c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY', 1, 0), trim(s.RDB$FIELD_NAME) "
    "from RDB$INDICES i join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
    "left join RDB$RELATION_CONSTRAINTS c on c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
    "where i.RDB$RELATION_NAME = :NAME order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION";

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        // Empty names are dropped, so stray separators do no harm. For "A;" the second pass starts
        // at 2, the size of the text, where substr still gives an empty string; start then becomes
        // 3 and the loop ends.
        const std::string name = NormalizeIdentifier(names.substr(start, end - start));
        if (!name.empty()) list.push_back(name);
        start = end + 1;
    }
    return list;
}

}  // namespace

// The close has to happen here, while the members of FbTable still exist; they are gone when the
// base destructor runs.
FbTable::~FbTable() {
    CloseWhileDestroying();
}

void FbTable::SetTableName(std::string name) {
    // Setting the same name again keeps the cached metadata, so it is no way to have a changed
    // table read anew.
    if (name == tableName_) return;
    Close();
    tableName_ = std::move(name);
    // An index choice belongs to the old table. Filter and Filtered stay as they are and apply to
    // the new one.
    indexName_.clear();
    indexFieldNames_.clear();
    metadataRead_ = false;
    columns_.clear();
    indexes_.clear();
    regenerate_ = true;
}

void FbTable::SetIndexName(std::string name) {
    // The second test matters for an empty name while a field list is set: indexName_ is empty
    // already, yet the list still has to be cleared.
    if (name == indexName_ && indexFieldNames_.empty()) return;
    indexName_ = std::move(name);
    indexFieldNames_.clear();
    Regenerate();
}

void FbTable::SetIndexFieldNames(std::string names) {
    if (names == indexFieldNames_ && indexName_.empty()) return;
    indexFieldNames_ = std::move(names);
    indexName_.clear();
    Regenerate();
}

void FbTable::SetFilter(std::string text) {
    if (text == Filter) return;
    Filter = std::move(text);
    // Without Filtered the text is not part of the select, so an open table is left alone.
    if (Filtered()) Regenerate();
}

void FbTable::SetFiltered(bool value) {
    if (value == Filtered()) return;
    const std::string key = CurrentDBKey();
    DataSet::SetFiltered(value);
    regenerate_ = true;
    // With no filter text the select has no WHERE either way, so the open cursor can stay.
    if (!Active() || Filter.empty()) return;
    ControlsDisabledScope disabled(*this);
    Close();
    Open();
    LocateDBKey(key);
}

void FbTable::Regenerate() {
    regenerate_ = true;
    if (!Active()) return;
    CheckBrowseMode();
    // Read before Close, which gives up the current row.
    const std::string key = CurrentDBKey();
    ControlsDisabledScope disabled(*this);
    Close();
    Open();
    LocateDBKey(key);
}

// --- metadata ---------------------------------------------------------------------

void FbTable::ReadMetadata() {
    // Asking for metadata can have side effects: the first call connects the database and starts
    // the transaction if need be.
    if (metadataRead_) return;
    if (tableName_.empty()) throw FbError("Table name not set");
    FbDatabase* database = Database();
    if (!database) throw FbError("Database not assigned");
    if (!Transaction()) throw FbError("Transaction not assigned");
    if (!database->Connected()) database->Open();
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    const std::string stored = NormalizeIdentifier(tableName_);
    FbStatement statement(database, Transaction());

    statement.SetSQL(kRelationSQL);
    statement.ParamByName("NAME").SetValue(Variant(stored));
    statement.ExecQuery();
    // Eof is tested first because an unknown table gives no row to read; such a table counts as
    // not updatable.
    updatable_ = !statement.Eof() && statement.Fields(0).AsInteger() == 0 &&
                 statement.Fields(1).AsInteger() == 8;
    statement.Close();

    columns_.clear();
    statement.SetSQL(kColumnsSQL);
    statement.ParamByName("NAME").SetValue(Variant(stored));
    for (statement.ExecQuery(); !statement.Eof(); statement.Next())
        columns_.push_back({statement.Fields(0).AsString(), statement.Fields(1).AsInteger() != 0,
                            statement.Fields(2).AsInteger() != 0});
    statement.Close();

    indexes_.clear();
    statement.SetSQL(kIndexesSQL);
    statement.ParamByName("NAME").SetValue(Variant(stored));
    for (statement.ExecQuery(); !statement.Eof(); statement.Next()) {
        const std::string name = statement.Fields(0).AsString();
        // The query is sorted by index name, so the rows of one index are adjacent. Rows (IX1, A),
        // (IX1, B), (IX2, C) give two entries, with fields A, B and C.
        if (indexes_.empty() || indexes_.back().Name != name) {
            FbIndexDef index;
            index.Name = name;
            index.Unique = statement.Fields(1).AsInteger() != 0;
            index.Descending = statement.Fields(2).AsInteger() != 0;
            index.Primary = statement.Fields(3).AsInteger() != 0;
            indexes_.push_back(std::move(index));
        }
        indexes_.back().Fields.push_back(statement.Fields(4).AsString());
    }
    statement.Close();
    // Set last: if a query throws, the next call reads everything again, into lists cleared first.
    metadataRead_ = true;
}

const std::vector<FbTableColumn>& FbTable::Columns() {
    ReadMetadata();
    return columns_;
}

const std::vector<FbIndexDef>& FbTable::IndexDefs() {
    ReadMetadata();
    return indexes_;
}

// Gives the form SetIndexFieldNames takes: fields A and B become "A;B".
std::string FbTable::PrimaryIndexFields() {
    for (const FbIndexDef& index : IndexDefs())
        if (index.Primary) {
            std::string list;
            for (const std::string& field : index.Fields) list += (list.empty() ? "" : ";") + field;
            return list;
        }
    return {};
}

// --- statements -------------------------------------------------------------------

std::vector<std::string> FbTable::OrderFields() {
    // These names are not checked against the table's columns; they go into the ORDER BY as given.
    if (!indexFieldNames_.empty()) return SplitNames(indexFieldNames_);
    const std::string wanted = indexName_.empty() ? std::string() : NormalizeIdentifier(indexName_);
    for (const FbIndexDef& index : IndexDefs())
        if (wanted.empty() ? DefaultIndex && index.Primary : index.Name == wanted)
            return index.Fields;
    // An expression index ends here too, since IndexDefs does not list it. Without a wanted name,
    // a missing primary key just means no ORDER BY.
    if (!wanted.empty()) throw FbError("Index '" + indexName_ + "' not found");
    return {};
}

bool FbTable::OrderDescending() {
    // Only an index chosen by name brings its direction; a field list or the default primary key
    // sorts ascending.
    if (indexName_.empty()) return false;
    for (const FbIndexDef& index : IndexDefs())
        if (index.Name == NormalizeIdentifier(indexName_)) return index.Descending;
    return false;
}

void FbTable::GenerateSQL() {
    ReadMetadata();
    const FbTableStatements statements = GenerateTableStatements(
        NormalizeIdentifier(tableName_), columns_, CurrentWhere(), OrderFields(), OrderDescending());
    // Kept so that InternalOpen can notice a Filter text assigned directly.
    generatedWhere_ = CurrentWhere();
    SetSelectSQL(statements.Select);
    RefreshSQL = statements.Refresh;
    InsertSQL = statements.Insert;
    ModifySQL = statements.Modify;
    DeleteSQL = statements.Delete;
    // Cleared before the hook runs, so a derived table can set it again there. If anything above
    // throws, it stays set and the next open tries again.
    regenerate_ = false;
    StatementsGenerated();
}

std::string FbTable::CurrentWhere() const {
    return Filtered() ? Filter : std::string();
}

void FbTable::InternalOpen() {
    // Filter is the dataset's plain member: a text set while closed is seen here.
    if (regenerate_ || CurrentWhere() != generatedWhere_) GenerateSQL();
    FbDataSet::InternalOpen();
}

void FbTable::InternalRefresh() {
    // Without a current row there is no bookmark to ask for, so 0 is passed.
    const std::optional<std::size_t> index = CurrentIndex();
    ReopenCursor(CurrentDBKey(), index ? GetBookmark().value : 0);
}

bool FbTable::CanModify() const {
    // updatable_ starts out false, so nothing can be modified before the metadata is first read.
    return updatable_ && FbDataSet::CanModify();
}

}  // namespace zor
