#pragma once
// The text work of a document's command, apart from its form: the command
// split into its statements, and the command that reads a selectable
// stored procedure with its parameters named after their dictionary labels.

#include <string>
#include <string_view>
#include <vector>

namespace zor {

// The statements of the command, split at each ";" outside quoted texts and
// comments, each trimmed; empty statements are dropped.
std::vector<std::string> SepararComandos(std::string_view text);

// An input parameter of a procedure and its dictionary label (may be empty).
struct TParametroProcedimiento {
    std::string Nombre;
    std::string Etiqueta;
};

// "select * from " + the procedure's name + "(" + its parameters as named
// parameters, separated by "," + ")": a parameter with a label is named
// after the label in double quotes, one without after itself. The
// procedure's and the parameters' names are the stored ones, quoted when
// SQL needs it.
std::string ComandoProcedimiento(const std::string& procedimiento,
                                 const std::vector<TParametroProcedimiento>& parametros);

}  // namespace zor
