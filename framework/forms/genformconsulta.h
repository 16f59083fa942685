#pragma once
// GenFormConsulta opens the query/report form with a report parameter text,
// the values of its parameters by position and, optionally, their
// dictionary entries (whose defaults fill what no value gives). Every form
// that prints goes through it.

#include <string>
#include <vector>

#include "platform/core/variant.h"

class QWidget;

namespace zor {

class TDicInterno;
class TFormConsulta;

inline constexpr const char* kGenFormConsultaSinDM =
    "unitformconsulta.GenFormConsulta error interno: No se puede averiguar el datamodule.";

// owner must be a form bound to a company module. A text whose first item is
// a bare table, view or procedure name of that database gets
// "NOMBRE_TABLA=" in front; a report code goes first as "INFORME=". With
// oculto the owner is hidden while the new form is open.
TFormConsulta* GenFormConsulta(QWidget* owner, const std::string& codInforme, const std::string& texto,
                               const std::vector<Variant>& valores, bool oculto,
                               const TDicInterno* dicParametros = nullptr);

}  // namespace zor
