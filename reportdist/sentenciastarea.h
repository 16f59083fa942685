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

// "Update <table> A Set " with one "A.C = :C" line per column, then the
// keys compared with their "OLD_" parameters.
std::string SentenciaModificar(const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<std::string>& keys);

// The columns the documents' grid may write, and the statement for an edit
// that changed `cambiados` (field names, repeats allowed).
const std::vector<std::string>& ColumnasModificablesDocumento();
std::string SentenciaModificarDocumento(const std::vector<std::string>& cambiados);

// The key columns of SS_DOC, which its insert writes.
const std::vector<std::string>& ClaveDocumento();
// Every field of the open dataset that is among neither the columns nor
// the keys becomes read-only.
void ProtegerColumnasNoEscritas(DataSet& dataSet, const std::vector<std::string>& columns,
                                const std::vector<std::string>& keys);

}  // namespace zor
