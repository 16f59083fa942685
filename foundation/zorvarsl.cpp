#include "foundation/zorvarsl.h"

#include "foundation/zorvariants.h"

namespace zor {

TZorVarSL::TZorVarSL() {
    SetSorted(true);
    SetDuplicates(Duplicates::Ignore);
    SetCaseSensitive(true);
}

TZorVarSL::TZorVarSL(Duplicates mode, bool caseSensitive, bool sorted) : TZorVarSL() {
    SetSorted(sorted || mode != Duplicates::Accept);
    SetDuplicates(mode);
    SetCaseSensitive(caseSensitive);
}

TZorVarSL::TZorVarSL(const TZorVarSL& other) : TZorVarSL() {
    Assign(other);
}

TZorVarSL& TZorVarSL::operator=(const TZorVarSL& other) {
    if (this != &other) Assign(other);
    return *this;
}

Variant TZorVarSL::GetVariant(int index) const {
    const std::unique_ptr<TZorVarObj>& holder = Objects(index);
    return holder ? holder->Value : Variant();
}

void TZorVarSL::SetVariant(int index, Variant value) {
    std::unique_ptr<TZorVarObj>& holder = Objects(index);
    if (holder)
        holder->Value = std::move(value);
    else
        holder = std::make_unique<TZorVarObj>(std::move(value));
}

Variant TZorVarSL::GetValueVar(std::string_view name) const {
    const int index = IndexOf(name);
    return index < 0 ? Variant() : GetVariant(index);
}

void TZorVarSL::SetValueVar(std::string_view name, Variant value) {
    const int index = IndexOf(name);
    if (index < 0)
        AddVariant(std::string(name), std::move(value));
    else
        SetVariant(index, std::move(value));
}

int TZorVarSL::AddVariant(std::string name, Variant value) {
    const int index = Add(std::move(name));
    SetVariant(index, std::move(value));
    return index;
}

void TZorVarSL::Assign(const StringList& source) {
    if (&source == this) return;
    UpdateGuard guard(*this);
    Clear();
    const auto* other = dynamic_cast<const TZorVarSL*>(&source);
    if (!other) {
        for (const std::string& line : source) Add(line);
        return;
    }
    // Rules first, so that the lines go in under the source's order and
    // duplicates policy. Unsorting an empty list moves nothing.
    SetSorted(other->Sorted());
    SetDuplicates(other->DuplicatesMode());
    SetCaseSensitive(other->CaseSensitive());
    for (int index = 0; index < other->Count(); ++index)
        AddVariant((*other)[index], other->GetVariant(index));
}

std::string TZorVarSL::GetAsText() const {
    std::string text;
    for (int index = 0; index < Count(); ++index) {
        if (index > 0) text += ',';
        text.append((*this)[index])
            .append(":[")
            .append(VariantToText(GetVariant(index)))
            .append("]");
    }
    return text;
}

bool TZorVarSL::SameValues(const TZorVarSL* other) const {
    if (!other) return true;
    for (int index = 0; index < other->Count(); ++index) {
        const int here = IndexOf((*other)[index]);
        if (here < 0 || !(GetVariant(here) == other->GetVariant(index))) return false;
    }
    return true;
}

}  // namespace zor
