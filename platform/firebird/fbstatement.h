#pragma once
// One SQL statement on a database and a transaction: prepared with named
// parameters (":name", rewritten to "?"), typed parameters and result
// columns, a cursor for selects, blobs as text or bytes, dates through the
// client's own encoding. Texts cross through the database's code page.
//
// ExecQuery on a select opens the cursor and fetches the first row, so the
// usual loop is: ExecQuery(); while (!Eof()) { ...; Next(); }. A plain commit
// or rollback of the transaction closes the cursor; a later Next raises
// "Cursor is closed".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"
#include "platform/firebird/fbtransaction.h"

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace zor {

class FbDatabase;
class FbStatement;
class RowWriter;

// The statement types of the server.
enum class FbStatementType : int {
    Unknown = 0,
    Select = 1,
    Insert = 2,
    Update = 3,
    Delete = 4,
    DDL = 5,
    GetSegment = 6,
    PutSegment = 7,
    ExecProcedure = 8,
    StartTransaction = 9,
    Commit = 10,
    Rollback = 11,
    SelectForUpdate = 12,
    SetGenerator = 13,
    Savepoint = 14,
};

// SQL type codes as the server describes them; +1 marks a nullable column.
inline constexpr short kSqlText = 452;
inline constexpr short kSqlVarying = 448;
inline constexpr short kSqlShort = 500;
inline constexpr short kSqlLong = 496;
inline constexpr short kSqlFloat = 482;
inline constexpr short kSqlDouble = 480;
inline constexpr short kSqlDFloat = 530;
inline constexpr short kSqlTimestamp = 510;
inline constexpr short kSqlBlob = 520;
inline constexpr short kSqlArray = 540;
inline constexpr short kSqlTime = 560;
inline constexpr short kSqlDate = 570;
inline constexpr short kSqlInt64 = 580;
inline constexpr short kSqlBoolean = 32764;
inline constexpr short kSqlNull = 32766;

// Description of one parameter or column.
struct FbFieldInfo {
    std::string Name;          // alias of a column, name of a parameter
    std::string FieldName;     // the column's own name
    std::string RelationName;  // its table
    short SqlType = 0;         // with the null bit
    short SubType = 0;
    short Scale = 0;
    unsigned Length = 0;
    unsigned CharSet = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;

    short BaseType() const { return static_cast<short>(SqlType & ~1); }
};

// A parameter of a prepared statement (a handle: valid while the statement
// stays prepared). Setting a named parameter sets every parameter of that
// name.
class FbParam {
public:
    FbParam(FbStatement& statement, int index) : statement_(&statement), index_(index) {}

    int Index() const { return index_; }
    const std::string& Name() const;
    const FbFieldInfo& Info() const;
    short SQLType() const { return Info().SqlType; }
    bool IsNull() const;
    const Variant& Value() const;

    void Clear();  // NULL
    void SetValue(const Variant& value);
    // Text as the framework's callers rely on it: CHAR/VARCHAR and blobs take
    // it as it is; for other types an empty text is NULL, dates and times
    // read it under the format settings, the rest goes to the server as text
    // for it to convert.
    void SetAsString(std::string_view text);
    void SetAsInteger(int32_t value) { SetValue(Variant(value)); }
    void SetAsInt64(int64_t value) { SetValue(Variant(value)); }
    void SetAsDouble(double value) { SetValue(Variant(value)); }
    void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
    void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDateTime(value)); }
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }
    // Raw bytes, for binary blobs.
    void SetAsBytes(std::vector<uint8_t> bytes) { SetValue(Variant::FromBytes(std::move(bytes))); }

private:
    FbStatement* statement_;
    int index_;
};

// A column of the current row (a handle, like FbParam).
class FbColumn {
public:
    FbColumn(const FbStatement& statement, int index) : statement_(&statement), index_(index) {}

    int Index() const { return index_; }
    const FbFieldInfo& Info() const;
    const std::string& Name() const { return Info().Name; }
    const std::string& FieldName() const { return Info().FieldName; }
    const std::string& RelationName() const { return Info().RelationName; }
    short SQLType() const { return Info().SqlType; }
    short SQLSubtype() const { return Info().SubType; }
    short SQLScale() const { return Info().Scale; }
    unsigned Size() const { return Info().Length; }

    bool IsNull() const;
    // CHAR is right-trimmed; a text blob gives its text; other types their
    // variant text; NULL gives "".
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    double AsFloat() const { return AsDouble(); }
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    // Blob and text content as bytes, unconverted.
    std::vector<uint8_t> AsBytes() const;
    // A blob's content handed over a segment at a time, unconverted, so that
    // a large one is never held whole; nothing for NULL. A text column gives
    // its bytes in one piece.
    void ReadBytes(const std::function<void(std::string_view)>& sink) const;
    // Text; double for floating point; integer, currency (scale -1 to -4) or
    // double (below) for exact numbers; date-time for dates and times; blob
    // content as text; NULL as Null.
    Variant AsVariant() const;
    // The value as AsVariant gives it, packed for a record cache.
    void PackInto(RowWriter& writer) const;

private:
    template <class Sink>
    void Decode(Sink& sink) const;

    const FbStatement* statement_;
    int index_;
};

// Supplies the text a statement prepares in place of its own: the database
// layer's rewrite of a select with the user's conditions and sort. The
// statement owns it and drops it when its text changes, since a rewrite
// belongs to one text.
class FbSqlRewriter {
public:
    virtual ~FbSqlRewriter() = default;
    // The text to prepare for the statement text sql (sql itself when
    // nothing is rewritten). May raise; the prepare then fails with it.
    virtual std::string TextToPrepare(const std::string& sql) = 0;
};

class FbStatement : public FbTransactionUser {
public:
    explicit FbStatement(FbDatabase* database = nullptr, FbTransaction* transaction = nullptr);
    virtual ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    FbDatabase* Database() const { return database_; }
    void SetDatabase(FbDatabase* database);
    FbTransaction* Transaction() const { return transaction_; }
    void SetTransaction(FbTransaction* transaction);

    const std::string& SQL() const { return sql_; }
    // A new text unprepares the statement; a different one also drops the
    // rewriter.
    void SetSQL(std::string sql);

    // The rewriter whose text is prepared instead of SQL(); none by default.
    // Setting one unprepares the statement.
    FbSqlRewriter* Rewriter() const { return rewriter_.get(); }
    void SetRewriter(std::unique_ptr<FbSqlRewriter> rewriter);

    // The database's code page, 1252 without a database; texts to and from
    // it. The conversions raise without a database.
    uint16_t GetCodePage() const;
    std::string ConvertFromSys(std::string_view text) const;
    std::string ConvertToSys(std::string_view text) const;

    // Whether ":name" is read as a parameter (on by default). Off for DDL
    // whose procedure bodies use ":variable".
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool check);

    // Needs a connected database and an active transaction.
    void Prepare();
    bool Prepared() const { return handle_ != nullptr; }
    void Unprepare() noexcept;
    FbStatementType StatementType();
    // Whether running the prepared statement only reads: a select (of a
    // select's text) whose plan reads no stored procedure, since procedures
    // may write. Every other statement, run or fetched from, gives its
    // transaction work (FbTransaction::HasWork).
    bool PlainSelect() const { return plainSelect_; }
    // The caller vouches that running the statement writes nothing, whatever
    // its plan reads (the framework's own dictionary procedures, which only
    // read by contract): it then gives its transaction no work.
    void SetOnlyReads(bool onlyReads) { onlyReads_ = onlyReads; }
    // The text sent to the server (the rewriter's, ":name" rewritten).
    const std::string& PreparedSQL() const { return preparedSql_; }

    // Parameters; reading them prepares the statement.
    int ParamCount();
    FbParam Params(int index);
    FbParam ParamByName(std::string_view name);
    std::optional<FbParam> FindParam(std::string_view name);

    // Runs the statement; a select opens its cursor on the first row, an
    // EXECUTE PROCEDURE makes its outputs the current row.
    void ExecQuery();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Moves to the next row; false at the end.
    bool Next();
    bool Open() const { return cursor_ != nullptr; }
    // Closes the cursor; the statement stays prepared.
    void Close() noexcept;
    // Rows changed by the last insert, update or delete.
    int64_t RowsAffected() const;

    // Columns of the result; reading them prepares the statement.
    int FieldCount();
    FbColumn Fields(int index);
    FbColumn FieldByName(std::string_view name);
    std::optional<FbColumn> FindField(std::string_view name);

    // FbTransactionUser
    void TransactionEnding() noexcept override;
    void TransactionGone() noexcept override;
    void DatabaseGone(FbDatabase* database) noexcept;

private:
    friend class FbParam;
    friend class FbColumn;
    friend class FbRowPlan;

    struct ParamSlot {
        FbFieldInfo Info;
        Variant Value = Variant::Null();
    };

    void EnsurePrepared();
    void Describe();
    bool PlanReadsProcedure() const;
    void SetParamValue(int index, const Variant& value);
    Firebird::IMessageMetadata* BuildInputMessage(std::vector<unsigned char>& buffer);
    void CheckRow() const;
    const unsigned char* ColumnData(int index) const;
    std::string ReadBlob(const unsigned char* blobId) const;
    void ReadBlobSegments(const unsigned char* blobId,
                          const std::function<void(std::string_view)>& sink) const;
    void WriteBlob(const std::string& bytes, unsigned char* blobId);

    std::string name_;
    FbDatabase* database_ = nullptr;
    FbTransaction* transaction_ = nullptr;
    std::string sql_;
    std::unique_ptr<FbSqlRewriter> rewriter_;
    std::string preparedSql_;
    Firebird::IStatement* handle_ = nullptr;
    Firebird::IMessageMetadata* inputMeta_ = nullptr;
    Firebird::IMessageMetadata* outputMeta_ = nullptr;
    FbStatementType type_ = FbStatementType::Unknown;
    std::vector<ParamSlot> params_;
    std::vector<FbFieldInfo> columns_;
    std::vector<unsigned char> row_;
    Firebird::IResultSet* cursor_ = nullptr;
    bool hasRow_ = false;
    bool eof_ = false;
    bool bof_ = false;
    bool closedByTransaction_ = false;
    bool paramCheck_ = true;
    bool plainSelect_ = false;
    bool onlyReads_ = false;
};

// Closes a statement's cursor when the scope ends, for statements that
// outlive their use (kept statements).
class FbCursorCloser {
public:
    explicit FbCursorCloser(FbStatement& statement) : statement_(statement) {}
    ~FbCursorCloser() { statement_.Close(); }
    FbCursorCloser(const FbCursorCloser&) = delete;
    FbCursorCloser& operator=(const FbCursorCloser&) = delete;

private:
    FbStatement& statement_;
};

}  // namespace zor
