#pragma once
// What the forms bound to a company module had open, kept across a new
// attachment after the connection with the database was lost: each open
// dataset comes back on the record it was on, and a record being edited or
// inserted comes back in that state with what the user had typed, ready to
// be posted.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/recordposition.h"
#include "platform/core/variant.h"
#include "platform/data/dataset.h"

namespace zor {

class FbDataSet;
class TDM;

class TEstadoFormularios {
public:
    // Notes the open datasets of every framework form bound to the module,
    // and those a commit or end of their transaction closed as it met the
    // lost connection (they were open when it went); call it before the old
    // attachment is let go.
    explicit TEstadoFormularios(TDM& modulo);

    // Opens again, in the order the forms hold them, the datasets that were
    // open, on their records, and puts the edits and inserts back. A record
    // that cannot be found again is traced and the dataset stays on its first
    // record. Then each form takes again what it held of other forms'
    // fields (TZorFormBase::TrasReconectar).
    void Restaurar();

private:
    struct Conjunto {
        QPointer<QWidget> form;
        FbDataSet* dataSet = nullptr;
        DataSetState estado = DataSetState::Browse;
        // Where the record is found again.
        RecordPosition posicion;
        // The typed values of an edit or insert, by field name.
        std::vector<std::pair<std::string, Variant>> tecleado;
    };
    static Conjunto Anotar(QWidget* form, FbDataSet& dataSet);
    static void Reabrir(Conjunto& conjunto);

    std::vector<Conjunto> conjuntos_;
    // Every form bound to the module, told once its datasets are open.
    std::vector<QPointer<QWidget>> forms_;
};

// The reconnections made so far in this program (TDM::Reconectar).
int ReconexionesHechas();
void AnotarReconexion();

// The work of an action the user has asked for (after its question, when
// it asks one): when it meets a lost connection the user is asked at once
// whether to connect again (the application's handler), and after a
// reconnection the work runs once more, on the records as read again, so
// the action is carried out. Without a reconnection the user has been told
// and nothing more is done. True when the work was carried out.
// alPerderla runs when the work met the lost connection, before the user is
// asked: what must be taken from fields the reconnection makes anew.
bool HacerTrasReconectar(const std::function<void()>& trabajo, const std::function<void()>& alPerderla = {});

// A question to the user runs an event loop, and a lost connection met
// there (a timer, a refresh) may reconnect: every dataset is opened anew,
// its fields made again and its records read again. An action notes the
// record it asks about before the question and finds it again after the
// answer; no field, record or bookmark is held across the question.
class TRegistroPreguntado {
public:
    explicit TRegistroPreguntado(DataSet& dataSet);
    // The dataset on the record asked about (a new record: still being
    // inserted), located again when a reconnection left it elsewhere;
    // raises kRegistroCambiado when the record is gone or the dataset is
    // closed.
    DataSet& Reencontrar();

private:
    DataSet& dataSet_;
    DataSetState estado_;
    RecordPosition posicion_;
};

// Work begun on the server before a question (a statement run in a
// transaction not yet committed) is gone when the question reconnected:
// noted before the question, checked after the answer, and raises
// kTrabajoPerdido rather than commit a transaction that no longer holds it.
class TTrabajoPreguntado {
public:
    TTrabajoPreguntado() : reconexiones_(ReconexionesHechas()) {}
    void Comprobar() const;

private:
    int reconexiones_;
};

extern const char* const kRegistroCambiado;
extern const char* const kTrabajoPerdido;

}  // namespace zor
