#pragma once
// TZorMemoryTable: the framework's in-memory dataset, for dialogs, pickers
// and copies of a query's result. Beyond the memory dataset it carries a
// client-side filter list evaluated record by record (FiltrarRegistro),
// line numbers for a numbered field, the dictionary-driven field classes
// and, given a table name and a transaction, that table's dictionary (read
// at the first open, applied at every open).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "database/zordicproperties.h"
#include "platform/core/stringlist.h"
#include "platform/data/memorydata.h"

namespace zor {

class FbTransaction;
class TDicInterno;

// A filter list: lines "FIELD=condition", each carrying 1 when its text
// comparisons ignore case, else 0. The data source hands its own over.
using TFiltrosList = StringListT<int>;

class TZorMemoryTable : public MemoryData, public DicPublished {
public:
    TZorMemoryTable();
    ~TZorMemoryTable() override;

    // For the fields' lookups; a memory table reads no rows from it.
    FbTransaction* IBTransaction = nullptr;
    const TFiltrosList& Filtros() const { return filtros_; }
    // Filtros becomes a copy of filters (lines and case flags).
    void SetFiltros(const TFiltrosList& filters);
    // The table's level in a multi-level form; the table does not use it.
    int32_t Level = -1;
    std::string CampoInc;
    const std::string& CampoIncValor() const { return campoIncValor_; }
    bool InsercionManual = false;
    std::string TableName;

    // Owned; null until the first open reads it (or one is given).
    TDicInterno* DicInterno() const { return dic_.get(); }
    void SetDicInterno(std::unique_ptr<TDicInterno> dic);
    // Whether the dictionary is there already: a table marked so reads none
    // at its next open.
    bool DicLeido() const { return dicRead_; }
    void SetDicLeido(bool value) { dicRead_ = value; }

    // DicPublished: TableName, CampoInc, CampoIncValor, InsercionManual, Level.
    bool HasDicProperty(std::string_view name) const override;
    Variant GetDicProperty(std::string_view name) const override;
    bool SetDicProperty(std::string_view name, const Variant& value) override;

    void SetFiltered(bool value) override;
    FieldClass GetFieldClass(FieldType type) const override;

    // The record-filter handler: every line of Filtros must hold for the
    // record under test; an empty list rejects every record. Raises the
    // conversion error for an operand that is no number (number fields) or
    // no date (date fields).
    void FiltrarRegistro(DataSet& dataSet, bool& accept);

protected:
    void InternalOpen() override;
    void DoBeforeInsert() override;
    void DoOnNewRecord() override;

private:
    int32_t CurrentLineNumber() const;

    TFiltrosList filtros_;
    std::string campoIncValor_;
    std::unique_ptr<TDicInterno> dic_;
    bool dicRead_ = false;
};

// One filter line's verdict on a field: accepted or rejected, or nothing
// decided (an operator the field's type does not know, a type that is never
// filtered).
enum class FilterVerdict { Accept, Reject, Undecided };
FilterVerdict EvaluarFiltro(const Field& field, std::string_view text, bool ignoreCase);

}  // namespace zor
