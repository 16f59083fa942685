#include "framework/forms/genformconsulta.h"

#include "database/zordb.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/unitformconsulta.h"
#include "framework/ui/unitformbase.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

TFormConsulta* GenFormConsulta(QWidget* owner, const std::string& codInforme, const std::string& texto,
                               const std::vector<Variant>& valores, bool oculto,
                               const TDicInterno* dicParametros) {
    auto* base = dynamic_cast<TFormBase*>(owner);
    TDM* dm = base != nullptr ? base->GetDM() : nullptr;
    if (dm == nullptr || dm->Sesion() == nullptr) throw Exception(kGenFormConsultaSinDM);
    std::string parametros = texto;
    const std::string primero = Utf8UpperCase(texto.substr(0, texto.find(';')));
    if (!primero.empty() && primero.find('=') == std::string::npos &&
        (dm->Sesion()->GetTablas().IndexOf(primero) >= 0 || dm->Sesion()->GetProcedimientos().IndexOf(primero) >= 0))
        parametros = "NOMBRE_TABLA=" + parametros;
    if (!codInforme.empty()) parametros = "INFORME=" + codInforme + ";" + parametros;

    RegistrarFormConsulta();
    QWidget* made = oculto ? AbrirFormOcultando(owner, "TFormConsulta", 0, "")
                           : AbrirForm(owner, "TFormConsulta", 0, "");
    auto* form = dynamic_cast<TFormConsulta*>(made);
    if (form == nullptr) return nullptr;
    try {
        form->ValoresParametros = valores;
        if (dicParametros != nullptr) form->SetDicParametros(*dicParametros);
        form->SetCode(parametros);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

}  // namespace zor
