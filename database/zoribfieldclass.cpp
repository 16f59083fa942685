/*
 * Maps a field type to a function that creates the matching field object, falling back on
 * DefaultFieldClass for types without a case of their own.
 */
#include "database/zoribfieldclass.h"

#include "database/zoribdatefields.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"

namespace zor {

namespace {
// Gives every class a creator with one common signature, so its address can be returned; nothing
// is built until the caller invokes it.
template <typename T>
std::unique_ptr<Field> Make() {
    return std::make_unique<T>();
}
}  // namespace

DataSet::FieldClass ZorFieldClass(FieldType type) {
    switch (type) {
        case FieldType::String:
            return &Make<TZorIBStringField>;
        case FieldType::Smallint:
            return &Make<TZorSmallIntField>;
        case FieldType::Integer:
            return &Make<TZorIntegerField>;
        case FieldType::Float:
            return &Make<TZorFloatField>;
        case FieldType::Date:
            return &Make<TZorDateField>;
        case FieldType::DateTime:
            return &Make<TZorDateTimeField>;
        case FieldType::Memo:
            return &Make<TZorIBMemoField>;
        default:
            return DefaultFieldClass(type);
    }
}

}  // namespace zor
