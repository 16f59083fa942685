// The report of a header/lines/detail form's current header record: the
// print statement with its parameter values (a stored procedure's
// arguments renamed to the procedure's own parameters) and the report
// parameter text handed to the query/report form.

#include <algorithm>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "database/zoribfbtable.h"
#include "database/zoribquery.h"
#include "foundation/zortext.h"
#include "foundation/zortokens.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/genformconsulta.h"
#include "framework/forms/unitformcablindet.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbquery.h"

namespace zor {

namespace {

// The select's input parameters, in order.
std::vector<std::string> ParametrosDe(FbDataSet& dataSet) {
    std::vector<std::string> names;
    if (auto* query = dynamic_cast<FbQuery*>(&dataSet)) {
        for (const FbQueryParam& param : query->Params()) names.push_back(param.Name);
        return names;
    }
    if (!dataSet.Prepared()) dataSet.Prepare();
    for (int i = 0; i < dataSet.ParamCount(); ++i) names.push_back(dataSet.Params(i).Name());
    return names;
}

bool EsSimulacion(const std::string& name) {
    const std::string upper = Utf8UpperCase(name);
    return upper == "SIM" || upper == "P_SIM" || upper == "SIMULACION" || upper == "P_SIMULACION";
}

}  // namespace

Variant TFormCabLinDet::BuscarValorImpresion(std::string name) {
    if (!name.empty() && name.front() == '"') name = name.size() >= 2 ? name.substr(1, name.size() - 2) : "";
    const std::size_t punto = name.find('.');
    if (punto == std::string::npos) {
        DataSet* cab = DSCab.GetDataSet();
        Field* field = cab != nullptr ? cab->FindField(name) : nullptr;
        if (field == nullptr) return {};
        return field->IsNull() ? Variant::Null() : field->Value();
    }
    const std::string prefijo = name.substr(0, punto);
    for (DataSet* dataSet : DataSets()) {
        if (!Utf8SameText(dataSet->Name, prefijo)) continue;
        Field* field = dataSet->Active() ? dataSet->FindField(name.substr(punto + 1)) : nullptr;
        if (field == nullptr) return {};
        return field->IsNull() ? Variant::Null() : field->Value();
    }
    return {};
}

void TFormCabLinDet::EventoComando(std::string&, std::vector<std::string>&, std::vector<Variant>&, bool&, bool&,
                                   TDicInterno&) {}

void TFormCabLinDet::Imprimir(bool directo) {
    DataSet* cab = DSCab.GetDataSet();
    if (dynamic_cast<TZorIBDataSet*>(cab) == nullptr && dynamic_cast<TZorIBQuery*>(cab) == nullptr) return;
    auto& dataSet = *static_cast<FbDataSet*>(cab);
    if (!dataSet.Active() || dataSet.IsEmpty() || dataSet.PrintSQL.empty()) return;
    std::string sql = dataSet.PrintSQL;
    std::vector<std::string> names;
    std::vector<Variant> values;
    const std::string objeto = GetTableNameFromSQL(sql);
    TDM* dm = GetDM();
    const bool procedimiento =
        dm != nullptr && dm->Sesion() != nullptr && dm->Sesion()->GetProcedimientos().IndexOf(objeto) >= 0;
    if (!procedimiento) {
        for (const std::string& name : ParametrosDe(dataSet)) {
            names.push_back(name);
            values.push_back(BuscarValorImpresion(name));
        }
    } else {
        const TIBFBTable metadatos(&dm->IBDBProd(), objeto);
        const std::size_t at = Utf8UpperCase(sql).find(objeto);
        const std::size_t from = at == std::string::npos ? std::string::npos : at + objeto.size();
        const std::size_t open = sql.find('(', from == std::string::npos ? sql.size() : from);
        const std::size_t close = sql.find(')', from == std::string::npos ? sql.size() : from);
        if (open != std::string::npos && close != std::string::npos && open < close) {
            // Limitation kept: the first "(" ... ")" after the first
            // occurrence of the name holds the arguments.
            std::vector<std::string> items;
            const std::string arguments = sql.substr(open + 1, close - open - 1);
            for (std::size_t start = 0;;) {
                const std::size_t comma = arguments.find(',', start);
                items.emplace_back(Trim(arguments.substr(start, comma == std::string::npos ? std::string::npos
                                                                                           : comma - start)));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            std::string joined;
            for (std::size_t k = 0; k < items.size(); ++k) {
                std::string item = items[k];
                if (!item.empty() && item.front() == ':') {
                    const std::string name = item.substr(1);
                    names.push_back(name);
                    values.push_back(BuscarValorImpresion(name));
                    const int index = static_cast<int>(k);
                    item = ":" + (index < metadatos.GetParamCount() ? metadatos.GetParam(index).Name : name);
                }
                joined += (k == 0 ? "" : ", ") + item;
            }
            sql = sql.substr(0, open + 1) + joined + sql.substr(close);
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (values[i].IsEmpty() && EsSimulacion(names[i]) && dm != nullptr) values[i] = Variant(dm->Simulacion());
    bool autoPrint = true;
    bool autoClose = true;
    TDicInterno dictionary;
    EventoComando(sql, names, values, autoPrint, autoClose, dictionary);
    std::string flags = !autoPrint ? "" : directo ? "AUTO_IMPRIMIR=S" : "AUTO_PRELIMINAR=S";
    if (autoClose) flags += std::string(flags.empty() ? "" : ";") + "AUTO_CIERRE=S";
    // The statement is quoted when it holds ";" or a quote, so that the
    // text's parser gives it back whole.
    const std::string text = "SQL=" + QuoteToken(sql, '"', ";") +
                             ";COD_FORM_ORIGEN=" + Utf8UpperCase(objectName().toStdString()) + ";" + flags;
    GenFormConsulta(this, "", text, values, false, &dictionary);
}

}  // namespace zor
