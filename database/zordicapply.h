#pragma once
// The steps between the data dictionary and a dataset: reading and
// preparing the dictionary (table name, defaults written into the insert
// statement, foreign-key relations), applying it to the fields and the
// dataset (labels, widths, order, visibility, protection, lookups, flags,
// defaults, counters, number formats) and initialising new records (plain,
// "A:" and "P:" defaults, line numbers from UT_GEN_NRO_LINEA).

#include <string>

namespace zor {

class DataSet;
class TCampo;
class TRels;

// The field's entry in the dataset's dictionary; null without either.
TCampo* FindCampoEnDataSet(const DataSet& dataSet, const std::string& fieldName);
// Whether the post the field caused skips re-reading the record: its entry
// says not to refresh. A new record is always re-read, since the database
// fills columns of its own on insert (creator, dates, codes).
bool SinRefrescoTrasPost(const DataSet& dataSet, const std::string& campoCausante);
// A fresh or reset dictionary read by LeeDicInt with the key-field list.
int LeeDicInterno(DataSet& dataSet, bool tableOnly);
// The dictionary step of opening.
void PrepararDicInterno(DataSet& dataSet);
// Puts a dictionary default into the dataset's insert statement; true when
// the entry's default is no longer needed on the client side.
bool InsertaValDef(DataSet& dataSet, const std::string& fieldName, const std::string& value);
// Fills the dataset's relations from the foreign keys of its table.
void LeerRelaciones(DataSet& dataSet);
// The foreign key a column belongs to.
bool BuscarRelacion(const DataSet& dataSet, const std::string& fieldName, std::string& table,
                    std::string& excluir, std::string& datos, std::string& campo);
void AplicarDicInterno(DataSet& dataSet);
void AplicarOrdenCampos(DataSet& dataSet);
// Initialises the current new record: at creation (posting false) or when
// it is posted.
void InicRegistro(DataSet& dataSet, bool posting);
// The dataset's own table name when it publishes one, else GetTableName.
std::string DicTableName(const DataSet& dataSet);
// "#0." and the decimals for a numeric column's scale.
std::string DicDisplayFormat(int scale, int minScale);

// What the dictionary steps need of a dataset beyond the client layer.
class DicDataSet {
public:
    virtual ~DicDataSet() = default;
    virtual TRels* Relations() = 0;
    // A condition protecting a field (evaluated after open and each scroll).
    virtual void ClearProtectedFields() = 0;
    virtual void AddProtectedField(const std::string& condition, const std::string& fieldName) = 0;
    // A dictionary default now written by the insert statement; a dataset
    // that generates that statement again writes it in again.
    virtual void DefaultInInsert(const std::string& /*fieldName*/, const std::string& /*value*/) {}
};

}  // namespace zor
