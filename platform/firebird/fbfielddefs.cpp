/*
 * Turns a column as the server describes it into the type, size and precision of a dataset field.
 * The type is decided first from the storage type, scale and subtype; the size and precision
 * functions ask for that type again instead of judging the column themselves, so a change to the
 * type rules carries over to both.
 */
#include "platform/firebird/fbfielddefs.h"

namespace zor {

namespace {

constexpr unsigned kCharSetUnicodeFss = 3;
constexpr unsigned kCharSetUtf8 = 4;

bool Scaled(const FbFieldInfo& column) {
    return column.Scale < 0;
}

}  // namespace

FieldType FieldTypeOfColumn(const FbFieldInfo& column) {
    switch (column.BaseType()) {
        case kSqlText:
        case kSqlVarying:
            return FieldType::String;
        case kSqlShort:
        case kSqlLong:
        case kSqlInt64:
            if (!Scaled(column))
                return column.BaseType() == kSqlShort  ? FieldType::Smallint
                       : column.BaseType() == kSqlLong ? FieldType::Integer
                                                       : FieldType::Largeint;
            // NUMERIC columns arrive as integers with a negative scale: scale -2 gives a BCD,
            // scale -6 a Float.
            return column.Scale >= -4 ? FieldType::BCD : FieldType::Float;
        case kSqlFloat:
        case kSqlDouble:
        case kSqlDFloat:
            return FieldType::Float;
        case kSqlTimestamp:
            return FieldType::DateTime;
        case kSqlDate:
            return FieldType::Date;
        case kSqlTime:
            return FieldType::Time;
        case kSqlBoolean:
            return FieldType::Boolean;
        case kSqlBlob:
            return column.SubType == 1 ? FieldType::Memo : FieldType::Blob;
        default:
            return FieldType::Unknown;
    }
}

int FieldSizeOfColumn(const FbFieldInfo& column) {
    switch (FieldTypeOfColumn(column)) {
        case FieldType::String: {
            const unsigned width = column.CharSet == kCharSetUtf8         ? 4
                                   : column.CharSet == kCharSetUnicodeFss ? 3
                                                                          : 1;
            // Length counts bytes: 80 bytes in UTF-8 make a field of 20 characters.
            return static_cast<int>(column.Length / width);
        }
        case FieldType::BCD:
            return -column.Scale;
        default:
            return 0;
    }
}

int FieldPrecisionOfColumn(const FbFieldInfo& column) {
    // The digits follow from the storage, not the declaration, so a scaled column held in a
    // kSqlLong reports 9 even if declared with 5.
    if (FieldTypeOfColumn(column) != FieldType::BCD) return 0;
    switch (column.BaseType()) {
        case kSqlShort:
            return 4;
        case kSqlLong:
            return 9;
        // Only kSqlInt64 gets here, since no other storage type becomes a BCD.
        default:
            return 18;
    }
}

}  // namespace zor
