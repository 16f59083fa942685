#include "database/zorstringtofieldvalue.h"

#include <string>

#include "foundation/zordates.h"
#include "platform/core/conversionerror.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/core/numbertext.h"

namespace zor {

Variant StringToFieldValue(std::string_view text, FieldType fieldType) {
    switch (fieldType) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
        return Variant(std::string(text));
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Boolean: {
        const auto number = TryStrToInt64(text);
        if (!number || *number < INT32_MIN || *number > INT32_MAX)
            throw Exception(NoEsEnteroValido(text));
        return Variant(static_cast<int32_t>(*number));
    }
    case FieldType::Largeint: {
        // BIGINT columns: a template comparing one must not be refused.
        const auto number = TryStrToInt64(text);
        if (!number) throw Exception(NoEsEnteroValido(text));
        return Variant(*number);
    }
    case FieldType::Float:
    case FieldType::BCD: {
        const FormatSettings& settings = GetFormatSettings();
        std::string local(text);
        if (const std::size_t dot = local.find('.'); dot != std::string::npos)
            local[dot] = settings.decimalSeparator;
        const auto number = TryStrToFloat(local, settings);
        if (!number)
            throw Exception(NoEsNumeroValido(local));
        return Variant(*number);
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Variant::FromDateTime(StringToDateTimeAuto(text));
    default:
        throw Exception("No se puede convertir el tipo " + std::string(FieldTypeName(fieldType)));
    }
}

}  // namespace zor
