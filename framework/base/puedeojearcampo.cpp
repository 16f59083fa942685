/*
 * Decides from a field's class whether a picker can be offered, going from the particular classes
 * to the general ones. The version for controls finds the control's field and asks the same
 * question.
 */
#include "framework/base/puedeojearcampo.h"

#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "framework/base/zorvoutilswin.h"
#include "platform/data/fields.h"

namespace zor {

namespace {

bool TieneOjear(const TZorLookupProps& props) {
    return static_cast<bool>(props.OnSeleccion) || !props.OjearTabla().empty() || props.OjearSQL().Count() > 0;
}

}  // namespace

bool PuedeOjearCampo(const Field* field) {
    if (field == nullptr) return false;
    // Without any lookup, a COLOR field of size 8 still gives true, one of size 10 false.
    if (const auto* text = dynamic_cast<const TZorIBStringField*>(field))
        return TieneOjear(*text) || (text->Size == 8 && field->FieldName().starts_with("COLOR"));
    // Must stay ahead of the blob test, which would give true to a memo without a lookup.
    if (const auto* memo = dynamic_cast<const TZorIBMemoField*>(field)) return TieneOjear(*memo);
    if (const auto* integer = dynamic_cast<const TZorIntegerField*>(field)) return TieneOjear(*integer);
    if (dynamic_cast<const BlobField*>(field) != nullptr) return true;
    return dynamic_cast<const DateTimeField*>(field) != nullptr && dynamic_cast<const TimeField*>(field) == nullptr;
}

bool PuedeOjearCampo(QObject* control) { return PuedeOjearCampo(CampoDeControl(control)); }

}  // namespace zor
