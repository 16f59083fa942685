/*
 * Shapes a memory table after the columns or the parameters of a statement or dataset, and copies
 * the rows or the parameter values into it on request. Both kinds of source are wrapped in one
 * interface, so a single routine does the building: it checks the source, empties the table, takes
 * over the dictionary, defines the fields and then fills them. A field is typed from the
 * dictionary if it has an entry there, otherwise from a simplified form of the source type. Extra
 * dictionary entries add fields behind those of the source, and values are copied by position, so
 * that order must hold throughout.
 */
#include "database/zorcrearmemtab.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/zordbdic.h"
#include "database/zordicapply.h"
#include "database/zormemorytable.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbstatement.h"

namespace zor {
namespace {

// How a source column was typed, for the trace.
enum class SourceKind { Param, Field, SQLVar, Unknown };

// TypeInfo is the type before simplification. Normalise works from it, and the trace shows it next
// to the result.
struct SourceColumn {
    std::string Name;
    SourceKind Kind = SourceKind::Unknown;
    TFieldTypeInfo TypeInfo;
    short SqlType = 0;  // for the trace of a statement column
};

std::string TypeText(const TFieldTypeInfo& typeInfo) {
    return std::string(FieldTypeName(typeInfo.Type)) + "(" + std::to_string(typeInfo.Size) + "," +
           std::to_string(typeInfo.Precision) + ")";
}

void TraceSource(const SourceColumn& column, const TFieldTypeInfo& result) {
    // Leaves before any text is put together, since this runs for every column typed without the
    // dictionary.
    if (!TraceEnabled(tlTrace))
        return;
    const std::string to = " -> " + TypeText(result);
    switch (column.Kind) {
    case SourceKind::Param:
        Trace(tlTrace, "Param " + column.Name + " " + TypeText(column.TypeInfo) + to);
        break;
    case SourceKind::Field:
        Trace(tlTrace, "Field " + column.Name + " " + TypeText(column.TypeInfo) + to);
        break;
    case SourceKind::SQLVar:
        Trace(tlTrace, "XSQLVAR " + column.Name + " " + std::to_string(column.SqlType) + "/" +
                           std::string(FieldTypeName(column.TypeInfo.Type)) + "(" + std::to_string(column.TypeInfo.Size) +
                           "," + std::to_string(column.TypeInfo.Precision) + ")" + to);
        break;
    case SourceKind::Unknown:
        Trace(tlTrace, "UNKNOWN " + column.Name + to);
        break;
    }
}

// FECHA and FEC_ count anywhere in the name, DESDE and HASTA only as the whole name, in either
// case of letters: "Fecha_Alta" and "desde" match, "DESDE_HORA" does not.
bool NamedLikeADate(const std::string& name) {
    const std::string upper = Utf8UpperCase(name);
    return upper.find("FECHA") != std::string::npos || upper.find("FEC_") != std::string::npos ||
           upper == "DESDE" || upper == "HASTA";
}

// The memory table keeps fewer kinds than the source: every integer is an
// integer, every decimal a float, every date or time a date-time.
TFieldTypeInfo Normalise(const std::string& name, const TFieldTypeInfo& source) {
    switch (source.Type) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint:
        return {FieldType::Integer, 0, 0};
    case FieldType::Float:
    case FieldType::BCD:
        return {FieldType::Float, 0, 0};
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return {FieldType::DateTime, 0, 0};
    case FieldType::Blob:
    case FieldType::Memo:
        return source;
    default:
        // Reached by text and by the types not listed above, so the name can turn a text column
        // into a date-time but never an integer or decimal one: an integer FECHA stays an integer.
        if (NamedLikeADate(name)) {
            ZTRACE(tlTrace, "...cambiar tipo a ftDateTime por el nombre del campo " + name);
            return {FieldType::DateTime, 0, 0};
        }
        // A size below 1 becomes 80. That covers a parameter typed from a text value, which
        // FieldTypeOfValue gives size 0, and a Boolean one, which ends up as text here.
        return {FieldType::String, source.Size < 1 ? 80 : source.Size, source.Precision};
    }
}

TFieldTypeInfo FieldTypeOfValue(const Variant& value) {
    // The mask leaves the basic type code, without the flags that a variant type can carry. Empty
    // and null values fall to the default and get no type.
    switch (value.Type() & varTypeMask) {
    case varSmallint:
    case varShortInt:
    case varByte:
        return {FieldType::Smallint, 0, 0};
    case varInteger:
    case varWord:
    case varLongWord:
        return {FieldType::Integer, 0, 0};
    case varInt64:
        return {FieldType::Largeint, 0, 0};
    case varSingle:
    case varDouble:
    case varCurrency:
        return {FieldType::Float, 0, 0};
    case varDate:
        return {FieldType::DateTime, 0, 0};
    case varBoolean:
        return {FieldType::Boolean, 0, 0};
    case varString:
    case varOleStr:
        return {FieldType::String, 0, 0};
    default:
        return {};
    }
}

SourceColumn FromSQLVar(const std::string& name, const FbFieldInfo& info) {
    // The base type is kept beside the translated one so that the trace can show the number the
    // server described.
    return {name, SourceKind::SQLVar, FieldTypeFromSQLVar(info), info.BaseType()};
}

// What the routine reads from either kind of source.
class Source {
public:
    virtual ~Source() = default;
    virtual bool IsOpen() = 0;
    virtual bool IsPrepared() = 0;
    virtual const TDicInterno* Dictionary() { return nullptr; }
    // Columns must run before ParamValue, and the index passed to the value methods is the
    // position in the list it returned. With fromParams the list describes the parameters,
    // otherwise the result columns.
    virtual std::vector<SourceColumn> Columns(bool fromParams) = 0;
    virtual Variant ParamValue(int index) = 0;
    virtual Variant ColumnValue(int index) = 0;
    // Calls copy once per row, from the first.
    virtual void ForEachRow(const std::function<void()>& copy) = 0;
};

class StatementSource : public Source {
public:
    explicit StatementSource(FbStatement& statement) : statement_(statement) {}
    bool IsOpen() override { return statement_.Open(); }
    bool IsPrepared() override { return statement_.Prepared(); }
    std::vector<SourceColumn> Columns(bool fromParams) override {
        std::vector<SourceColumn> columns;
        const int count = fromParams ? statement_.ParamCount() : statement_.FieldCount();
        for (int i = 0; i < count; ++i) {
            const FbFieldInfo& info = fromParams ? statement_.Params(i).Info() : statement_.Fields(i).Info();
            columns.push_back(FromSQLVar(info.Name, info));
        }
        return columns;
    }
    Variant ParamValue(int index) override { return statement_.Params(index).Value(); }
    Variant ColumnValue(int index) override { return statement_.Fields(index).AsVariant(); }
    void ForEachRow(const std::function<void()>& copy) override {
        // The statement's cursor moves forward only, so one that has left the first row is closed
        // and executed again to reach every row. Afterwards the statement stands at its end.
        if (!statement_.Bof()) {
            statement_.Close();
            statement_.ExecQuery();
        }
        while (!statement_.Eof()) {
            copy();
            statement_.Next();
        }
    }

private:
    FbStatement& statement_;
};

class DataSetSource : public Source {
public:
    // query_ stays null for a dataset that is not an FbQuery; the parameter methods choose their
    // path by it.
    explicit DataSetSource(FbDataSet& dataSet) : dataSet_(dataSet), query_(dynamic_cast<FbQuery*>(&dataSet)) {}
    bool IsOpen() override { return dataSet_.Active(); }
    bool IsPrepared() override { return dataSet_.Prepared(); }
    const TDicInterno* Dictionary() override {
        // An inactive dataset, as may happen when only its parameters are wanted, has its
        // dictionary read here. An open one is taken with the dictionary it already has, and the
        // result is null if that is not a TDicInterno.
        if (!dataSet_.Active())
            LeeDicInterno(dataSet_, false);
        return dynamic_cast<const TDicInterno*>(dataSet_.DicInterno());
    }
    std::vector<SourceColumn> Columns(bool fromParams) override {
        std::vector<SourceColumn> columns;
        if (!fromParams) {
            for (Field* field : dataSet_.FieldList()) {
                TFieldTypeInfo typeInfo{field->DataType(), field->Size, 0};
                // Only BCD fields carry a precision over; for the others it stays 0.
                if (const auto* bcd = dynamic_cast<const BCDField*>(field))
                    typeInfo.Precision = bcd->Precision;
                columns.push_back({field->FieldName(), SourceKind::Field, typeInfo, 0});
            }
            return columns;
        }
        if (query_ != nullptr) {
            // A query's parameters are typed by the value they hold, as a
            // parameter list is; one without a value is of no known type.
            for (const FbQueryParam& param : query_->Params())
                columns.push_back({param.Name, SourceKind::Param, FieldTypeOfValue(param.Value), 0});
            return columns;
        }
        // A name used twice in the statement is one parameter.
        for (int i = 0; i < dataSet_.ParamCount(); ++i) {
            FbParam param = dataSet_.Params(i);
            bool seen = false;
            // Names are compared without regard to case, so :Id and :ID give one column.
            for (const SourceColumn& column : columns)
                seen = seen || Utf8SameText(column.Name, param.Name());
            if (!seen) {
                columns.push_back(FromSQLVar(param.Name(), param.Info()));
                // Keeps the statement's own index of each column, since skipped repeats shift the
                // positions. For :A, :A, :B the columns are A and B and the indexes 0 and 2, so
                // ParamValue(1) reads parameter 2.
                paramIndexes_.push_back(i);
            }
        }
        return columns;
    }
    Variant ParamValue(int index) override {
        if (query_ != nullptr)
            return query_->Params().at(static_cast<std::size_t>(index)).Value;
        return dataSet_.Params(paramIndexes_.at(static_cast<std::size_t>(index))).Value();
    }
    Variant ColumnValue(int index) override { return dataSet_.Fields(index).Value(); }
    void ForEachRow(const std::function<void()>& copy) override {
        // Keeps attached controls from following the scan row by row. The bookmark then takes the
        // dataset back to the row it was on, if that row can still be reached.
        ControlsDisabledScope disabled(dataSet_);
        const Bookmark current = dataSet_.GetBookmark();
        dataSet_.First();
        while (!dataSet_.Eof()) {
            copy();
            dataSet_.Next();
        }
        if (dataSet_.BookmarkValid(current))
            dataSet_.GotoBookmark(current);
    }

private:
    FbDataSet& dataSet_;
    FbQuery* query_;
    std::vector<int> paramIndexes_;
};

// Gives the table its own copy of the entries, those of the source first and the extra ones after
// them. With neither dictionary given the table keeps the one it has, and Build types the columns
// from it.
void TakeDictionary(TZorMemoryTable& memTable, const TDicInterno* sourceDic, const TDicInterno* extra) {
    if (sourceDic == nullptr && extra == nullptr)
        return;
    if (memTable.DicInterno() == nullptr)
        memTable.SetDicInterno(std::make_unique<TDicInterno>());
    TDicInterno& dic = *memTable.DicInterno();
    dic.Reset();
    if (sourceDic != nullptr) {
        dic.Assign(sourceDic);
        if (extra != nullptr)
            for (int i = 0; i < extra->Count(); ++i)
                dic.Add().Assign(&extra->GetCampo(i));
    } else {
        dic.Assign(extra);
    }
    // Marks the dictionary as already read, because it was filled here by hand.
    memTable.SetDicLeido(true);
}

// The extra fields lie directly behind the source columns: with 3 source columns and 2 extra
// entries they are fields 3 and 4. Entries whose default is empty or null leave their field
// untouched.
void AddExtraDefaults(TZorMemoryTable& memTable, int first, const TDicInterno* extra) {
    if (extra == nullptr)
        return;
    for (int i = 0; i < extra->Count(); ++i) {
        const Variant& value = extra->GetCampo(i).ValorDefecto;
        if (!value.IsEmpty() && !value.IsNull())
            memTable.Fields(first + i).SetValue(value);
    }
}

// The checks on the source come first, so a refused call leaves the table as it was. Reading
// columns needs an open source, reading parameters only a prepared one.
void Build(TZorMemoryTable& memTable, Source& source, bool fromParams, bool copyData, const TDicInterno* extra) {
    ZTRACE(tlTrace, "CrearMemTabFromDataset...");
    if (!fromParams && !source.IsOpen())
        throw Exception("Solo se puede crear una tabla en memoria desde un dataset/ibsql abierto");
    if (fromParams && !source.IsPrepared())
        throw Exception(
            "Solo se puede crear una tabla en memoria para los parametros de un dataset si este está preparado");

    memTable.Close();
    memTable.GetFieldDefs().Clear();
    // Fields that outlive the closing and the cleared definitions would shift the positions by
    // which values are copied, so the build stops here.
    if (memTable.FieldCount() > 0)
        throw Exception("Existen campos a pesar de haber borrado las definiciones");

    TakeDictionary(memTable, source.Dictionary(), extra);

    std::vector<SourceColumn> columns = source.Columns(fromParams);
    // Counted before the extra columns are added: the copy below reads the source for these
    // positions only, and the extra fields start at this index.
    const int sourceCount = static_cast<int>(columns.size());
    if (extra != nullptr)
        for (int i = 0; i < extra->Count(); ++i)
            columns.push_back({extra->GetCampo(i).Campo(), SourceKind::Unknown, {}, 0});

    const TDicInterno* dic = memTable.DicInterno();
    for (const SourceColumn& column : columns) {
        TFieldTypeInfo typeInfo;
        // An entry of the dictionary outranks the source's own type and skips Normalise, so a
        // small integer or a BCD column keeps its kind here while an undescribed one is widened.
        if (const TCampo* entry = dic != nullptr ? dic->FindCampo(column.Name) : nullptr) {
            typeInfo = FieldTypeFromRDB(entry->RDBFieldType, entry->RDBFieldSubType, entry->RDBFieldLength,
                                    entry->RDBFieldScale);
        } else {
            TFieldTypeInfo from = column.TypeInfo;
            // An extra column without a dictionary entry starts as text of 80, and Normalise may
            // still make it a date-time by its name.
            if (column.Kind == SourceKind::Unknown)
                from = {FieldType::String, 80, 0};
            typeInfo = Normalise(column.Name, from);
            TraceSource({column.Name, column.Kind, from, column.SqlType}, typeInfo);
        }
        FieldDef& def = memTable.GetFieldDefs().Add(column.Name, typeInfo.Type, typeInfo.Size);
        def.Precision = typeInfo.Precision;
    }

    // Without copyData the table stays closed and has only its definitions.
    if (copyData) {
        memTable.Open();
        // Appends one record, with the source values first and the extra defaults after them.
        // Parameters give a single record; a result set gives one for each row.
        const auto copyRecord = [&](bool params) {
            memTable.Append();
            for (int i = 0; i < sourceCount; ++i)
                memTable.Fields(i).SetValue(params ? source.ParamValue(i) : source.ColumnValue(i));
            AddExtraDefaults(memTable, sourceCount, extra);
            memTable.Post();
        };
        if (fromParams)
            copyRecord(true);
        else
            source.ForEachRow([&] { copyRecord(false); });
    }
    ZTRACE(tlTrace, "...CrearMemTabFromDataset");
}

// After a failure the table is left closed, with the definitions made.
void BuildClosingOnFailure(TZorMemoryTable& memTable, Source& source, bool fromParams, bool copyData,
                           const TDicInterno* extra) {
    // The caller gets the original exception; the table is closed first because the failure may
    // come in the middle of a copy, with a record still being edited.
    try {
        Build(memTable, source, fromParams, copyData, extra);
    } catch (...) {
        if (memTable.Active())
            memTable.Close();
        throw;
    }
}

}  // namespace

// Translates the field type, sub-type, length and scale held in a dictionary entry. A type code
// not listed gives a default-constructed result.
TFieldTypeInfo FieldTypeFromRDB(int rdbType, int subType, int length, int scale) {
    // The sign of the scale is dropped, so -2 and 2 are treated alike.
    const int s = std::abs(scale);
    // Scale 0 keeps the whole type, 1 to 3 give a float and 4 or more a BCD with the scale as its
    // size. Type 8 with scale -2 is a float, with scale -4 a BCD of size 4 and precision 9.
    const auto exact = [s](FieldType whole, int precision) -> TFieldTypeInfo {
        if (s == 0)
            return {whole, 0, 0};
        if (s <= 3)
            return {FieldType::Float, 0, 0};
        return {FieldType::BCD, s, precision};
    };
    switch (rdbType) {
    case 7:
        // This type does not use the float step: any scale other than 0 gives a BCD, so -2 becomes
        // size 2 with precision 4.
        return s == 0 ? TFieldTypeInfo{FieldType::Smallint, 0, 0} : TFieldTypeInfo{FieldType::BCD, s, 4};
    case 8:
        return exact(FieldType::Integer, 9);
    case 16:
        return exact(FieldType::Largeint, 18);
    case 10:
    case 27:
        return {FieldType::Float, 0, 0};
    case 12:
        return {FieldType::Date, 0, 0};
    case 13:
        return {FieldType::Time, 0, 0};
    case 35:
        return {FieldType::DateTime, 0, 0};
    case 14:
    case 37:
    case 40:
        return {FieldType::String, length, 0};
    case 261:
        // A graphic (sub-type 7) is a binary blob here.
        return {subType == 1 ? FieldType::Memo : FieldType::Blob, 8, 0};
    default:
        return {};
    }
}

// Translates a column or parameter as the server describes it. The limits differ from those of
// FieldTypeFromRDB, so the same decimal can come out as another type there.
TFieldTypeInfo FieldTypeFromSQLVar(const FbFieldInfo& info) {
    const int scale = info.Scale;
    // Scales from -1 to -4 give a BCD and anything below -4 a float: a kSqlLong of scale -2 is a
    // BCD of size 2 and precision 9, while one of scale -6 is a float.
    const auto exact = [scale](FieldType whole, int precision) -> TFieldTypeInfo {
        if (scale == 0)
            return {whole, 0, 0};
        if (scale >= -4)
            return {FieldType::BCD, -scale, precision};
        return {FieldType::Float, 0, 0};
    };
    switch (info.BaseType()) {
    case kSqlVarying:
    case kSqlText:
        return {FieldType::String, static_cast<int>(info.Length), 0};
    case kSqlLong:
        return exact(FieldType::Integer, 9);
    case kSqlShort:
        // Short integers have no such limit: scale -5 still gives a BCD, of size 5.
        return scale == 0 ? TFieldTypeInfo{FieldType::Smallint, 0, 0} : TFieldTypeInfo{FieldType::BCD, -scale, 4};
    case kSqlInt64:
        return exact(FieldType::Largeint, 18);
    case kSqlDouble:
    case kSqlFloat:
    case kSqlDFloat:
        return {FieldType::Float, 0, 0};
    case kSqlTimestamp:
        return {FieldType::DateTime, 0, 0};
    case kSqlTime:
        return {FieldType::Time, 0, 0};
    case kSqlDate:
        return {FieldType::Date, 0, 0};
    case kSqlBlob:
        return {info.SubType == 1 ? FieldType::Memo : FieldType::Blob, 8, 0};
    default:
        return {};
    }
}

// The statement is used in place and not copied, so copying its rows moves the caller's own
// cursor.
void CrearMemTabFromDataset(TZorMemoryTable& memTable, FbStatement& source, bool fromParams, bool copyData,
                            const TDicInterno* extra) {
    StatementSource access(source);
    BuildClosingOnFailure(memTable, access, fromParams, copyData, extra);
}

void CrearMemTabFromDataset(TZorMemoryTable& memTable, DataSet& source, bool fromParams, bool copyData,
                            const TDicInterno* extra) {
    // The cast comes before any work on the memory table, so a dataset of another kind is refused
    // with the table unchanged.
    auto* dataSet = dynamic_cast<FbDataSet*>(&source);
    if (dataSet == nullptr)
        throw Exception("Solo se puede crear una tabla en memoria desde un TIBSQL, TIBQuery o TIBDataSet y sus "
                        "descendentes.");
    DataSetSource access(*dataSet);
    BuildClosingOnFailure(memTable, access, fromParams, copyData, extra);
}

}  // namespace zor
