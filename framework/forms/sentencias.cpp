#include "framework/forms/sentencias.h"

#include "database/zormemorytable.h"
#include "foundation/zortext.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

bool EsSelect(const std::string& sql) {
    return Utf8UpperCase(std::string(Trim(sql)).substr(0, 6)) == "SELECT";
}

const std::string& SentenciaDe(const DataSet& dataSet) {
    static const std::string ninguna;
    const auto* fb = dynamic_cast<const FbDataSet*>(&dataSet);
    return fb != nullptr ? fb->SelectSQL() : ninguna;
}

bool TieneSentencia(const DataSet& dataSet) {
    if (dynamic_cast<const FbDataSet*>(&dataSet) != nullptr) return !SentenciaDe(dataSet).empty();
    return dynamic_cast<const TZorMemoryTable*>(&dataSet) != nullptr;
}

}  // namespace zor
