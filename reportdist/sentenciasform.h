#pragma once
// The statements a designed form of the program writes its records with,
// built from the columns each statement writes, and what the form's dataset
// takes from those columns: a column the modify statement does not write is
// read-only (an edit of it would silently be lost), and a column that the
// insert writes keeps the server's default on a new record.

#include <string>
#include <utility>
#include <vector>

namespace zor {

class DataSet;
class TZorIBDataSet;

using Columnas = std::vector<std::string>;

// "Update T A Set " and one line "A.C = :C" per column, a comma after all
// but the last, then the where line; lines joined by line breaks.
std::string SentenciaModificar(const std::string& table, const Columnas& columns, const std::string& where);
// "Insert Into T(C1, C2...)" and "Values(:C1, :C2...)" on two lines.
std::string SentenciaInsertar(const std::string& table, const Columnas& columns);

// Every field of the open dataset whose column the list lacks becomes
// read-only; the others keep what the dictionary gave them.
void SoloLecturaFueraDe(DataSet& dataSet, const Columnas& columns);

// Captions for the fields the data dictionary leaves without one (whose
// label is still the column's name), so that grids and labels read in
// words: pairs of field name and caption.
using Etiquetas = std::vector<std::pair<const char*, const char*>>;
void EtiquetasPorDefecto(DataSet& dataSet, const Etiquetas& captions);

// The table's defaults of the columns (their own or their domain's, read
// from the catalogue) as the new record's server defaults, so that an
// insert that writes such a column writes its default and not NULL. The
// dataset's database must be connected.
void ValoresDefectoServidor(TZorIBDataSet& dataSet, const std::string& table, const Columnas& columns);

}  // namespace zor
