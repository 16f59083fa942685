#include "sentencias.h"

#include "fbdataset.h"
#include "utf8.h"
#include "zormemorytable.h"
#include "zortext.h"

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
