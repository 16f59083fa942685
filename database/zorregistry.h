#pragma once
// The framework's key/value registry inside the database, shaped like the
// Windows registry: entries under a root, a key and a value name, per
// user and/or workstation. The procedures Z_REG_SET_VALOR, Z_REG_GET_VALOR
// and Z_REG_DEL_VALOR own the table and resolve the current user and
// workstation on the server.

#include <string>

#include "platform/core/variant.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

// Scope bits: the current user, this workstation; 0 is the shared root.
inline constexpr int kRegCurrentUser = 1;
inline constexpr int kRegLocalMachine = 2;

// The three routines run on the caller's transaction: one already active
// is committed retaining (it stays open), one started here is committed. A
// key over 254 characters or a value name over 60 raises "El parámetro es
// demasiado largo." before anything runs.

// Integers up to 32 bits, booleans and bytes are stored as integers;
// single, double and currency as doubles; dates as timestamps; text as
// text. Any other value (empty, Null, 64-bit, arrays) raises "Error de
// conversión." and nothing is executed.
void RegSetValor(int scope, const std::string& key, const std::string& valueName,
                 const Variant& value, FbTransaction& transaction);

// True when the entry exists; value gets its first non-NULL value and is
// left untouched when all are NULL. An entry holding only a blob raises
// "Blob de momento no funciona.".
bool RegGetValor(int scope, const std::string& key, const std::string& valueName, Variant& value,
                 FbTransaction& transaction);

void RegDelValor(int scope, const std::string& key, const std::string& valueName,
                 FbTransaction& transaction);

}  // namespace zor
