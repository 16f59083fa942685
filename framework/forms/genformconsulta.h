#pragma once
// GenFormConsulta opens the query/report form with a report parameter text
// and its values. Stand-in until the query/report form exists: it records
// each call, so that the forms that print can be seen to ask for it.

#include <string>
#include <vector>

#include "variant.h"

class QWidget;

namespace zor {

struct TLlamadaConsulta {
    QWidget* Owner = nullptr;
    std::string CodInforme;
    std::string Texto;
    std::vector<Variant> Valores;
    bool Oculto = false;
};

void GenFormConsulta(QWidget* owner, const std::string& codInforme, const std::string& texto,
                     const std::vector<Variant>& valores, bool oculto);
// The calls recorded so far, oldest first.
std::vector<TLlamadaConsulta>& LlamadasGenFormConsulta();

}  // namespace zor
