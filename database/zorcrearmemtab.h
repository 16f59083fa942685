#pragma once
// CrearMemTabFromDataset: the structure of a statement's columns, of a
// dataset's fields, or of their parameters, as the field definitions of a
// memory table, typed from the data dictionary where it knows a column, and
// optionally a copy of the rows or the parameter values. Part of the unit
// zordbutils.

#include "platform/data/fieldtype.h"

namespace zor {

class DataSet;
class FbStatement;
class TDicInterno;
class TZorMemoryTable;
struct FbFieldInfo;

// A field type with the size and precision its definition gets.
struct TFieldTypeInfo {
    FieldType Type = FieldType::Unknown;
    int Size = 0;       // characters of a string, decimals of a BCD, 8 for a blob
    int Precision = 0;  // digits of a BCD
};

// From a dictionary entry's RDB$FIELD_TYPE, sub-type, length and scale (a
// negative scale counts as its absolute value). A type it does not know is
// Unknown.
TFieldTypeInfo FieldTypeFromRDB(int rdbType, int subType, int length, int scale);
// From a statement column or parameter: its SQL type (the null bit ignored),
// sub-type, scale as the server gives it (negative) and length.
TFieldTypeInfo FieldTypeFromSQLVar(const FbFieldInfo& info);

// Sources: a statement, or a Firebird dataset or query (any other dataset
// raises "Solo se puede crear una tabla en memoria desde un TIBSQL, TIBQuery
// o TIBDataSet y sus descendentes."). Without fromParams the source must be
// open ("Solo se puede crear una tabla en memoria desde un dataset/ibsql
// abierto"), with it prepared ("Solo se puede crear una tabla en memoria
// para los parametros de un dataset si este está preparado"). Each entry of
// extra (may be null) adds a field of its name and, when copying, its
// default value; its entries and the source's dictionary become the memory
// table's dictionary. The definitions are made at once; the fields exist
// once the table opens (copyData opens it). After a failure the table is
// closed with the definitions made so far.
void CrearMemTabFromDataset(TZorMemoryTable& memTable, FbStatement& source, bool fromParams, bool copyData,
                            const TDicInterno* extra);
void CrearMemTabFromDataset(TZorMemoryTable& memTable, DataSet& source, bool fromParams, bool copyData,
                            const TDicInterno* extra);

}  // namespace zor
