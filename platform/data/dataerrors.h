#pragma once
// The dataset toolkit's own failures and their texts. The toolkit the system
// was built on spoke English, and the forms show these texts as they stand
// ("Field 'X' not found"), so they keep that wording.

#include "exception.h"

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
inline constexpr std::string_view FieldNotFound = "Field '%s' not found";
inline constexpr std::string_view DuplicateFieldName = "Duplicate field name '%s'";
inline constexpr std::string_view NotEditing = "Dataset not in edit or insert mode";
inline constexpr std::string_view DataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr std::string_view DataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr std::string_view DataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr std::string_view FieldReadOnly = "Field '%s' cannot be modified";
inline constexpr std::string_view FieldRequired = "Field '%s' must have a value";
inline constexpr std::string_view FieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
inline constexpr std::string_view FieldAccessError = "Cannot access field '%s' as type %s";
inline constexpr std::string_view InvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
inline constexpr std::string_view InvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
inline constexpr std::string_view InvalidDateTimeValue = "'%s' is not a valid date and time";
inline constexpr std::string_view InvalidDateValue = "'%s' is not a valid date";
inline constexpr std::string_view InvalidTimeValue = "'%s' is not a valid time";
inline constexpr std::string_view InvalidBooleanValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr std::string_view FieldRangeError = "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr std::string_view KeyValueCount = "Variant or safe array index out of bounds";
inline constexpr std::string_view InvalidBookmark = "Invalid bookmark";
inline constexpr std::string_view NoFieldDefs = "No fields defined. Cannot create dataset";
inline constexpr std::string_view CircularDataLink = "Circular datalinks are not allowed";
inline constexpr std::string_view OperationAborted = "Operation aborted";
}  // namespace dataerror

// The pattern with each "%s" replaced by the next argument, in order.
std::string FormatDataError(std::string_view pattern, std::initializer_list<std::string_view> arguments);

[[noreturn]] void DatabaseError(std::string_view pattern, std::initializer_list<std::string_view> arguments = {});

}  // namespace zor
