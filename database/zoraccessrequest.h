#pragma once
// The request lines TestDB and AskSecurityDatabase send to the access
// service on the database host (TCP 15000): fields separated by ";", the
// line ended by CR LF, then for LOCK the enciphered password bytes. The
// lines are built here, without their CR LF; the sender writes them in
// Windows-1252.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

// "LOCK:" name, ";" port unless it is "gds_db", then with a user ";" user
// and, when a password goes along, ";" its enciphered length. nullopt when
// a field sent holds ";", CR or LF: it would shift the fields after it or
// start a second request, so nothing is sent (traced at tlWarning) and the
// caller treats the database as not locked.
std::optional<std::string> BuildLockRequest(std::string_view name, std::string_view port,
                                            std::string_view user, bool withPassword,
                                            std::size_t cipherLength);

// "ZORVO_SEC:" port, or nullopt as above.
std::optional<std::string> BuildSecurityRequest(std::string_view port);

}  // namespace zor
