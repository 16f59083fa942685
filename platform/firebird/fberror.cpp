#include "fberror.h"

#include <firebird/Interface.h>

#include "cp1252.h"

namespace zor {

FbServerError ServerErrorFromStatus(const Firebird::IStatus* status) {
    // The interface is const-incorrect: reading the vector changes nothing.
    const ISC_STATUS* vector = const_cast<Firebird::IStatus*>(status)->getErrors();
    const intptr_t gdsCode = vector[0] == isc_arg_gds ? vector[1] : 0;
    const int sqlCode = static_cast<int>(isc_sqlcode(vector));
    std::string message;
    char line[1024];
    const ISC_STATUS* walk = vector;
    while (fb_interpret(line, sizeof line, &walk) > 0) {
        if (!message.empty()) message += '\n';
        message += line;
    }
    if (message.empty()) message = "Unknown Firebird error";
    // Names and values quoted in the message come in the connection's
    // character set.
    message = DecodeUtf8OrCp1252(message);
    return FbServerError(message, sqlCode, gdsCode);
}

void RaiseServerError(const Firebird::FbException& error) { throw ServerErrorFromStatus(error.getStatus()); }

}  // namespace zor
