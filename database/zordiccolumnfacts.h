#pragma once
// What the dictionary says of the columns of one table, view or selectable
// procedure: the catalogue's rows (DicCatalogue), the z_dic_campos rows, the
// protections of the user and of PUBLIC (z_campos_protegidos) and the
// extended settings for the form (Z_GET_DIC_CAMPOS_EXT_TABLA). Each source
// is read for the whole table (DicTableSources) and its rows are matched
// to the catalogue's columns here by name, as the server would match them
// in a join; joining them per column on the server cost three times as
// much. A company database made by another program may lack the table-wide
// procedure of the extended settings: there they come from
// z_get_dic_campos_ext, one execution per column shown.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/zordiccatalogue.h"

namespace zor {

class DicQuery;
class DicTableSources;
class FbTransaction;

class TableColumnFacts {
public:
    using Row = DicCatalogue::Row;

    // The values of a z_dic_campos row, by position (the column's name is
    // first).
    enum Dictionary {
        kEtiqueta = 1,
        kDescripcion,
        kAnchura,
        kPosicion,
        kSoloLectura,
        kVisible,
        kValorDefecto,
        kOjearTabla,
        kOjearSqlSelect,
        kRefrescar,
        kFiltroPorDefecto,
        kOjearDesc,
        kCampoEtiqueta,
        kAyuda,
        kEsContrasena,
        kMinNroDigitos,
        kFiltroDelSistemaDic,
    };
    // The values of a protection row, by position (after the column's name
    // and whose row it is).
    enum Protection { kLectura = 3, kEscritura, kCondicion };
    // The values of an extended-settings row, by position (the column's name
    // is first).
    enum Extended { kAgrupConsolidacion = 1, kFiltroPorDefectoExt, kFiltroDelSistema };

    // kind: 1 a table or view, 0 a procedure. Database errors pass out.
    TableColumnFacts(FbTransaction& transaction, DicCatalogue& catalogue, DicTableSources& sources,
                     const std::string& table, int kind, const std::string& formCode);
    ~TableColumnFacts();
    TableColumnFacts(const TableColumnFacts&) = delete;
    TableColumnFacts& operator=(const TableColumnFacts&) = delete;

    // Whether the database has the table-wide procedure of the extended
    // settings; asked once per attachment.
    static bool HasTableWideExtended(FbTransaction& transaction);

    // The catalogue rows, in the order the server gives them.
    const std::vector<Row>& Columns() const { return columns_; }
    // The other sources' row of a catalogue row's column; null when the
    // source has none for it.
    const Row* DictionaryRow(const Row& column) const;
    const Row* OwnProtection(const Row& column) const;
    const Row* PublicProtection(const Row& column) const;
    // Database errors pass out (the per-column read runs here).
    const Row* ExtendedRow(const Row& column);

private:
    // The sources' rows by column, where the sources keep them.
    using Rows = std::unordered_map<std::string, const Row*>;
    // The row of a catalogue row's column, or null.
    static const Row* Find(const Rows& rows, const Row& column);

    const std::vector<Row>& columns_;
    Rows dictionary_;
    Rows own_;
    Rows public_;
    Rows extended_;
    // The extended-settings rows made here, not kept by the sources.
    std::deque<Row> made_;
    // Without the table-wide procedure: the per-column statement, and the
    // inputs it takes besides the column.
    std::unique_ptr<DicQuery> perColumn_;
    Variant table_;
    Variant formCode_;
};

}  // namespace zor
