#include "platform/firebird/fbdataset.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>

#include "foundation/trace.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbfielddefs.h"
#include "platform/firebird/fbupdatecolumns.h"

namespace zor {

namespace {

constexpr const char* kCannotInsert = "Cannot insert into dataset. (No insert query)";
constexpr const char* kCannotUpdate = "Cannot update. (No update query)";
constexpr const char* kCannotDelete = "Cannot delete. (No delete query)";
constexpr const char* kRecordGone =
    "El registro ya no existe: otro usuario lo ha borrado o ha cambiado su código. "
    "Se muestran los datos como están ahora.";

// For each column of a table: computed by the server, has a default.
constexpr const char* kColumnMetadataSQL =
    "select trim(rf.RDB$FIELD_NAME), iif(f.RDB$COMPUTED_BLR is null, 0, 1), "
    "iif(rf.RDB$DEFAULT_VALUE is null and f.RDB$DEFAULT_VALUE is null, 0, 1) "
    "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
    "where rf.RDB$RELATION_NAME = :RELATION_NAME";

constexpr int kKeyColumn = -1;      // the column is the row key
constexpr int kSkippedColumn = -2;  // a type no field shows (arrays)

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// An UPDATE or DELETE, also one with a RETURNING clause (which the server
// describes as a procedure call); not a procedure the statement calls, whose
// row count says nothing of the record.
bool ChangesRowsByKey(FbStatement& statement) {
    switch (statement.StatementType()) {
        case FbStatementType::Update:
        case FbStatementType::Delete:
            return true;
        case FbStatementType::ExecProcedure: {
            const std::string& text = statement.SQL();
            const std::size_t first = text.find_first_not_of(" \t\r\n");
            if (first == std::string::npos) return false;
            const std::string word = Utf8UpperCase(text.substr(first, 7));
            return word == "UPDATE " || word == "DELETE ";
        }
        default:
            return false;
    }
}

// A statement that writes the record by its key and found no row to write:
// another user deleted it or changed its key since it was read. Posting
// "successfully" to nothing would lose the user's change without a word.
void CheckRecordStillThere(FbStatement& statement) {
    if (ChangesRowsByKey(statement) && statement.RowsAffected() == 0) throw FbRecordGoneError(kRecordGone);
}

// The post found its row changed by another user in the columns named.
std::string RecordChangedText(const std::vector<std::string>& labels) {
    std::string text = "Otro usuario ha cambiado este registro después de que usted lo leyera (";
    for (std::size_t i = 0; i < labels.size(); ++i) text += (i == 0 ? "" : ", ") + labels[i];
    return text + ")" +
           ": no se ha grabado. Lo que ha escrito sigue en el formulario y el resto se muestra como está "
           "ahora; grabe otra vez para guardarlo sobre el cambio del otro usuario, o pulse Esc para dejarlo "
           "como está.";
}

// The record's value as the user left it: a column typed back to the value
// it was read with counts as unchanged. Text is compared exactly (a change
// of case is a change).
bool SameValue(const Variant& read, const Variant& edited) {
    const bool readNull = read.IsNull() || read.IsEmpty();
    const bool editedNull = edited.IsNull() || edited.IsEmpty();
    if (readNull || editedNull) return readNull == editedNull;
    return read.IsText() == edited.IsText() && read == edited;
}

// The row key is kept in the record as a text of its raw bytes, which an
// 8-byte key holds without an allocation.
std::string KeyBytes(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return {};
    return value.AsString();
}

Variant KeyOfColumn(const FbColumn& column) {
    if (column.IsNull()) return Variant::Null();
    const std::vector<uint8_t> bytes = column.AsBytes();
    return Variant(std::string(bytes.begin(), bytes.end()));
}

Variant KeyVariant(const std::string& bytes) {
    if (bytes.empty()) return Variant::Null();
    return Variant::FromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Hexadecimal text of a key back to its bytes; empty when it is no key.
std::string KeyFromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return {};
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1) return {};
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// RDB$DB_KEY as a RETURNING clause gives it back, which cannot alias it.
bool IsUnaliasedDbKey(const FbFieldInfo& column) {
    return column.Name == "DB_KEY" && column.FieldName == "DB_KEY";
}

// The field name of a column among the names the columns before it took:
// two columns of one name (a join) keep apart as NAME and NAME_1.
std::string DistinctName(const std::string& name, const std::vector<std::string>& taken) {
    const auto isTaken = [&taken](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&candidate](const std::string& other) { return Utf8SameText(other, candidate); });
    };
    std::string distinct = name;
    for (int n = 1; isTaken(distinct); ++n) distinct = name + "_" + std::to_string(n);
    return distinct;
}

}  // namespace

FbDataSet::FbDataSet() {
    refreshConditions_.SetSorted(true);
    refreshConditions_.SetDuplicates(Duplicates::Ignore);
}

FbDataSet::~FbDataSet() {
    CloseWhileDestroying();
    Bind(nullptr);
}

// --- statements ------------------------------------------------------------------

void FbDataSet::SetSelectSQL(std::string sql) {
    if (sql == select_.SQL()) return;
    Close();
    Unprepare();
    select_.SetSQL(std::move(sql));
    SelectSQLChanged();
}

void FbDataSet::SetParamCheck(bool check) {
    if (check == ParamCheck()) return;
    Close();
    for (FbStatement* statement : {&select_, &insert_, &modify_, &delete_, &refresh_})
        statement->SetParamCheck(check);
}

const std::string& FbDataSet::InsertText() const {
    return UpdateObject ? UpdateObject->InsertSQL : InsertSQL;
}
const std::string& FbDataSet::ModifyText() const {
    return UpdateObject ? UpdateObject->ModifySQL : ModifySQL;
}
const std::string& FbDataSet::DeleteText() const {
    return UpdateObject ? UpdateObject->DeleteSQL : DeleteSQL;
}
const std::string& FbDataSet::RefreshText() const {
    return UpdateObject ? UpdateObject->RefreshSQL : RefreshSQL;
}

void FbDataSet::Prepare() {
    if (Prepared()) return;
    FbDatabase* database = Database();
    if (!database) throw FbError("Database not assigned");
    if (!transaction_) throw FbError("Transaction not assigned");
    if (!database->Connected()) database->Open();
    if (!transaction_->Active()) transaction_->StartTransaction();
    select_.Prepare();
    DescribeColumns();
}

void FbDataSet::Unprepare() {
    Close();
    for (FbStatement* statement : {&select_, &insert_, &modify_, &delete_, &refresh_})
        statement->Unprepare();
    described_ = false;
}

int FbDataSet::ParamCount() {
    Prepare();
    return select_.ParamCount();
}

FbParam FbDataSet::Params(int index) {
    Prepare();
    return select_.Params(index);
}

FbParam FbDataSet::ParamByName(std::string_view name) {
    Prepare();
    return select_.ParamByName(name);
}

std::string FbDataSet::ConvertFromSys(std::string_view text) const {
    if (!Database()) throw Exception(NoDatabaseMessage("ConvertFromSys", ClassName()));
    return Database()->ConvertFromSys(text);
}

std::string FbDataSet::ConvertToSys(std::string_view text) const {
    if (!Database()) throw Exception(NoDatabaseMessage("ConvertToSys", ClassName()));
    return Database()->ConvertToSys(text);
}

// Values are kept by parameter name; a positional "?" has none, so each
// keeps its place instead ("?1", "?2"...), names no parameter can have.
std::string FbDataSet::ParamKey(int index, int& unnamed) {
    const std::string& name = select_.Params(index).Name();
    return name.empty() ? "?" + std::to_string(++unnamed) : name;
}

void FbDataSet::SaveParams() {
    paramValues_.Clear();
    int unnamed = 0;
    for (int i = 0; i < select_.ParamCount(); ++i) {
        const FbParam param = select_.Params(i);
        paramValues_.AddVariant(ParamKey(i, unnamed),
                                param.IsNull() ? Variant::Null() : param.Value());
    }
}

void FbDataSet::RestoreParams() {
    int unnamed = 0;
    for (int i = 0; i < select_.ParamCount(); ++i) {
        FbParam param = select_.Params(i);
        const Variant value = paramValues_.GetValueVar(ParamKey(i, unnamed));
        if (value.IsEmpty() || value.IsNull())
            param.Clear();
        else
            param.SetValue(value);
    }
}

void FbDataSet::SetDicInterno(std::unique_ptr<FbDataSetDictionary> dictionary) {
    dicInterno_ = std::move(dictionary);
}

void FbDataSet::PrepareStatement(FbStatement& statement, const std::string& text) {
    if (statement.SQL() != text) statement.SetSQL(text);
    if (!transaction_->Active()) transaction_->StartTransaction();
    statement.Prepare();
}

// --- columns -----------------------------------------------------------------------

void FbDataSet::DescribeColumns() {
    ZTRACE(tlAll, "TIBCustomDataSet.InternalInitFieldDefs(" + Name +
                      "): Codepage=" + std::to_string(Database()->CodePage()));
    FieldDefs& defs = GetFieldDefs();
    defs.Clear();
    columnSlots_.clear();
    std::vector<std::string> names;
    for (int i = 0; i < select_.FieldCount(); ++i) {
        const FbFieldInfo& info = select_.Fields(i).Info();
        if (Utf8SameText(info.Name, kDbKeyName)) {
            columnSlots_.push_back(kKeyColumn);
            continue;
        }
        const FieldType type = FieldTypeOfColumn(info);
        if (type == FieldType::Unknown) {
            columnSlots_.push_back(kSkippedColumn);
            continue;
        }
        names.push_back(DistinctName(info.Name, names));
        FieldDef& def = defs.Add(names.back(), type, FieldSizeOfColumn(info));
        def.Precision = FieldPrecisionOfColumn(info);
        columnSlots_.push_back(defs.Count() - 1);
    }
    ReadColumnMetadata();
    described_ = true;
}

// A column the server computes is read-only; one with a default is required
// when it is NOT NULL; and a record is re-read after posting when the select
// shows a computed column or one without a default, which a trigger may
// have filled.
void FbDataSet::ReadColumnMetadata() {
    FieldDefs& defs = GetFieldDefs();
    computed_.assign(static_cast<std::size_t>(defs.Count()), false);
    needsRefresh_ = false;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < columnSlots_.size(); ++i) {
        const FbFieldInfo& info = select_.Fields(static_cast<int>(i)).Info();
        if (columnSlots_[i] >= 0 && !info.RelationName.empty() && !info.FieldName.empty() &&
            std::find(names.begin(), names.end(), info.RelationName) == names.end())
            names.push_back(info.RelationName);
    }
    if (names.empty()) return;
    const std::map<std::string, RelationFacts> relations = ReadRelationFacts(names);
    for (std::size_t i = 0; i < columnSlots_.size(); ++i) {
        const int slot = columnSlots_[i];
        if (slot < 0) continue;
        const FbFieldInfo& info = select_.Fields(static_cast<int>(i)).Info();
        auto relation = relations.find(info.RelationName);
        if (relation == relations.end()) continue;
        auto facts = relation->second.find(info.FieldName);
        if (facts == relation->second.end()) continue;
        if (facts->second.computed) {
            computed_[static_cast<std::size_t>(slot)] = true;
            needsRefresh_ = true;
        } else if (facts->second.hasDefault) {
            if ((info.SqlType & 1) == 0) defs[slot].Required = true;
        } else {
            needsRefresh_ = true;
        }
    }
}

std::map<std::string, FbDataSet::RelationFacts> FbDataSet::ReadRelationFacts(
    const std::vector<std::string>& relations) {
    std::map<std::string, RelationFacts> facts;
    FbStatement& metadata = Database()->KeptStatement(kColumnMetadataSQL);
    metadata.SetTransaction(transaction_);
    for (const std::string& name : relations) {
        RelationFacts& columns = facts[name];
        metadata.ParamByName("RELATION_NAME").SetValue(Variant(name));
        FbCursorCloser closer(metadata);
        for (metadata.ExecQuery(); !metadata.Eof(); metadata.Next())
            columns[metadata.Fields(0).AsString()] = {metadata.Fields(1).AsInteger() != 0,
                                                      metadata.Fields(2).AsInteger() != 0};
    }
    return facts;
}

// --- cursor ------------------------------------------------------------------------

void FbDataSet::InternalOpen() {
    Prepare();
    if (!described_) DescribeColumns();
    CreateFields();
    for (Field* field : FieldList())
        if (field->Kind == FieldKind::Data && field->FieldNo() > 0 &&
            computed_[static_cast<std::size_t>(field->FieldNo() - 1)])
            field->ReadOnly = true;
    StartCursor();
    placeWhenLost_.reset();
}

void FbDataSet::StartCursor() {
    if (!transaction_->Active()) transaction_->StartTransaction();
    rowsFetched_ = 0;
    resumeCursor_ = false;
    std::vector<int> columns;
    int keyColumn = -1;
    for (std::size_t i = 0; i < columnSlots_.size(); ++i) {
        if (columnSlots_[i] >= 0) columns.push_back(static_cast<int>(i));
        if (columnSlots_[i] == kKeyColumn) keyColumn = static_cast<int>(i);
    }
    select_.ExecQuery();
    rowPlan_.Build(select_, columns, keyColumn);
}

void FbDataSet::InternalClose() {
    select_.Close();
    rowsFetched_ = 0;
    resumeCursor_ = false;
}

// The select runs again and passes over as many rows as are cached, which
// keep their row numbers.
void FbDataSet::ResumeCursor() {
    const std::int64_t fetched = rowsFetched_;
    StartCursor();
    while (rowsFetched_ < fetched && !select_.Eof()) {
        select_.Next();
        ++rowsFetched_;
    }
}

void FbDataSet::DoAfterClose() {
    if (UnfilterOnClose && Filtered()) SetFiltered(false);
    DataSet::DoAfterClose();
}

bool FbDataSet::MoreToFetch() const { return resumeCursor_ || (select_.Open() && !select_.Eof()); }

bool FbDataSet::FetchMore() {
    if (!MoreToFetch()) return false;
    if (resumeCursor_) ResumeCursor();
    const int chunk = std::max(1, BufferChunks);
    for (int n = 0; n < chunk && !select_.Eof(); ++n) {
        PackRow();
        AddPackedRecord(rowWriter_.Bytes());
        select_.Next();
    }
    return true;
}

// Straight from the server's message into the packed record: the data
// columns in slot order, then the row key and the row number.
void FbDataSet::PackRow() {
    rowWriter_.Clear();
    rowPlan_.Pack(select_, rowWriter_);
    // Four bytes fewer in every cached row while the number fits.
    if (++rowsFetched_ <= INT32_MAX)
        rowWriter_.Integer(static_cast<std::int32_t>(rowsFetched_));
    else
        rowWriter_.LargeInt(rowsFetched_);
}

void FbDataSet::InternalInitRecord(Record& record) {
    DataSet::InternalInitRecord(record);
    record.values.resize(RowSlot() + 1, Variant::Null());
}

// --- posting -----------------------------------------------------------------------

void FbDataSet::FillParams(FbStatement& statement, const Record& current, const Record& old) {
    const FieldDefs& defs = GetFieldDefs();
    for (int i = 0; i < statement.ParamCount(); ++i) {
        FbParam param = statement.Params(i);
        const std::string& name = param.Name();
        const std::string upper = Utf8UpperCase(name);
        if (upper == kDbKeyName) {
            param.SetValue(KeyVariant(KeyBytes(current.values[KeySlot()])));
            continue;
        }
        const Record* source = &current;
        int def = -1;
        if (StartsWith(upper, "OLD_")) {
            def = defs.IndexOf(name.substr(4));
            if (def >= 0) source = &old;
        } else if (StartsWith(upper, "NEW_")) {
            def = defs.IndexOf(name.substr(4));
        }
        if (def < 0) def = defs.IndexOf(name);
        if (def < 0) {
            param.Clear();
            continue;
        }
        param.SetValue(source->values[static_cast<std::size_t>(def)]);
    }
}

void FbDataSet::CopyRow(FbStatement& statement, Record& record) {
    const FieldDefs& defs = GetFieldDefs();
    // Named as the select's columns were, so that the second of two columns
    // of one name fills NAME_1, not the first one's field.
    std::vector<std::string> names;
    for (int i = 0; i < statement.FieldCount(); ++i) {
        const FbColumn column = statement.Fields(i);
        if (Utf8SameText(column.Name(), kDbKeyName) || IsUnaliasedDbKey(column.Info())) {
            record.values[KeySlot()] = KeyOfColumn(column);
            continue;
        }
        if (FieldTypeOfColumn(column.Info()) == FieldType::Unknown) continue;
        names.push_back(DistinctName(column.Name(), names));
        const int def = defs.IndexOf(names.back());
        if (def >= 0) record.values[static_cast<std::size_t>(def)] = column.AsVariant();
    }
}

bool FbDataSet::RefreshRecord(Record& record) {
    PrepareStatement(refresh_, RefreshText());
    FillParams(refresh_, record, record);
    refresh_.ExecQuery();
    const bool found = refresh_.FieldCount() > 0 && !refresh_.Eof();
    if (found) CopyRow(refresh_, record);
    refresh_.Close();
    return found;
}

// Set before the post's handlers run, so BeforePost already reads it.
void FbDataSet::Post() {
    postingInsert_ = State() == DataSetState::Insert;
    try {
        DataSet::Post();
    } catch (const FbRecordGoneError&) {
        // Nothing typed can reach a row that is gone: the user sees the
        // rows as they are now, and the message says why.
        Cancel();
        RereadAll();
        if (AfterRecordGone) AfterRecordGone(*this);
        throw;
    }
}

void FbDataSet::Delete() {
    try {
        DataSet::Delete();
    } catch (const FbRecordGoneError&) {
        RereadAll();
        if (AfterRecordGone) AfterRecordGone(*this);
        throw;
    }
}

void FbDataSet::RereadAll() {
    rereadAll_ = true;
    try {
        Refresh();
    } catch (...) {
        rereadAll_ = false;
        throw;
    }
    rereadAll_ = false;
}

int FbDataSet::WrittenDef(const std::string& param) const {
    const FieldDefs& defs = GetFieldDefs();
    const std::string upper = Utf8UpperCase(param);
    if (StartsWith(upper, "OLD_") || upper == kDbKeyName) return -1;
    const int def = StartsWith(upper, "NEW_") ? defs.IndexOf(param.substr(4)) : -1;
    return def >= 0 ? def : defs.IndexOf(param);
}

std::string FbDataSet::ChangedColumnsText(const Record& edited, const Record& read) const {
    return KeepUnchangedColumns(ModifyText(), [&](const std::string& name) {
        const int def = WrittenDef(name);
        if (def < 0) return false;
        const auto slot = static_cast<std::size_t>(def);
        return slot < edited.values.size() && slot < read.values.size() &&
               SameValue(read.values[slot], edited.values[slot]);
    });
}

std::optional<Record> FbDataSet::ReadStoredRow() {
    if (RefreshText().empty()) return std::nullopt;
    Record stored = *OldRecord();
    if (!RefreshRecord(stored)) return std::nullopt;
    return stored;
}

std::vector<std::string> FbDataSet::ChangedUnderTyping(const Record& stored, const Record& buffer) const {
    const Record& read = *OldRecord();
    const FieldDefs& defs = GetFieldDefs();
    std::vector<std::string> labels;
    for (int def = 0; def < defs.Count(); ++def) {
        const auto slot = static_cast<std::size_t>(def);
        if (slot >= buffer.values.size() || slot >= stored.values.size()) break;
        if (SameValue(read.values[slot], buffer.values[slot]) || SameValue(read.values[slot], stored.values[slot]))
            continue;
        const Field* field = FindField(defs[def].Name);
        labels.push_back(field != nullptr ? field->DisplayLabel() : defs[def].Name);
    }
    return labels;
}

void FbDataSet::TakeStoredRow(Record stored, Record& buffer) {
    const Record& read = *OldRecord();
    for (std::size_t slot = 0; slot < buffer.values.size() && slot < stored.values.size(); ++slot)
        if (SameValue(read.values[slot], buffer.values[slot])) buffer.values[slot] = stored.values[slot];
    // Esc now gives the row as stored; posting again writes over it.
    if (const std::optional<std::size_t> index = CurrentIndex()) UpdateCachedRecord(*index, stored);
    SetOldRecord(std::move(stored));
    NotifyDataSources(DataEvent::RecordChange);
}

void FbDataSet::InternalPost() {
    DataSet::InternalPost();
    Record& buffer = EditBuffer();
    const bool inserting = State() == DataSetState::Insert;
    if ((inserting ? InsertText() : ModifyText()).empty()) throw FbError(inserting ? kCannotInsert : kCannotUpdate);
    // An update writes only the columns this user changed, so that it never
    // puts back a value another user has changed since it was read.
    const std::string text = inserting ? InsertText() : ChangedColumnsText(buffer, *OldRecord());
    FbStatement& statement = inserting ? insert_ : modify_;
    const auto write = [&](const std::string& sql) {
        PrepareStatement(statement, sql);
        FillParams(statement, buffer, inserting ? buffer : *OldRecord());
        statement.ExecQuery();
        // What a RETURNING clause gives back (a key, the row key) goes into the record.
        if (statement.FieldCount() > 0 && !statement.Eof()) CopyRow(statement, buffer);
        statement.Close();
    };
    // Nor does it write over a value another user stored, since the record
    // was read, into a column it writes: then it finds no row.
    const std::string guarded =
        inserting ? text : GuardWrittenColumns(text, [this](const std::string& name) { return WrittenDef(name) >= 0; });
    write(guarded);
    if (!inserting && guarded != text && ChangesRowsByKey(statement) && statement.RowsAffected() == 0) {
        std::optional<Record> stored = ReadStoredRow();
        if (!stored) throw FbRecordGoneError(kRecordGone);
        const std::vector<std::string> changed = ChangedUnderTyping(*stored, buffer);
        if (!changed.empty()) {
            TakeStoredRow(std::move(*stored), buffer);
            throw FbRecordChangedError(RecordChangedText(changed));
        }
        // The values differ only past what the program reads (a time's
        // tenth of a millisecond): the record is written as read.
        write(text);
    }
    if (!inserting) CheckRecordStillThere(statement);
    if ((ForcedRefresh || needsRefresh_) && !RefreshText().empty()) {
        // The row is written: a failing re-read must not leave the dataset
        // editing it, or posting again would write it twice.
        try {
            RefreshRecord(buffer);
        } catch (const Exception& error) {
            ZTRACE(tlError, "FbDataSet(" + Name + ") refresh after post: " + error.Message());
        }
    }
}

void FbDataSet::InternalDelete() {
    if (DeleteText().empty()) throw FbError(kCannotDelete);
    const Record record = CachedRecord(*CurrentIndex());
    PrepareStatement(delete_, DeleteText());
    FillParams(delete_, record, record);
    delete_.ExecQuery();
    delete_.Close();
    CheckRecordStillThere(delete_);
}

void FbDataSet::InternalRefresh() {
    const std::optional<std::size_t> index = CurrentIndex();
    if (!RefreshText().empty() && !rereadAll_) {
        if (index) {
            Record record = CachedRecord(*index);
            if (RefreshRecord(record)) UpdateCachedRecord(*index, record);
        }
        return;
    }
    ReopenCursor(CurrentDBKey(), index ? RowNumber(*index) : 0);
}

void FbDataSet::ReopenCursor(const std::string& dbKey, std::int64_t row) {
    select_.Close();
    ClearCache();
    StartCursor();
    std::optional<std::size_t> target;
    if (!dbKey.empty())
        for (std::size_t i = 0; !target && EnsureCached(i); ++i)
            if (KeyBytes(CachedValue(i, KeySlot())) == dbKey) target = i;
    if (!target && row > 0) target = FindBookmarkRecord(Bookmark{row});
    // The row is gone: the same row number, else the last row; the first
    // when the record had no row number.
    if (!target && CachedCount() > 0) target = row > 0 ? CachedCount() - 1 : 0;
    SetCurrentIndex(target.value_or(0));
}

// --- values of cached records ---------------------------------------------------------

Variant FbDataSet::GetBufferFieldValue(const Record& record, const Field* field, int column) const {
    int slot = kSkippedColumn;
    if (field) {
        // A calculated or lookup field has no column (FieldNo 0), and so no
        // value in the record; -1 would read as the row key's slot.
        if (field->FieldNo() > 0) slot = field->FieldNo() - 1;
    } else if (column >= 0 && static_cast<std::size_t>(column) < columnSlots_.size())
        slot = columnSlots_[static_cast<std::size_t>(column)];
    if (slot == kKeyColumn) return KeyVariant(KeyBytes(record.values[KeySlot()]));
    if (slot < 0 || static_cast<std::size_t>(slot) >= record.values.size()) return Variant::Null();
    const Variant& value = record.values[static_cast<std::size_t>(slot)];
    return value.IsEmpty() ? Variant::Null() : value;
}

// While inserting, the record before the place the new record takes: the
// last one when it is appended. Every cached record is visible, as the
// layer has no cached updates whose deleted records would be hidden.
Variant FbDataSet::PreviousValue(const Field& field) const {
    std::size_t place = 0;
    if (State() == DataSetState::Insert) {
        place = InsertIndex();
    } else {
        const std::optional<std::size_t> index = CurrentIndex();
        if (!index) return Variant();
        place = *index;
    }
    if (place == 0 || place > CachedCount()) return Variant();
    return GetBufferFieldValue(CachedRecord(place - 1), &field, -1);
}

// --- row key and bookmarks -----------------------------------------------------------

std::int64_t FbDataSet::RowNumber(std::size_t index) const {
    const Variant row = CachedValue(index, RowSlot());
    return row.IsNull() || row.IsEmpty() ? 0 : row.AsInt64();
}

std::string FbDataSet::CurrentDBKey() const {
    if (State() == DataSetState::Insert) return {};
    const std::optional<std::size_t> index = CurrentIndex();
    return index ? KeyBytes(CachedValue(*index, KeySlot())) : std::string();
}

std::string FbDataSet::GetDBKey() const {
    if (!Active()) return {};
    const std::string key = CurrentDBKey();
    if (std::all_of(key.begin(), key.end(), [](char c) { return c == 0; })) return {};
    std::string hex;
    for (const char c : key) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

bool FbDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& values,
                       LocateOptions options) {
    if (!Utf8SameText(keyFields, kDbKeyName) || values.size() != 1)
        return DataSet::Locate(keyFields, values, options);
    CheckBrowseMode();
    return LocateDBKey(KeyFromHex(VarToStr(values[0])));
}

bool FbDataSet::LocateDBKey(const std::string& key) {
    if (key.empty()) return false;
    for (std::size_t i = 0; EnsureCached(i); ++i)
        if (KeyBytes(CachedValue(i, KeySlot())) == key) {
            GotoBookmark(BookmarkOfRecord(i));
            return true;
        }
    return false;
}

Bookmark FbDataSet::BookmarkOfRecord(std::size_t index) const {
    const std::int64_t row = RowNumber(index);
    if (row > 0) return Bookmark{row};
    // Inserted in this session: the record's own id, kept apart by its sign.
    return Bookmark{-static_cast<std::int64_t>(CachedId(index))};
}

std::optional<std::size_t> FbDataSet::FindBookmarkRecord(Bookmark bookmark) {
    if (bookmark.value > 0) {
        while (rowsFetched_ < bookmark.value && FetchBlock()) {
        }
        // Until records are inserted or deleted, row n sits at index n - 1.
        const auto guess = static_cast<std::size_t>(bookmark.value - 1);
        if (guess < CachedCount() && RowNumber(guess) == bookmark.value) return guess;
        for (std::size_t i = 0; i < CachedCount(); ++i)
            if (RowNumber(i) == bookmark.value) return i;
        return std::nullopt;
    }
    for (std::size_t i = 0; i < CachedCount(); ++i)
        if (-static_cast<std::int64_t>(CachedId(i)) == bookmark.value) return i;
    return std::nullopt;
}

bool FbDataSet::CanModify() const {
    return DataSet::CanModify() &&
           (!InsertText().empty() || !ModifyText().empty() || !DeleteText().empty());
}

}  // namespace zor
