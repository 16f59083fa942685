#include "platform/firebird/fberror.h"

#include <firebird/Interface.h>

#include <algorithm>

#include "platform/core/cp1252.h"

namespace zor {

namespace {

// isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
// isc_lost_db_connection, isc_shutdown, isc_shutinprog, isc_att_shutdown,
// isc_net_server_shutdown, isc_bad_db_handle (an attachment the client has
// already given up).
constexpr intptr_t kLostConnectionCodes[] = {335544721, 335544726, 335544727, 335544648, 335544741,
                                             335544528, 335544506, 335544856, 335544971, 335544324};
// isc_lock_conflict, isc_deadlock, isc_update_conflict,
// isc_concurrent_transaction.
constexpr intptr_t kConflictCodes[] = {335544345, 335544336, 335544451, 335544878};

template <std::size_t N>
bool AnyOf(const FbError& error, const intptr_t (&codes)[N]) {
    return std::any_of(std::begin(codes), std::end(codes), [&](intptr_t code) { return error.HasGdsCode(code); });
}

}  // namespace

bool FbError::HasGdsCode(intptr_t code) const noexcept {
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), code) != gdsCodes_.end();
}

FbFailure ClassifyFailure(const std::exception& error) noexcept {
    if (dynamic_cast<const FbRecordChangedError*>(&error) != nullptr) return FbFailure::Changed;
    if (const auto* fb = dynamic_cast<const FbError*>(&error)) {
        if (AnyOf(*fb, kLostConnectionCodes)) return FbFailure::LostConnection;
        if (AnyOf(*fb, kConflictCodes)) return FbFailure::Conflict;
        return FbFailure::Other;
    }
    // A failure told in other words (rows that could not all be read) keeps
    // the server's error nested.
    const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
    if (nested == nullptr || !nested->nested_ptr()) return FbFailure::Other;
    try {
        std::rethrow_exception(nested->nested_ptr());
    } catch (const std::exception& inner) {
        return ClassifyFailure(inner);
    } catch (...) {
    }
    return FbFailure::Other;
}

FbServerError ServerErrorFromStatus(const Firebird::IStatus* status) {
    // The interface is const-incorrect: reading the vector changes nothing.
    const ISC_STATUS* vector = const_cast<Firebird::IStatus*>(status)->getErrors();
    // The vector is a list of (kind, value) pairs, strings and numbers
    // among the codes, ended by isc_arg_end.
    std::vector<intptr_t> gdsCodes;
    for (const ISC_STATUS* item = vector; *item != isc_arg_end;) {
        if (item[0] == isc_arg_gds) gdsCodes.push_back(item[1]);
        item += item[0] == isc_arg_cstring ? 3 : 2;
    }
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
    return FbServerError(message, sqlCode, std::move(gdsCodes));
}

void RaiseServerError(const Firebird::FbException& error) { throw ServerErrorFromStatus(error.getStatus()); }

}  // namespace zor
