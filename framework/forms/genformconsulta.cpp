#include "genformconsulta.h"

namespace zor {

std::vector<TLlamadaConsulta>& LlamadasGenFormConsulta() {
    static std::vector<TLlamadaConsulta> llamadas;
    return llamadas;
}

void GenFormConsulta(QWidget* owner, const std::string& codInforme, const std::string& texto,
                     const std::vector<Variant>& valores, bool oculto) {
    LlamadasGenFormConsulta().push_back({owner, codInforme, texto, valores, oculto});
}

}  // namespace zor
