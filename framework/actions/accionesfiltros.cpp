// The actions on the focused data source's filters and sort order, the
// record zoom and the spreadsheet export.

#include "database/zordatasource.h"
#include "foundation/zorappopt.h"
#include "framework/actions/definicionacciones.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/dialogs/unitdlgfiltro.h"
#include "framework/dialogs/unitdlgfiltros.h"
#include "framework/dialogs/unitdlgzoom.h"
#include "framework/export/dbexportarexcel.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace zor {

namespace {

// The focused framework data source when its dataset is open, or null.
TZorDataSource* FuenteEnfocada(TDMPrincipal& principal) {
    auto* source = dynamic_cast<TZorDataSource*>(principal.GetDataSourceActivo());
    return principal.DataSetActivo(source) ? source : nullptr;
}

bool Ordenar(TDMPrincipal& principal, bool ascending) {
    TZorDataSource* source = FuenteEnfocada(principal);
    Field* field = source != nullptr ? principal.GetCampoFoco() : nullptr;
    if (field == nullptr) return false;
    source->SetOrden(field->FieldName(), ascending);
    return true;
}

}  // namespace

bool DBFiltrarExecute(TDMPrincipal& principal) {
    TZorDataSource* source = FuenteEnfocada(principal);
    // A closed dataset has no fields to find the focused one among.
    Field* field = source != nullptr ? principal.GetCampoFoco() : nullptr;
    if (field == nullptr || field->FieldName().empty()) return false;
    return FiltrarCampo(*source, field->FieldName(), principal.Opciones().INTERFAZ().IgnorarMayusMinus);
}

bool DBMostrarTodoExecute(TDMPrincipal& principal) {
    TZorDataSource* source = FuenteEnfocada(principal);
    if (source == nullptr) return false;
    if (auto* grid = dynamic_cast<grid::TZorDBGrid*>(principal.GetControlFoco())) grid->MostrarTodo();
    // Only this source's filters go (a linked source keeps its own); the
    // clearing alone leaves the dataset as it was, so the empty filter list
    // is applied here.
    source->ClearFiltros(true);
    source->AplicarFiltros();
    return true;
}

bool DBInformacionFiltroExecute(TDMPrincipal& principal) {
    TZorDataSource* source = FuenteEnfocada(principal);
    if (source == nullptr) return false;
    MostrarFiltros(source);
    return true;
}

bool DBOrdenarASCExecute(TDMPrincipal& principal) { return Ordenar(principal, true); }
bool DBOrdenarDESCExecute(TDMPrincipal& principal) { return Ordenar(principal, false); }

bool DBOrdenarCLEARExecute(TDMPrincipal& principal) {
    auto* source = dynamic_cast<TZorDataSource*>(principal.GetDataSourceActivo());
    if (source == nullptr) return false;
    source->ClearOrden();
    return true;
}

bool DBInfoRegistroExecute(TDMPrincipal& principal) {
    DataSource* source = principal.GetDataSourceActivo();
    if (!principal.DataSetActivo(source)) return false;
    ZoomRegistro(source->GetDataSet());
    return true;
}

bool DBExportarExcelExecute(TDMPrincipal& principal) { return DBExportarExcel(principal); }

bool DBImportarExcelExecute(TDMPrincipal&) { DBImportarExcel(); }

}  // namespace zor
