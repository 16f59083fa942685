/*
 * Builds modify and insert statements from column lists, and adjusts a dataset's fields and server
 * defaults to such lists. The statement builders only join text, while the other functions change
 * the dataset they are given. Names are put into the SQL as they come, so they must be valid
 * identifiers.
 */
#include "reportdist/sentenciasform.h"

#include <algorithm>
#include <memory>

#include "database/zoribdataset.h"
#include "database/zoribfbtable.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"

namespace zor {

namespace {

// Ignores case, so a list may spell a column differently from the dataset or the catalogue.
bool Contiene(const Columnas& columns, const std::string& name) {
    return std::any_of(columns.begin(), columns.end(),
                       [&](const std::string& column) { return Utf8SameText(column, name); });
}

}  // namespace

// The list needs at least one column, as an empty one leaves a Set with nothing after it.
std::string SentenciaModificar(const std::string& table, const Columnas& columns, const std::string& where) {
    std::string sql = "Update " + table + " A Set ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += "\nA." + columns[i] + " = :" + columns[i] + (i + 1 < columns.size() ? "," : "");
    return sql + "\n" + where;
}

std::string SentenciaInsertar(const std::string& table, const Columnas& columns) {
    std::string names;
    std::string values;
    for (const std::string& column : columns) {
        names += (names.empty() ? "" : ", ") + column;
        values += (values.empty() ? ":" : ", :") + column;
    }
    return "Insert Into " + table + "(" + names + ")\nValues(" + values + ")";
}

void SoloLecturaFueraDe(DataSet& dataSet, const Columnas& columns) {
    // ReadOnly is only ever switched on here, so a second call with a longer list does not free a
    // field again.
    for (Field* field : dataSet.FieldList())
        if (!Contiene(columns, field->FieldName())) field->ReadOnly = true;
}

void EtiquetasPorDefecto(DataSet& dataSet, const Etiquetas& captions) {
    for (const auto& [name, caption] : captions) {
        Field* field = dataSet.FindField(name);
        if (field != nullptr && field->DisplayLabel() == field->FieldName()) field->SetDisplayLabel(caption);
    }
}

void ValoresDefectoServidor(TZorIBDataSet& dataSet, const std::string& table, const Columnas& columns) {
    const TIBFBTable metadata(dataSet.Database(), table);
    for (int i = 0; i < metadata.GetFieldCount(); ++i) {
        const TIBFBField& field = metadata.GetField(i);
        const std::string expression = field.DefaultExpression();
        if (expression.empty() || field.IsComputed() || !Contiene(columns, field.Name)) continue;
        // A default already present under the field's name wins over the table's.
        if (dataSet.ServerDefaults.IndexOfName(field.Name) < 0)
            dataSet.ServerDefaults.Add(field.Name + "=" + expression);
    }
}

}  // namespace zor
