#pragma once
// The dataset toolkit's own failures and their texts. The forms show these
// texts to the user as they stand (a refused date, a missing field), so they
// are in Spanish like the rest of the system.

#include "platform/core/exception.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace zor {

// A failure of a dataset, field, data source or data link.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDatabaseError"; }
};

// The silent failure the error handlers of a dataset ask for with
// DataAction::Abort: it stops the operation and shows nothing.
class EAbort : public Exception {
public:
    EAbort();
    const char* ClassName() const noexcept override { return "EAbort"; }
};

namespace dataerror {
inline constexpr std::string_view FieldNotFound = "No se encuentra el campo '%s'.";
inline constexpr std::string_view DuplicateFieldName = "El campo '%s' está repetido.";
inline constexpr std::string_view NotEditing = "Los datos no se están modificando ni insertando.";
inline constexpr std::string_view DataSetClosed = "No se puede hacer esta operación con los datos cerrados.";
inline constexpr std::string_view DataSetOpen = "No se puede hacer esta operación con los datos abiertos.";
inline constexpr std::string_view DataSetEmpty = "No se puede hacer esta operación sin registros.";
inline constexpr std::string_view DataSetReadOnly = "Estos datos son de solo lectura.";
inline constexpr std::string_view FieldReadOnly = "El campo '%s' no se puede modificar.";
inline constexpr std::string_view FieldRequired = "El campo '%s' debe tener un valor.";
inline constexpr std::string_view FieldTypeMismatch = "Tipo erróneo en el campo '%s': se esperaba %s y es %s.";
inline constexpr std::string_view FieldAccessError = "No se puede tratar el campo '%s' como %s.";
inline constexpr std::string_view InvalidIntegerValue = "'%s' no es un número entero válido para el campo '%s'.";
inline constexpr std::string_view InvalidFloatValue = "'%s' no es un número válido para el campo '%s'.";
inline constexpr std::string_view InvalidDateTimeValue = "'%s' no es una fecha y hora válida.";
inline constexpr std::string_view InvalidDateValue = "'%s' no es una fecha válida.";
inline constexpr std::string_view InvalidTimeValue = "'%s' no es una hora válida.";
inline constexpr std::string_view InvalidBooleanValue = "'%s' no es un valor lógico válido para el campo '%s'.";
inline constexpr std::string_view FieldRangeError = "%s no es un valor válido para el campo '%s'. Debe estar entre %s y %s.";
inline constexpr std::string_view KeyValueCount = "El número de valores no coincide con el de campos buscados.";
inline constexpr std::string_view InvalidBookmark = "La marca de registro no es válida.";
inline constexpr std::string_view NoFieldDefs = "No hay campos definidos: no se pueden crear los datos.";
inline constexpr std::string_view CircularDataLink = "No se permiten enlaces de datos circulares.";
inline constexpr std::string_view OperationAborted = "Operación cancelada.";
}  // namespace dataerror

// The pattern with each "%s" replaced by the next argument, in order.
std::string FormatDataError(std::string_view pattern, std::initializer_list<std::string_view> arguments);

[[noreturn]] void DatabaseError(std::string_view pattern, std::initializer_list<std::string_view> arguments = {});

}  // namespace zor
