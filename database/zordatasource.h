#pragma once
// TZorDataSource: the data source the forms put between a dataset and its
// controls. It keeps the user's filters (one condition per field) and sort
// order (fields with a direction) and applies them to whatever dataset it
// serves: a Firebird dataset gets them as the "USR" entries of its select's
// WHERE and ORDER BY, a table as its filter and index fields, a memory
// table as its client-side filter list and sort, any other dataset as its
// filter text. Two sources can be linked so
// that they share their filters.

#include <string>

#include "database/zormemorytable.h"
#include "platform/core/stringlist.h"
#include "platform/data/datasource.h"

namespace zor {

class TZorIBTable;

inline constexpr std::string_view kOrdenacionIncorrecta = "Ordenación incorrecta.";
inline constexpr std::string_view kOrdenacionFija =
    "Esta rejilla tiene una ordenación fija, no se puede cambiar.";
inline constexpr std::string_view kErrorAnalizar =
    "Error al analizar la instrucción. Por favor, notifique Zorvo.";

class TZorDataSource : public DataSource {
public:
    TZorDataSource() = default;
    ~TZorDataSource() override;

    // Read by the controls that use the source.
    bool AutoPost = false;

    // Lines "FIELD=condition" with the case flag (1: ignore case).
    const TFiltrosList& Filtros() const { return filtros_; }
    // Parallel to Filtros: the field's SQL name instead of its name.
    const TFiltrosList& FiltrosSQL() const { return filtrosSQL_; }
    // Field names in sort order, each with true for ascending.
    const StringListT<bool>& Orden() const { return orden_; }

    TZorDataSource* LinkedSource() const { return linked_; }
    // Links both ways; the new partner's filters are copied here. Null
    // unlinks both sides.
    virtual void SetLinkedSource(TZorDataSource* source);
    // Tells every link that the dataset changed (grids redraw).
    virtual void NotifyDataSetChanged();

    // Records (or, with an empty condition, removes) the filter of one field,
    // on the linked source too, then applies the filters. A filter that
    // cannot be applied raises "Filtro incorrecto." and leaves the filters
    // (here and on the linked source) as they were before it.
    void AddFiltro(const std::string& fieldName, const std::string& condition,
                   bool fromLinked = false, bool ignoreCase = false);
    void ClearFiltros(bool fromLinked = false);
    void AssignFiltros(const TZorDataSource& other);
    std::string GetFiltro(const std::string& fieldName) const;
    // alias.column for a field of a select over two or more tables, else the
    // field's name.
    std::string GetNombreCampoSQL(const std::string& fieldName) const;
    // Adds the field to the sort order, or removes it when it is there.
    void SetOrden(const std::string& fieldName, bool ascending);
    void ClearOrden();
    void AplicarFiltros();
    void AplicarOrden();

    // Called by a control when the focus leaves field for newField (null
    // when it leaves the form): posts the record when that should happen.
    static void AutoPostField(Field* field, Field* newField);

protected:
    void DoStateChange() override;

private:
    void ApplyFilterDefaults(DataSet& dataSet);
    void SortTable(TZorIBTable& table);

    TFiltrosList filtros_;
    TFiltrosList filtrosSQL_;
    StringListT<bool> orden_;
    std::string savedIndexName_;  // a table's index before the user's first sort
    DataSet* prepared_ = nullptr;
    TZorDataSource* linked_ = nullptr;
};

}  // namespace zor
