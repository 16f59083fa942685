#include "framework/datamodules/renovartransacciones.h"

#include <exception>
#include <string>

#include "database/zordb.h"
#include "foundation/trace.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

void RenovarTransaccionesInactivas(TZorDB& sesion) {
    if (!sesion.IsConnected() || sesion.Connection() == nullptr) return;
    for (FbTransaction* transaction : sesion.Connection()->Transactions()) {
        if (!transaction->Active()) continue;
        try {
            if (transaction == sesion.RWTransaction()) {
                transaction->Commit();
                Trace(tlAll, "RenovarTransaccionesInactivas: commit de " + transaction->Name());
            } else if (transaction->Renew()) {
                Trace(tlAll, "RenovarTransaccionesInactivas: renovada " + transaction->Name());
            }
        } catch (const std::exception& error) {
            Trace(tlWarning, "RenovarTransaccionesInactivas(" + transaction->Name() + "): " + error.what());
        }
    }
}

}  // namespace zor
