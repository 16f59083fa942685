#pragma once
// TMenuAdicional: one additional menu of a data-entry form, an item added
// from the data dictionary that runs a statement against the current
// record of a dataset. It forgets the dataset when the dataset is freed, so
// a click after that does nothing.

#include <QPointer>

#include <functional>
#include <string>

#include "platform/data/datasource.h"

class QAction;

namespace zor {

class DataSet;

// "TMenuAdicional.Create error interno: uno de los parámetros es vacío o nulo."
extern const char* const kMenuAdicionalSinParametros;

class TMenuAdicional {
public:
    // Runs the statement against the dataset; the text to show the user.
    using TEjecutar = std::function<std::string(DataSet& dataSet, const std::string& statement)>;

    // Raises kMenuAdicionalSinParametros when an argument is missing.
    TMenuAdicional(QAction* item, DataSet* dataSet, std::string statement, TEjecutar ejecutar);

    QAction* Item() const { return item_.data(); }
    // Null once the dataset has been freed.
    DataSet* GetDataSet() const { return vigia_.GetDataSet(); }
    const std::string& Statement() const { return statement_; }

    // The handler's text; empty when the dataset is gone.
    std::string Ejecutar();

private:
    QPointer<QAction> item_;
    // A dataset tells its data sources when it is freed: this one only
    // watches.
    DataSource vigia_;
    std::string statement_;
    TEjecutar ejecutar_;
};

}  // namespace zor
