#include "framework/forms/menuadicional.h"

#include <QAction>

#include "platform/core/exception.h"
#include "platform/data/dataset.h"

namespace zor {

const char* const kMenuAdicionalSinParametros =
    "TMenuAdicional.Create error interno: uno de los parámetros es vacío o nulo.";

TMenuAdicional::TMenuAdicional(QAction* item, DataSet* dataSet, std::string statement, TEjecutar ejecutar)
    : item_(item), statement_(std::move(statement)), ejecutar_(std::move(ejecutar)) {
    if (item == nullptr || dataSet == nullptr || statement_.empty() || !ejecutar_)
        throw Exception(kMenuAdicionalSinParametros);
    vigia_.SetDataSet(dataSet);
}

std::string TMenuAdicional::Ejecutar() {
    DataSet* dataSet = vigia_.GetDataSet();
    if (dataSet == nullptr) return {};
    return ejecutar_(*dataSet, statement_);
}

}  // namespace zor
