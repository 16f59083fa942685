#pragma once
// What the forms bound to a company module had open, kept across a new
// attachment after the connection with the database was lost: each open
// dataset comes back on the record it was on, and a record being edited or
// inserted comes back in that state with what the user had typed, ready to
// be posted.

#include <QPointer>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "dataset.h"
#include "variant.h"

namespace zor {

class FbDataSet;
class TDM;

class TEstadoFormularios {
public:
    // Notes the open datasets of every framework form bound to the module;
    // call it before the old attachment is let go.
    explicit TEstadoFormularios(TDM& modulo);

    // Opens again, in the order the forms hold them, the datasets that were
    // open, on their records, and puts the edits and inserts back. A record
    // that cannot be found again is traced and the dataset stays on its first
    // record.
    void Restaurar();

private:
    struct Conjunto {
        QPointer<QWidget> form;
        FbDataSet* dataSet = nullptr;
        DataSetState estado = DataSetState::Browse;
        // Where the record is found again: key fields joined by ";" and
        // their values.
        std::string clave;
        std::vector<Variant> valoresClave;
        // The typed values of an edit or insert, by field name.
        std::vector<std::pair<std::string, Variant>> tecleado;
    };
    static Conjunto Anotar(QWidget* form, FbDataSet& dataSet);
    static void Reabrir(Conjunto& conjunto);

    std::vector<Conjunto> conjuntos_;
};

}  // namespace zor
