/*
 * Assembles parameterised SQL from table and column names, which go in unquoted and so must be
 * valid identifiers as they stand. A parameter bears its column's name, preceded by OLD_ where an
 * update looks for the row by its former key. Etiquetar works apart from the statements, on the
 * fields of a dataset.
 */
#include "framework/admin/sentenciasadmin.h"

#include "platform/data/dataset.h"

namespace zor {

namespace {

// COD_FORM and CODIGO with "OLD_" give "Where A.COD_FORM = :OLD_COD_FORM AND A.CODIGO =
// :OLD_CODIGO". The key needs at least one column: an empty one gives no condition, and the
// statement would reach the whole table.
std::string Donde(const ColumnasAdmin& key, const char* prefix) {
    std::string result;
    for (const std::string& column : key)
        result += std::string(result.empty() ? "Where " : " AND ") + "A." + column + " = :" + prefix + column;
    return result;
}

std::string Lista(const ColumnasAdmin& columns, const char* prefix) {
    std::string result;
    for (const std::string& column : columns) result += (result.empty() ? "" : ", ") + (prefix + column);
    return result;
}

}  // namespace

std::string UpdateAdmin(const std::string& table, const ColumnasAdmin& columns, const ColumnasAdmin& key) {
    std::string result = "Update " + table + " A Set";
    for (std::size_t i = 0; i < columns.size(); ++i)
        result += "\n  A." + columns[i] + " = :" + columns[i] + (i + 1 < columns.size() ? "," : "");
    return result + "\n" + Donde(key, "OLD_");
}

std::string InsertAdmin(const std::string& table, const ColumnasAdmin& columns) {
    return "Insert Into " + table + "(" + Lista(columns, "") + ")\nValues(" + Lista(columns, ":") + ")";
}

std::string DeleteAdmin(const std::string& table, const ColumnasAdmin& key) {
    return "Delete From " + table + " A\n" + Donde(key, "");
}

std::string RefreshAdmin(const std::string& table, const ColumnasAdmin& key) {
    std::string result = "select *\nfrom " + table;
    for (std::size_t i = 0; i < key.size(); ++i)
        result += std::string(i == 0 ? "\nwhere " : "\nand ") + key[i] + " = :" + key[i];
    return result;
}

// A display name equal to the field name counts as no caption, so repeating the call at each
// opening does no harm.
void Etiquetar(DataSet& dataSet, std::initializer_list<std::pair<const char*, const char*>> captions) {
    for (const auto& [name, caption] : captions) {
        Field* field = dataSet.FindField(name);
        // A caption of the dictionary stays.
        if (field != nullptr && field->DisplayName() == field->FieldName()) field->SetDisplayLabel(caption);
    }
}

}  // namespace zor
