/*
 * Runs one SQL statement through the Firebird client and converts values both ways. Prepare
 * replaces the named parameters, has the server compile the text and fills params_, columns_ and
 * row_. ExecQuery packs the parameter values into a message and brings the first row into row_;
 * Next overwrites it with the following one. FbParam and FbColumn hold a statement and an index,
 * so they show what the statement has at the moment of the call. Unprepare undoes all this, and a
 * new text, database or rewriter goes through it.
 */
#include "platform/firebird/fbstatement.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/core/datetext.h"
#include "platform/core/utf8.h"
#include "platform/data/recordcache.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbmessagebytes.h"
#include "platform/firebird/fbsqlparams.h"
#include "platform/firebird/fbvalues.h"

namespace zor {

namespace {

// Blob content is read and written in pieces of at most this size; reading keeps one such piece on
// the stack.
constexpr unsigned kBlobSegment = 32768;

template <class T>
void Store(unsigned char* data, T value) {
    // Copied bytewise, so the place in the message need not be aligned for T.
    std::memcpy(data, &value, sizeof value);
}


bool IsDateType(short type) { return type == kSqlTimestamp || type == kSqlDate || type == kSqlTime; }
bool IsTextType(short type) { return type == kSqlText || type == kSqlVarying; }

std::string RightTrimmed(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return std::string(text.substr(0, end));
}

// Whether text, after blanks and remarks, begins with the word SELECT or
// WITH: a statement that may be a plain select. (A selectable EXECUTE BLOCK
// is a select too, and may write.)
bool BeginsAsSelect(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (text.substr(at, 2) == "--") {
            // Stops at the line break, which the next turn skips as a blank. A remark that never
            // ends gives npos, which ends the loop and makes the answer false.
            at = text.find('\n', at);
        } else if (text.substr(at, 2) == "/*") {
            at = text.find("*/", at + 2);
            if (at != std::string_view::npos) at += 2;
        } else {
            break;
        }
    }
    if (at >= text.size()) return false;
    const auto word = [&](std::string_view expected) {
        if (text.size() - at < expected.size()) return false;
        // Clearing bit 0x20 turns a lower-case letter into upper case: "s" (0x73) becomes "S"
        // (0x53).
        for (std::size_t i = 0; i < expected.size(); ++i)
            if ((text[at + i] & ~0x20) != expected[i]) return false;
        const std::size_t end = at + expected.size();
        if (end == text.size()) return true;
        // The word must end here: "SELECT*" and "SELECT(" count, "SELECTED" and "WITH_X" do not.
        const char next = text[end];
        return !(std::isalnum(static_cast<unsigned char>(next)) || next == '_' || next == '$');
    };
    return word("SELECT") || word("WITH");
}

// Whether a select ends in WITH LOCK: it locks the rows it reads, as an
// update would, until the transaction commits.
bool EndsWithLock(std::string_view text) {
    std::size_t end = text.find_last_not_of(" \t\r\n;");
    if (end == std::string_view::npos) return false;
    text = text.substr(0, end + 1);
    // Takes the word and the blanks before it off the end of text, so that the next call sees what
    // stood in front. For "... WITH LOCK;" the semicolon goes first, then LOCK, and WITH is left
    // as the last word. A word joined to what precedes it, as in "XLOCK", does not count.
    const auto lastWord = [&](std::string_view expected) {
        if (text.size() < expected.size()) return false;
        const std::string_view tail = text.substr(text.size() - expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            if ((tail[i] & ~0x20) != expected[i]) return false;
        text.remove_suffix(expected.size());
        const std::size_t before = text.find_last_not_of(" \t\r\n");
        const bool separated = before == std::string_view::npos || before + 1 < text.size();
        text = text.substr(0, before == std::string_view::npos ? 0 : before + 1);
        return separated;
    };
    return lastWord("LOCK") && lastWord("WITH");
}

// What one parameter goes to the server as.
struct ParamMessage {
    bool Null = false;
    // Type, scale, length and character set start as the server described the parameter and are
    // then changed to suit the value. Which of Bytes, Integer, Real and Date is filled follows
    // from the final Type.
    short Type = 0;
    short SubType = 0;
    short Scale = 0;
    unsigned Length = 0;
    unsigned CharSet = 0;
    std::string Bytes;  // text, blob content
    int64_t Integer = 0;
    double Real = 0;
    TDateTime Date = 0;
};

}  // namespace

// ----- FbParam -----

const std::string& FbParam::Name() const { return Info().Name; }
const FbFieldInfo& FbParam::Info() const { return statement_->params_.at(static_cast<std::size_t>(index_)).Info; }
const Variant& FbParam::Value() const { return statement_->params_.at(static_cast<std::size_t>(index_)).Value; }
bool FbParam::IsNull() const { return Value().IsNull() || Value().IsEmpty(); }
void FbParam::Clear() { statement_->SetParamValue(index_, Variant::Null()); }
void FbParam::SetValue(const Variant& value) { statement_->SetParamValue(index_, value); }

// An empty text stays an empty text for a CHAR, VARCHAR or blob but means NULL for other types. A
// date is parsed here, by the framework's rules; a number's text is sent as text and converted by
// the server.
void FbParam::SetAsString(std::string_view text) {
    const short type = Info().BaseType();
    if (IsTextType(type) || type == kSqlBlob) {
        SetValue(Variant(text));
    } else if (text.empty()) {
        Clear();
    } else if (IsDateType(type)) {
        SetValue(Variant::FromDateTime(Variant(text).AsDateTime()));
    } else {
        SetValue(Variant(text));
    }
}

// ----- FbColumn -----

const FbFieldInfo& FbColumn::Info() const { return statement_->columns_.at(static_cast<std::size_t>(index_)); }

bool FbColumn::IsNull() const {
    statement_->CheckRow();
    const FbFieldInfo& info = Info();
    // The flag is a two-byte integer in the same message as the values; anything but zero means
    // NULL.
    return LoadUnaligned<int16_t>(statement_->row_.data() + info.NullOffset) != 0;
}

// Gives CHAR, VARCHAR and blob values as the server sent them: a CHAR keeps its padding and
// nothing is converted. Other types give the bytes of their text form. NULL and an empty value
// both come out empty.
std::vector<uint8_t> FbColumn::AsBytes() const {
    if (IsNull()) return {};
    const FbFieldInfo& info = Info();
    const unsigned char* data = statement_->ColumnData(index_);
    std::string bytes;
    switch (info.BaseType()) {
    case kSqlText:
        bytes.assign(reinterpret_cast<const char*>(data), info.Length);
        break;
    case kSqlVarying:
        bytes.assign(reinterpret_cast<const char*>(data) + 2, LoadUnaligned<uint16_t>(data));
        break;
    case kSqlBlob:
        bytes = statement_->ReadBlob(data);
        break;
    default:
        bytes = AsString();
    }
    return {bytes.begin(), bytes.end()};
}

// A blob is passed on piece by piece, so the sink may be called many times, or not at all for an
// empty one. Other values arrive in a single call, even when empty. NULL makes no call.
void FbColumn::ReadBytes(const std::function<void(std::string_view)>& sink) const {
    if (IsNull()) return;
    if (Info().BaseType() == kSqlBlob) {
        statement_->ReadBlobSegments(statement_->ColumnData(index_), sink);
        return;
    }
    const std::vector<uint8_t> bytes = AsBytes();
    sink(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string FbColumn::AsString() const {
    if (IsNull()) return {};
    const FbFieldInfo& info = Info();
    const unsigned char* data = statement_->ColumnData(index_);
    const FbDatabase& database = *statement_->database_;
    std::string_view raw;
    std::string blob;
    switch (info.BaseType()) {
    case kSqlText:
        raw = std::string_view(reinterpret_cast<const char*>(data), info.Length);
        // Octets keep their full length: a trailing blank may be part of the data.
        if (info.CharSet == kCharSetOctets) return std::string(raw);
        return database.ConvertToSys(RightTrimmed(raw));
    case kSqlVarying:
        raw = std::string_view(reinterpret_cast<const char*>(data) + 2, LoadUnaligned<uint16_t>(data));
        return info.CharSet == kCharSetOctets ? std::string(raw) : database.ConvertToSys(raw);
    case kSqlBlob:
        blob = statement_->ReadBlob(data);
        // Subtype 1 is a text blob; the content of others is not touched.
        return info.SubType == 1 ? database.ConvertToSys(blob) : blob;
    default:
        // This cannot run in circles: Decode comes back to AsString just for the three types
        // handled above.
        return VarToStr(AsVariant());
    }
}

// One column's value handed to a sink in the form the framework's variants
// hold it: the sink has Null, Integer, LargeInt, Money, Double, DateTime,
// Boolean and Text.
template <class Sink>
void FbColumn::Decode(Sink& sink) const {
    if (IsNull()) return sink.Null();
    const FbFieldInfo& info = Info();
    const unsigned char* data = statement_->ColumnData(index_);
    // An exact number is stored as an integer with a power of ten beside it: 1234 at scale -2
    // stands for 12.34. The last argument is true for 64-bit columns.
    const auto scaled = [&sink](int64_t value, short scale, bool wide) { fb::SinkScaled(sink, value, scale, wide); };
    switch (info.BaseType()) {
    case kSqlText:
    case kSqlVarying:
    case kSqlBlob:
        return sink.Text(AsString());
    case kSqlShort:
        return scaled(LoadUnaligned<int16_t>(data), info.Scale, false);
    case kSqlLong:
        return scaled(LoadUnaligned<int32_t>(data), info.Scale, false);
    case kSqlInt64:
        return scaled(LoadUnaligned<int64_t>(data), info.Scale, true);
    case kSqlFloat:
        return sink.Double(static_cast<double>(LoadUnaligned<float>(data)));
    case kSqlDouble:
    case kSqlDFloat:
        return sink.Double(LoadUnaligned<double>(data));
    case kSqlTimestamp: {
        const auto stamp = LoadUnaligned<ISC_TIMESTAMP>(data);
        return sink.DateTime(
            ComposeDateTime(fb::DecodeServerDate(stamp.timestamp_date), fb::DecodeServerTime(stamp.timestamp_time)));
    }
    case kSqlDate:
        return sink.DateTime(fb::DecodeServerDate(LoadUnaligned<ISC_DATE>(data)));
    case kSqlTime:
        return sink.DateTime(fb::DecodeServerTime(LoadUnaligned<ISC_TIME>(data)));
    case kSqlBoolean:
        return sink.Boolean(LoadUnaligned<FB_BOOLEAN>(data) != 0);
    case kSqlNull:
        return sink.Null();
    default:
        // A type without a case raises instead of giving a doubtful value. Columns that a row plan
        // leaves to PackInto end here too.
        throw FbError("Column " + info.Name + ": SQL type " + std::to_string(info.SqlType) + " is not supported");
    }
}

namespace {

// Takes the single call Decode makes for a column and keeps it as a variant. PackInto hands the
// same Decode a RowWriter instead, so both give a value by the same rules.
struct VariantSink {
    Variant value;
    void Null() { value = Variant::Null(); }
    void Integer(int32_t number) { value = Variant(number); }
    void LargeInt(int64_t number) { value = Variant(number); }
    void Money(Currency number) { value = Variant(number); }
    void Double(double number) { value = Variant(number); }
    void DateTime(TDateTime stamp) { value = Variant::FromDateTime(stamp); }
    void Boolean(bool flag) { value = Variant(flag); }
    void Text(std::string text) { value = Variant(std::move(text)); }
};

}  // namespace

Variant FbColumn::AsVariant() const {
    VariantSink sink;
    Decode(sink);
    return std::move(sink.value);
}

void FbColumn::PackInto(RowWriter& writer) const { Decode(writer); }

// NULL reads as zero, as the components the framework was written for did.
int32_t FbColumn::AsInteger() const { return IsNull() ? 0 : AsVariant().AsInteger(); }
int64_t FbColumn::AsInt64() const { return IsNull() ? 0 : AsVariant().AsInt64(); }
double FbColumn::AsDouble() const { return IsNull() ? 0 : AsVariant().AsDouble(); }
Currency FbColumn::AsCurrency() const { return IsNull() ? Currency{} : AsVariant().AsCurrency(); }
TDateTime FbColumn::AsDateTime() const { return IsNull() ? 0 : AsVariant().AsDateTime(); }
bool FbColumn::AsBoolean() const { return IsNull() ? false : AsVariant().AsBoolean(); }

// ----- FbStatement -----

FbStatement::FbStatement(FbDatabase* database, FbTransaction* transaction) {
    SetDatabase(database);
    SetTransaction(transaction);
}

FbStatement::~FbStatement() {
    // The handles are given back while the database is still known; then the transaction and the
    // database are told to forget this object, in the reverse of the order they were set.
    Unprepare();
    if (transaction_) transaction_->RemoveUser(this);
    if (database_) database_->RemoveStatement(this);
}

void FbStatement::SetDatabase(FbDatabase* database) {
    if (database == database_) return;
    // A prepared handle belongs to the attachment it was made on, so it cannot move to another
    // database. The parameter values go with it.
    Unprepare();
    if (database_) database_->RemoveStatement(this);
    database_ = database;
    if (database_) database_->AddStatement(this);
}

void FbStatement::SetTransaction(FbTransaction* transaction) {
    if (transaction == transaction_) return;
    // Only the cursor is tied to the transaction. The prepared statement and the parameter values
    // stay usable under the new one.
    Close();
    if (transaction_) transaction_->RemoveUser(this);
    transaction_ = transaction;
    if (transaction_) transaction_->AddUser(this);
}

void FbStatement::SetSQL(std::string sql) {
    Unprepare();
    // A rewriter belongs to the text it was set for: a different text drops it, the same text
    // keeps it. SetRewriter therefore has to come after SetSQL.
    if (sql != sql_) rewriter_.reset();
    sql_ = std::move(sql);
}

uint16_t FbStatement::GetCodePage() const {
    return database_ ? database_->CodePage() : kCodePageWin1252;
}

std::string FbStatement::ConvertFromSys(std::string_view text) const {
    if (!database_) throw Exception(NoDatabaseMessage("ConvertFromSys", "FbStatement"));
    return database_->ConvertFromSys(text);
}

std::string FbStatement::ConvertToSys(std::string_view text) const {
    if (!database_) throw Exception(NoDatabaseMessage("ConvertToSys", "FbStatement"));
    return database_->ConvertToSys(text);
}

void FbStatement::SetRewriter(std::unique_ptr<FbSqlRewriter> rewriter) {
    Unprepare();
    rewriter_ = std::move(rewriter);
}

void FbStatement::SetParamCheck(bool check) {
    if (check == paramCheck_) return;
    Unprepare();
    paramCheck_ = check;
}

void FbStatement::Prepare() {
    if (Prepared()) return;
    // The checks run before the server is asked, so a failure here leaves the statement unprepared
    // and otherwise unchanged.
    if (!database_) throw FbError("Database not assigned");
    if (!transaction_) throw FbError("Transaction not assigned");
    if (sql_.find_first_not_of(" \t\r\n") == std::string::npos) throw FbError("Empty query");
    Firebird::IAttachment* attachment = database_->CheckedAttachment();
    Firebird::ITransaction* transaction = transaction_->CheckedHandle();
    const std::string source = rewriter_ ? rewriter_->TextToPrepare(sql_) : sql_;
    // With parameter checking off the text goes out as it is, Names is empty and the parameters
    // are left without names.
    SqlWithPositionalParams rewritten =
        paramCheck_ ? ReplaceNamedParams(source) : SqlWithPositionalParams{source, {}};
    const std::string text = database_->ConvertFromSys(rewritten.Sql);
    // A select's plan comes with the prepare's answer (no round trip of its
    // own): it tells whether the select reads a stored procedure.
    const bool maySelect = BeginsAsSelect(rewritten.Sql);
    const unsigned flags = Firebird::IStatement::PREPARE_PREFETCH_METADATA |
                           (maySelect ? Firebird::IStatement::PREPARE_PREFETCH_DETAILED_PLAN : 0);
    handle_ = fb::Guard([&] {
        return attachment->prepare(&fb::Status(), transaction, static_cast<unsigned>(text.size()), text.c_str(),
                                   SQL_DIALECT_V6, flags);
    });
    // The kept text is the one with "?" in it, in the system's code page and not the server's.
    // Names stays valid, as just Sql is moved out.
    preparedSql_ = std::move(rewritten.Sql);
    database_->CountPrepare();
    // The handle exists from here on. If describing fails halfway, it must be freed along with
    // what was gathered, or later calls would meet a prepared statement with missing parameters or
    // columns.
    try {
        Describe();
        // True only when all the tests agree that running the statement writes nothing and locks
        // nothing. ExecQuery and Next then do not mark the transaction as having done work. In
        // doubt it is false. The plan comes last because it is asked for only when the cheaper
        // tests pass.
        plainSelect_ = maySelect && type_ == FbStatementType::Select &&
                       !EndsWithLock(preparedSql_) && !PlanReadsProcedure();
        // Both lists follow the order of the "?" in the text, so position i in one is position i
        // in the other.
        for (std::size_t i = 0; i < params_.size() && i < rewritten.Names.size(); ++i)
            params_[i].Info.Name = rewritten.Names[i];
    } catch (...) {
        Unprepare();
        throw;
    }
}

void FbStatement::Describe() {
    auto& status = fb::Status();
    fb::Guard([&] {
        type_ = static_cast<FbStatementType>(handle_->getType(&status));
        inputMeta_ = handle_->getInputMetadata(&status);
        outputMeta_ = handle_->getOutputMetadata(&status);
    });
    auto describe = [&](Firebird::IMessageMetadata* meta, unsigned index) {
        FbFieldInfo info;
        fb::Guard([&] {
            info.Name = database_->ConvertToSys(meta->getAlias(&status, index));
            info.FieldName = database_->ConvertToSys(meta->getField(&status, index));
            info.RelationName = database_->ConvertToSys(meta->getRelation(&status, index));
            // The lowest bit of an SQL type tells whether NULL is allowed: INTEGER is 496, and 497
            // when it may be NULL. Comparisons with the kSql constants therefore go through
            // BaseType.
            info.SqlType = static_cast<short>(meta->getType(&status, index) | (meta->isNullable(&status, index) ? 1 : 0));
            info.SubType = static_cast<short>(meta->getSubType(&status, index));
            info.Scale = static_cast<short>(meta->getScale(&status, index));
            info.Length = meta->getLength(&status, index);
            info.CharSet = meta->getCharSet(&status, index);
            info.Offset = meta->getOffset(&status, index);
            info.NullOffset = meta->getNullOffset(&status, index);
        });
        return info;
    };
    const unsigned inputs = fb::Guard([&] { return inputMeta_->getCount(&status); });
    // Describe appends, so params_ and columns_ must be empty on entry; Unprepare leaves them so.
    for (unsigned i = 0; i < inputs; ++i) params_.push_back({describe(inputMeta_, i), Variant::Null()});
    const unsigned outputs = fb::Guard([&] { return outputMeta_->getCount(&status); });
    for (unsigned i = 0; i < outputs; ++i) columns_.push_back(describe(outputMeta_, i));
    // One buffer serves all rows. It has the length of the whole output message, and the offsets
    // in columns_ point into it.
    row_.assign(fb::Guard([&] { return outputMeta_->getMessageLength(&status); }), 0);
}

bool FbStatement::PlanReadsProcedure() const {
    try {
        const char* plan = fb::Guard([&] { return handle_->getPlan(&fb::Status(), true); });
        // The detailed plan names each procedure it reads as
        // 'Procedure "NAME" Scan'; without a plan, assume the worst.
        return plan == nullptr || std::strstr(plan, "Procedure \"") != nullptr;
    } catch (const std::exception&) {
        // An unreadable plan does not fail the prepare; the statement is just treated as one that
        // may write.
        return true;
    }
}

// Releases from the inside out: the cursor, the two descriptions, then the statement they came
// from. Does little on a statement that was never prepared, so callers need not ask first.
void FbStatement::Unprepare() noexcept {
    Close();
    fb::ReleaseInterface(inputMeta_);
    fb::ReleaseInterface(outputMeta_);
    if (handle_) {
        try {
            // A successful free also releases the interface, so the pointer is simply dropped.
            // After a failed one the reference is still held here.
            handle_->free(&fb::Status());
            handle_ = nullptr;
        } catch (const Firebird::FbException&) {
            // The attachment is gone; the handle only needs releasing.
            fb::ReleaseInterface(handle_);
        }
    }
    // The values live in these slots and are lost with them: they must be set again after the next
    // prepare. FbQuery keeps its own list and copies it over each time.
    params_.clear();
    columns_.clear();
    row_.clear();
    preparedSql_.clear();
    type_ = FbStatementType::Unknown;
    plainSelect_ = false;
    eof_ = bof_ = false;
}

// Lets callers ask for parameters, columns or the type without preparing first. Such a question
// can therefore go to the server and raise any error of Prepare.
void FbStatement::EnsurePrepared() {
    if (!Prepared()) Prepare();
}

FbStatementType FbStatement::StatementType() {
    EnsurePrepared();
    return type_;
}

int FbStatement::ParamCount() {
    EnsurePrepared();
    return static_cast<int>(params_.size());
}

FbParam FbStatement::Params(int index) {
    EnsurePrepared();
    if (index < 0 || index >= static_cast<int>(params_.size()))
        throw FbError("Parameter index " + std::to_string(index) + " out of range");
    return FbParam(*this, index);
}

std::optional<FbParam> FbStatement::FindParam(std::string_view name) {
    EnsurePrepared();
    // The first slot of a name is enough, as SetParamValue writes to all slots that share it.
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (Utf8SameText(params_[i].Info.Name, name)) return FbParam(*this, static_cast<int>(i));
    return std::nullopt;
}

FbParam FbStatement::ParamByName(std::string_view name) {
    if (auto param = FindParam(name)) return *param;
    throw FbError("Parameter \"" + std::string(name) + "\" not found");
}

void FbStatement::SetParamValue(int index, const Variant& value) {
    ParamSlot& slot = params_.at(static_cast<std::size_t>(index));
    // An array of bytes is allowed and goes out as raw bytes.
    if (value.IsArray() && value.ElementType() != varByte)
        throw FbError("Parameter " + slot.Info.Name + ": an array cannot be sent to the server");
    // Parameters without a name are independent, so a value reaches this slot alone.
    if (slot.Info.Name.empty()) {
        slot.Value = value;
        return;
    }
    // A name used several times has one slot for each "?": "A = :d OR B = :d" has two, and setting
    // either fills both.
    const std::string name = slot.Info.Name;
    for (ParamSlot& other : params_)
        if (Utf8SameText(other.Info.Name, name)) other.Value = value;
}

int FbStatement::FieldCount() {
    EnsurePrepared();
    return static_cast<int>(columns_.size());
}

FbColumn FbStatement::Fields(int index) {
    EnsurePrepared();
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        throw FbError("Field index " + std::to_string(index) + " out of range");
    return FbColumn(*this, index);
}

std::optional<FbColumn> FbStatement::FindField(std::string_view name) {
    EnsurePrepared();
    // When two columns share a name, the first one is found.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (Utf8SameText(columns_[i].Name, name)) return FbColumn(*this, static_cast<int>(i));
    return std::nullopt;
}

FbColumn FbStatement::FieldByName(std::string_view name) {
    if (auto column = FindField(name)) return *column;
    throw FbError("Field \"" + std::string(name) + "\" not found");
}

// Works in two passes. The first chooses for each value the form it travels in, often not the type
// the server described; the second has the client lay out a message for those forms and stores the
// values at the offsets it gives. The result is the caller's to release, and is null when there
// are no parameters.
Firebird::IMessageMetadata* FbStatement::BuildInputMessage(std::vector<unsigned char>& buffer) {
    if (params_.empty()) return nullptr;
    auto& status = fb::Status();
    std::vector<ParamMessage> messages;
    messages.reserve(params_.size());
    for (const ParamSlot& slot : params_) {
        ParamMessage message;
        const FbFieldInfo& info = slot.Info;
        const short target = info.BaseType();
        const Variant& value = slot.Value;
        message.Type = target;
        message.SubType = info.SubType;
        message.Scale = info.Scale;
        message.Length = info.Length;
        message.CharSet = info.CharSet;
        // The mask leaves the plain type code, without flags such as the array bit.
        const VarTypeCode code = value.Type() & varTypeMask;
        const bool bytes = value.IsArray();
        if (value.IsNull() || value.IsEmpty()) {
            // A NULL keeps the described type; only its flag will be set.
            message.Null = true;
        } else if (target == kSqlBlob) {
            if (bytes) {
                const std::vector<uint8_t> raw = value.AsBytes();
                message.Bytes.assign(raw.begin(), raw.end());
            } else {
                // Just text blobs (subtype 1) are converted to the server's code page.
                message.Bytes = info.SubType == 1 ? database_->ConvertFromSys(VarToStr(value)) : VarToStr(value);
            }
            // The message carries the blob's eight-byte id, not its content, which WriteBlob sends
            // separately.
            message.Length = sizeof(ISC_QUAD);
        } else if (bytes || value.IsText()) {
            // Text and bytes go as a VARCHAR of their own length whatever the target is, which
            // leaves the conversion to the server: "12.5" for a NUMERIC parameter travels as four
            // characters.
            message.Type = kSqlVarying;
            message.Scale = 0;
            if (bytes) {
                const std::vector<uint8_t> raw = value.AsBytes();
                message.Bytes.assign(raw.begin(), raw.end());
                message.CharSet = kCharSetOctets;
            } else {
                // The described character set means something for text targets alone; for others
                // the text is sent with set 0 (NONE).
                if (!IsTextType(target)) message.CharSet = 0;
                message.Bytes = message.CharSet == kCharSetOctets ? value.AsString()
                                                                   : database_->ConvertFromSys(value.AsString());
            }
            // An empty text still declares one byte of room, while the length stored with it is 0.
            message.Length = static_cast<unsigned>(std::max<std::size_t>(message.Bytes.size(), 1));
        } else if (code == varDate) {
            message.Date = value.AsDateTime();
            // A date value takes the parameter's own date type and otherwise goes as a full
            // timestamp. DATE and TIME are both four bytes long, so one size serves the two.
            message.Type = IsDateType(target) ? target : kSqlTimestamp;
            message.Length = message.Type == kSqlTimestamp ? sizeof(ISC_TIMESTAMP) : sizeof(ISC_DATE);
            message.Scale = 0;
        } else if (code == varBoolean) {
            message.Integer = value.AsBoolean() ? 1 : 0;
            // For a target that is not BOOLEAN the value goes as the SMALLINT 1 or 0.
            message.Type = target == kSqlBoolean ? kSqlBoolean : kSqlShort;
            message.Length = target == kSqlBoolean ? sizeof(FB_BOOLEAN) : sizeof(int16_t);
            message.Scale = 0;
        } else if (code == varCurrency) {
            // A currency is already counted in ten-thousandths: 12.34 goes as 123400 at scale -4,
            // with no rounding through a double.
            message.Integer = value.AsCurrency().scaled;
            message.Type = kSqlInt64;
            message.Length = sizeof(int64_t);
            message.Scale = -4;
        } else if (code == varDouble || code == varSingle) {
            message.Real = value.AsDouble();
            message.Type = kSqlDouble;
            message.Length = sizeof(double);
            message.Scale = 0;
        } else {
            // What remains is sent as a 64-bit integer at scale 0; fitting it to a narrower or
            // scaled target is the server's part.
            message.Integer = value.AsInt64();
            message.Type = kSqlInt64;
            message.Length = sizeof(int64_t);
            message.Scale = 0;
        }
        if (!IsTextType(message.Type) && message.Type != kSqlBlob) message.CharSet = 0;
        messages.push_back(std::move(message));
    }

    Firebird::IMessageMetadata* meta = fb::Guard([&] {
        Firebird::IMetadataBuilder* builder = inputMeta_->getBuilder(&status);
        try {
            for (unsigned i = 0; i < messages.size(); ++i) {
                const ParamMessage& message = messages[i];
                // The added bit allows NULL for each parameter, even where the server described it
                // otherwise, so the null flag stored below is heeded.
                builder->setType(&status, i, static_cast<unsigned>(message.Type | 1));
                builder->setSubType(&status, i, message.SubType);
                builder->setLength(&status, i, message.Length);
                builder->setScale(&status, i, message.Scale);
                builder->setCharSet(&status, i, message.CharSet);
            }
            // The finished description is an object of its own, so the builder can be released on
            // both ways out.
            Firebird::IMessageMetadata* built = builder->getMetadata(&status);
            builder->release();
            return built;
        } catch (...) {
            builder->release();
            throw;
        }
    });
    try {
        // The layout exists from here on, and a failure while filling it must release it. The
        // buffer starts as zeros, so a NULL's value bytes stay zero.
        buffer.assign(fb::Guard([&] { return meta->getMessageLength(&status); }), 0);
        for (unsigned i = 0; i < messages.size(); ++i) {
            const ParamMessage& message = messages[i];
            unsigned char* data = buffer.data() + fb::Guard([&] { return meta->getOffset(&status, i); });
            unsigned char* null = buffer.data() + fb::Guard([&] { return meta->getNullOffset(&status, i); });
            Store<int16_t>(null, message.Null ? -1 : 0);
            if (message.Null) continue;
            switch (message.Type) {
            case kSqlVarying:
                // The length in front of the text has two bytes, so 65535 is the most it can tell.
                if (message.Bytes.size() > 0xFFFF)
                    throw FbError("Parameter " + params_[i].Info.Name + ": text longer than 65535 bytes");
                Store<uint16_t>(data, static_cast<uint16_t>(message.Bytes.size()));
                std::memcpy(data + 2, message.Bytes.data(), message.Bytes.size());
                break;
            case kSqlBlob:
                // Creates the blob on the server at this point, in the current transaction, and
                // leaves its id in the message.
                WriteBlob(message.Bytes, data);
                break;
            case kSqlInt64:
                Store<int64_t>(data, message.Integer);
                break;
            case kSqlShort:
                Store<int16_t>(data, static_cast<int16_t>(message.Integer));
                break;
            case kSqlBoolean:
                Store<FB_BOOLEAN>(data, static_cast<FB_BOOLEAN>(message.Integer));
                break;
            case kSqlDouble:
                Store<double>(data, message.Real);
                break;
            case kSqlTimestamp:
                Store<ISC_TIMESTAMP>(data, {fb::EncodeServerDate(message.Date), fb::EncodeServerTime(message.Date)});
                break;
            case kSqlDate:
                Store<ISC_DATE>(data, fb::EncodeServerDate(message.Date));
                break;
            case kSqlTime:
                Store<ISC_TIME>(data, fb::EncodeServerTime(message.Date));
                break;
            default:
                break;
            }
        }
    } catch (...) {
        meta->release();
        throw;
    }
    return meta;
}

// Closes an earlier cursor, packs the parameters and runs the statement. A select opens a cursor
// and reads its first row at once, so the end flag is right without a call to Next; other
// statements run to completion here.
void FbStatement::ExecQuery() {
    EnsurePrepared();
    Close();
    closedByTransaction_ = false;
    if (!transaction_) throw FbError("Transaction not assigned");
    Firebird::ITransaction* transaction = transaction_->CheckedHandle();
    std::vector<unsigned char> input;
    Firebird::IMessageMetadata* inputMeta = BuildInputMessage(input);
    auto& status = fb::Status();
    // Marked before the call, so the transaction counts as having work even if the statement then
    // fails.
    if (!plainSelect_ && !onlyReads_) transaction_->MarkWork();
    database_->CountExecution();
    try {
        if (type_ == FbStatementType::Select || type_ == FbStatementType::SelectForUpdate) {
            // Passing outputMeta_ makes the rows arrive in the layout that was described, the one
            // the offsets in columns_ refer to.
            cursor_ = fb::Guard([&] {
                return handle_->openCursor(&status, transaction, inputMeta, input.data(), outputMeta_, 0);
            });
            bof_ = true;
            eof_ = false;
            hasRow_ = false;
            const int result = fb::Guard([&] { return cursor_->fetchNext(&status, row_.data()); });
            hasRow_ = result == Firebird::IStatus::RESULT_OK;
            eof_ = !hasRow_;
        } else {
            // A statement with output but no cursor, such as EXECUTE PROCEDURE, gives its one row
            // straight into row_. Without output the statement is at its end at once.
            const bool outputs = !columns_.empty();
            Firebird::ITransaction* after = fb::Guard([&] {
                return handle_->execute(&status, transaction, inputMeta, input.data(),
                                        outputs ? outputMeta_ : nullptr, outputs ? row_.data() : nullptr);
            });
            // The statement may itself have ended or started a transaction; the handle returned is
            // the one in force afterwards.
            transaction_->HandleChangedByStatement(after);
            hasRow_ = outputs;
            bof_ = true;
            eof_ = !outputs;
        }
    } catch (...) {
        Close();
        fb::ReleaseInterface(inputMeta);
        throw;
    }
    fb::ReleaseInterface(inputMeta);
}

bool FbStatement::Next() {
    if (closedByTransaction_) throw FbError("Cursor is closed");
    // Without a cursor, the first Next after EXECUTE PROCEDURE steps off its single row and
    // returns false; another one raises. A cursor at its end keeps returning false instead.
    if (!cursor_) {
        if (!hasRow_) throw FbError("Cursor is closed");
        // The one row of an EXECUTE PROCEDURE.
        hasRow_ = false;
        eof_ = true;
        return false;
    }
    if (eof_) return false;
    // A procedure may write at every row it gives.
    if (!plainSelect_ && !onlyReads_ && transaction_ != nullptr) transaction_->MarkWork();
    int result = 0;
    try {
        result = fb::Guard([&] { return cursor_->fetchNext(&fb::Status(), row_.data()); });
    } catch (...) {
        // The server's cursor ends with the error; what the buffer still
        // holds is no row.
        Close();
        throw;
    }
    // From here the position is past the first row, even if this fetch found nothing.
    bof_ = false;
    hasRow_ = result == Firebird::IStatus::RESULT_OK;
    eof_ = !hasRow_;
    return hasRow_;
}

// Ends the cursor but keeps the statement prepared and its parameter values in place. The single
// row of a procedure has no cursor and is dropped by the flag alone.
void FbStatement::Close() noexcept {
    hasRow_ = false;
    if (!cursor_) return;
    try {
        cursor_->close(&fb::Status());
        // A successful close also releases the interface; a failed one leaves that to the line
        // below.
        cursor_ = nullptr;
    } catch (const Firebird::FbException&) {
        fb::ReleaseInterface(cursor_);
    }
}

int64_t FbStatement::RowsAffected() const {
    if (!handle_) return 0;
    return static_cast<int64_t>(fb::Guard([&] { return handle_->getAffectedRecords(&fb::Status()); }));
}

void FbStatement::TransactionEnding() noexcept {
    // Must be noted before Close clears cursor_. Reading on afterwards then raises "Cursor is
    // closed", not "No current row".
    if (cursor_) closedByTransaction_ = true;
    Close();
}

// The transaction object itself is going away, so it is forgotten without a call back to it. The
// statement stays prepared, but needs a new transaction before it can run.
void FbStatement::TransactionGone() noexcept {
    Close();
    transaction_ = nullptr;
}

void FbStatement::DatabaseGone(FbDatabase* database) noexcept {
    if (database != database_) return;
    // The handles are given back before the pointer is dropped.
    Unprepare();
    database_ = nullptr;
}

// Guards each read of row_, whose bytes stay behind after the last row or a close. FbRowPlan::Pack
// relies on it too.
void FbStatement::CheckRow() const {
    if (!hasRow_) throw FbError(closedByTransaction_ ? "Cursor is closed" : "No current row");
}

const unsigned char* FbStatement::ColumnData(int index) const {
    // The address is inside row_: the next fetch overwrites what it points at.
    return row_.data() + columns_.at(static_cast<std::size_t>(index)).Offset;
}

std::string FbStatement::ReadBlob(const unsigned char* blobId) const {
    std::string content;
    ReadBlobSegments(blobId, [&](std::string_view segment) { content.append(segment); });
    return content;
}

void FbStatement::ReadBlobSegments(const unsigned char* blobId,
                                   const std::function<void(std::string_view)>& sink) const {
    // The row holds just an id, so the content is fetched now, in the statement's present
    // transaction, which must still be active.
    Firebird::IAttachment* attachment = database_->CheckedAttachment();
    Firebird::ITransaction* transaction = transaction_->CheckedHandle();
    ISC_QUAD id = LoadUnaligned<ISC_QUAD>(blobId);
    auto& status = fb::Status();
    Firebird::IBlob* blob = fb::Guard([&] { return attachment->openBlob(&status, transaction, &id, 0, nullptr); });
    try {
        char segment[kBlobSegment];
        while (true) {
            unsigned length = 0;
            const int result = fb::Guard([&] { return blob->getSegment(&status, sizeof segment, segment, &length); });
            // RESULT_SEGMENT means that the buffer was filled before the segment ended and the
            // rest comes with the next call, so it carries data just as RESULT_OK does. Other
            // results end the reading.
            if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT) break;
            sink(std::string_view(segment, length));
        }
        fb::Guard([&] { blob->close(&status); });
    } catch (...) {
        // Reached by errors of the sink as well as of the server. A successful close has already
        // released the blob, so this happens on failure alone.
        blob->release();
        throw;
    }
}

void FbStatement::WriteBlob(const std::string& bytes, unsigned char* blobId) {
    Firebird::IAttachment* attachment = database_->CheckedAttachment();
    Firebird::ITransaction* transaction = transaction_->CheckedHandle();
    ISC_QUAD id{};
    auto& status = fb::Status();
    Firebird::IBlob* blob = fb::Guard([&] { return attachment->createBlob(&status, transaction, &id, 0, nullptr); });
    try {
        // 70000 bytes go as pieces of 32768, 32768 and 4464. Empty content makes no piece and
        // gives an empty blob, which is not a NULL.
        for (std::size_t at = 0; at < bytes.size(); at += kBlobSegment) {
            const auto length = static_cast<unsigned>(std::min<std::size_t>(kBlobSegment, bytes.size() - at));
            fb::Guard([&] { blob->putSegment(&status, length, bytes.data() + at); });
        }
        fb::Guard([&] { blob->close(&status); });
    } catch (...) {
        blob->release();
        throw;
    }
    // The id goes into the message only once the blob is complete and closed.
    Store<ISC_QUAD>(blobId, id);
}

}  // namespace zor
