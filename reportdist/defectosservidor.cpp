#include "reportdist/defectosservidor.h"

#include "database/zoribdataset.h"
#include "database/zoribfbtable.h"

namespace zor {

void PonerDefectosServidor(TZorIBDataSet& dataSet, const std::string& table) {
    if (dataSet.ServerDefaults.Count() > 0 || dataSet.Database() == nullptr) return;
    const TIBFBTable metadata(dataSet.Database(), table);
    for (int i = 0; i < metadata.GetFieldCount(); ++i) {
        const TIBFBField& field = metadata.GetField(i);
        const std::string expression = field.DefaultExpression();
        if (!expression.empty() && !field.IsComputed() && metadata.PKFields().IndexOf(field.Name) < 0)
            dataSet.ServerDefaults.Add(field.Name + "=" + expression);
    }
}

}  // namespace zor
