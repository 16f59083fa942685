/*
 * Sums the float and BCD fields of a dataset and shows the sums with the record count.
 * DBTotalesExecute has CalcularTotales gather the numbers, TextoTotales turn them into text and
 * the prompter display it. The result points at the dataset's own fields, so it must be used while
 * they still exist.
 */
#include "framework/actions/accionestotales.h"

#include <climits>

#include "foundation/zorvariants.h"
#include "framework/actions/definicionacciones.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "platform/core/numbertext.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

constexpr int kDecimales = 4;

bool Sumable(const Field& field) { return field.DataType() == FieldType::Float || field.DataType() == FieldType::BCD; }

}  // namespace

TTotales CalcularTotales(DataSet& dataSet) {
    TTotales totales;
    std::vector<Field*> campos;
    for (Field* field : dataSet.FieldList())
        if (Sumable(*field)) campos.push_back(field);
    std::vector<double> sumas(campos.size(), 0.0);

    // Comes before any row is read, so that the sums take in the pending edit.
    dataSet.CheckBrowseMode();
    // The rows are read where they are cached, so the cursor never moves:
    // no scroll events per record, nothing to put back after a failure.
    ControlsDisabledScope disabled(dataSet);
    while (dataSet.CanFetchMore()) dataSet.FetchNext(INT_MAX);
    // Read after the fetch loop, so that it covers the whole dataset and not just the rows fetched
    // so far.
    const int rows = dataSet.RowCount();
    for (int row = 0; row < rows; ++row) {
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const Variant value = dataSet.RowValue(row, *campos[i]);
            // A field with nothing but nulls ends up with the sum 0, and its records still count
            // in Registros.
            if (!value.IsNull() && !value.IsEmpty()) sumas[i] += value.AsDouble();
        }
    }
    totales.Registros = rows;
    // Rounding the finished sum removes the binary residue of adding doubles: 0.1 + 0.2 gives
    // 0.30000000000000004 and is reported as 0.3.
    for (std::size_t i = 0; i < campos.size(); ++i)
        totales.Sumas.push_back({campos[i], RoundDecimals(sumas[i], kDecimales)});
    return totales;
}

std::string TextoTotales(const TTotales& totales) {
    std::string text;
    for (const TTotales::Suma& suma : totales.Sumas)
        text += suma.Campo->DisplayName() + " = " + FloatToStr(suma.Valor) + "\n";
    return text + kNumeroRegistros + " = " + std::to_string(totales.Registros);
}

// Never counts as handled: the information box is all it does.
bool DBTotalesExecute(TDMPrincipal& principal) {
    DataSource* source = principal.GetDataSourceActivo();
    if (!principal.DataSetActivo(source)) return false;
    const std::string text = TextoTotales(CalcularTotales(*source->GetDataSet()));
    widgets::CurrentPrompter().MsgInfo(text);
    return false;
}

}  // namespace zor
