#pragma once
// The statements of the task form's datasets, as the form declares them,
// and the narrowed modify statement of its documents' grid: the grid writes
// a large column (description, command, design) only when this edit changed
// it, so that what the document form saved meanwhile on the same row is not
// written back from the grid's older copy; and the columns no statement
// writes are read-only in the grid.

#include <string>
#include <vector>

namespace zor {

class DataSet;

struct SentenciasDataset {
    std::string Nombre;
    std::string Tabla;
    std::string Select;
    std::string Insert;
    std::string Modify;
    std::string Delete;
    std::string Refresh;
    // Line numbers by the dataset (CampoInc "NRO_LINEA").
    bool ClaveAuto = false;
};

// Cab, Lin, LinParams, LinDest and LinImgEmail.
const std::vector<SentenciasDataset>& SentenciasFormTarea();

// The documents' modify statement for an edit that changed `cambiados`
// (field names, repeats allowed).
std::string SentenciaModificarDocumento(const std::vector<std::string>& cambiados);

// Every field of the documents' grid that neither the insert nor the
// modify statement writes becomes read-only.
void ProtegerColumnasNoEscritas(DataSet& dataSet);

}  // namespace zor
