#pragma once
// The parameter blocks of an attach and of a transaction, built from the
// name lists the components keep ("user_name=SYSDBA", "lc_ctype=WIN1252";
// "read", "nowait"). Names are compared without case and may carry the API's
// prefix ("isc_dpb_user_name"); an unknown name raises.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/stringlist.h"

namespace zor {

using ParameterBlock = std::vector<uint8_t>;

// Database parameters: user_name (or user), password, sql_role_name (or
// role_name, the name the data module sets), lc_ctype, lc_messages,
// set_db_charset, sql_dialect, num_buffers, page_size, force_write. Texts go
// in the code page given: the client reads them, as the file name, in the
// locale's (UTF-8), whatever the connection's character set.
ParameterBlock BuildDatabaseParameterBlock(const StringList& params, uint16_t codePage);

// Transaction parameters: read, write, nowait, wait, rec_version,
// no_rec_version, read_committed, concurrency, consistency, autocommit. An
// empty list gives an empty block, the server's default (concurrency, wait,
// write).
ParameterBlock BuildTransactionParameterBlock(const StringList& params);

// The value of a database parameter by any of its names ("sql_role_name"
// and "role_name" are one parameter); empty when absent.
std::string DatabaseParameterValue(const StringList& params, std::string_view name);

// True when both names stand for the same database parameter ("role_name"
// and "sql_role_name"; "user_name" and "isc_dpb_user_name"). Unknown names
// compare without case.
bool IsSameDatabaseParameter(std::string_view a, std::string_view b);

}  // namespace zor
