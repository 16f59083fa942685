/*
 * Implements copying, resetting and name lookup for the dictionary entries and relations. Property
 * tables pair a name with a member pointer and, where needed, a setter; the Assign methods of
 * TCampo and TDicInterno walk them, reading each value as a Variant and writing it back through
 * SetDicProperty. TDicInterno owns its entries in campos_ and keeps raw pointers to them in
 * index_, one line per name. TCampo::SetCampo keeps the two in step by calling back into its
 * owner, also from the destructor, so the index has to be emptied or dropped before the entries
 * are freed in bulk.
 */
#include "database/zordbdic.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr int32_t kMaxPosicion = 999999;

// Builds texts such as "TRels.Delete index out of bounds (3)".
[[noreturn]] void OutOfBounds(const char* operation, int index) {
    throw Exception(std::string(operation) + " index out of bounds (" + std::to_string(index) +
                    ")");
}

// The list is const but the element comes back mutable, since a const unique_ptr does not make its
// target const; the const getters below rely on this. With three items, 0 to 2 pass, while -1 and
// 3 raise.
template <class List>
auto& Checked(const List& list, int index, const char* operation) {
    if (index < 0 || index >= static_cast<int>(list.size())) OutOfBounds(operation, index);
    return *list[static_cast<std::size_t>(index)];
}

}  // namespace

// The member pointer's type picks the conversion at compile time, so a property needs no separate
// type tag.
template <class C>
void SetDicProperty(C& object, const DicProperty<C>& property, const Variant& value) {
    // A setter takes precedence over the direct write. Writing Campo straight into its member
    // would leave the name index pointing from the old name.
    if (property.setter != nullptr) {
        property.setter(object, value);
        return;
    }
    std::visit(
        [&](auto member) {
            using Type = std::remove_reference_t<decltype(object.*member)>;
            if constexpr (std::is_same_v<Type, std::string>) {
                object.*member = value.AsString();
            } else if constexpr (std::is_same_v<Type, bool>) {
                object.*member = value.AsBoolean();
            } else if constexpr (std::is_same_v<Type, int16_t>) {
                // Read as 32 bits first and checked: 40000 raises here, where a bare cast would
                // store -25536.
                const int32_t number = value.AsInteger();
                if (number < std::numeric_limits<int16_t>::min() ||
                    number > std::numeric_limits<int16_t>::max())
                    throw Exception(std::string(property.name) + ": " + std::to_string(number) +
                                    " no cabe en un entero de 16 bits.");
                object.*member = static_cast<int16_t>(number);
            } else if constexpr (std::is_same_v<Type, int32_t>) {
                object.*member = value.AsInteger();
            } else {
                // What remains is a Variant member, which takes the value without conversion.
                object.*member = value;
            }
        },
        property.member);
}

// The template body exists only in this source, so each class with a property table needs its own
// instantiation here, or its callers fail to link.
template void SetDicProperty<TCampo>(TCampo&, const DicProperty<TCampo>&, const Variant&);
template void SetDicProperty<TDicInterno>(TDicInterno&, const DicProperty<TDicInterno>&,
                                          const Variant&);
template void SetDicProperty<TRel>(TRel&, const DicProperty<TRel>&, const Variant&);

// ---- TCampo ----

TCampo::TCampo(TDicInterno* owner) : owner_(owner) {
    // The name is still empty at this point, so Reset does not call into the owner's index.
    Reset();
}

TCampo::~TCampo() {
    // Clearing the name makes the owner drop its raw pointer to this entry. The owner must
    // therefore still exist when an entry dies.
    SetCampo({});
}

// Sets the same values as the member initializers in the class, so a reset entry equals a new one.
// A member added to the class needs a line here and one in Properties(), or it survives a reset
// and is missed by Assign.
void TCampo::Reset() {
    NombreTabla.clear();
    NombreCampo.clear();
    Etiqueta.clear();
    Descripcion.clear();
    Anchura = 0;
    // Written directly, because SetPosicion would clamp -1 to 0.
    posicion_ = -1;
    SoloLectura = false;
    SoloLecturaSinc = false;
    Visible = true;
    Salto = 0;
    Ayuda.clear();
    OjearTabla.clear();
    OjearDescCampo.clear();
    OjearDescAnchura = 0;
    OjearSQL.clear();
    OjearDatos.clear();
    OjearExcluir.clear();
    OjearCampo.clear();
    OjearMultiSelDelim.clear();
    Codigo = false;
    CorregirCIF = false;
    EsCif = false;
    Sino = false;
    ValDefecto.clear();
    Numerador = false;
    Generador = false;
    Refrescar = false;
    TabGranTabla = false;
    TabTitulo.clear();
    TabProtegerNoNulo = false;
    UsLectura = false;
    UsEscritura = false;
    FiltroPorDefecto.clear();
    FiltroDelSistema.clear();
    MinScale = 0;
    CampoEtiqueta.clear();
    AgrupConsolidacion.clear();
    RDBFieldLength = 0;
    RDBFieldPrecision = 0;
    RDBFieldScale = 0;
    RDBFieldType = 0;
    RDBFieldSubType = 0;
    NombreGrupo.clear();
    PosX = -1;
    PosY = -1;
    ProtegerLectura = false;
    ProtegerEscritura = false;
    CondProteger.clear();
    EsContrasena = false;
    Advertencia.clear();
    Resaltado = false;
    WildCard = false;
    OrderByPos = 0;
    ValorDefecto = Variant();
    // Goes through the setter so that a named entry also leaves the index.
    SetCampo({});
}

void TCampo::Assign(const TCampo* source) {
    if (source == nullptr) {
        ZTRACE(tlTrace, "TCampo.Assign(nil)");
        return;
    }
    if (source == this) return;
    // Campo is written through its setter, so the copy is indexed under its new name in its own
    // dictionary. The owner is not a property and does not change.
    for (const DicProperty<TCampo>& property : Properties())
        SetDicProperty(*this, property, GetDicProperty(*source, property));
    // SetPosicion would turn "no position" (-1) into 0: the copy keeps it.
    posicion_ = source->posicion_;
}

// The order matters: IndexRemove looks the entry up by the old name, so it runs before campo_
// changes, and IndexAdd reads the new one, so it runs after. Unnamed entries are not indexed. The
// comparison is exact, so changing "total" to "TOTAL" also re-indexes.
void TCampo::SetCampo(std::string_view value) {
    if (value == campo_) return;
    if (owner_ != nullptr && !campo_.empty()) owner_->IndexRemove(*this);
    campo_ = std::string(value);
    if (owner_ != nullptr && !campo_.empty()) owner_->IndexAdd(*this);
}

// -5 is stored as 0 and 1000000 as 999999. Writing -1 to an entry that already has -1 leaves it
// without a position, but writing it to one at 7 gives 0.
void TCampo::SetPosicion(int32_t value) {
    if (value == posicion_) return;
    posicion_ = std::clamp(value, 0, kMaxPosicion);
}

const std::vector<DicProperty<TCampo>>& TCampo::Properties() {
    // Built once, on the first call. Campo and Posicion carry setters; their member pointers then
    // serve only for reading.
    static const std::vector<DicProperty<TCampo>> properties = {
        {"NombreTabla", &TCampo::NombreTabla},
        {"NombreCampo", &TCampo::NombreCampo},
        {"Campo", &TCampo::campo_,
         [](TCampo& campo, const Variant& value) { campo.SetCampo(value.AsString()); }},
        {"Etiqueta", &TCampo::Etiqueta},
        {"Descripcion", &TCampo::Descripcion},
        {"Anchura", &TCampo::Anchura},
        {"Posicion", &TCampo::posicion_,
         [](TCampo& campo, const Variant& value) { campo.SetPosicion(value.AsInteger()); }},
        {"SoloLectura", &TCampo::SoloLectura},
        {"SoloLecturaSinc", &TCampo::SoloLecturaSinc},
        {"Visible", &TCampo::Visible},
        {"Salto", &TCampo::Salto},
        {"Ayuda", &TCampo::Ayuda},
        {"OjearTabla", &TCampo::OjearTabla},
        {"OjearDescCampo", &TCampo::OjearDescCampo},
        {"OjearDescAnchura", &TCampo::OjearDescAnchura},
        {"OjearSQL", &TCampo::OjearSQL},
        {"OjearDatos", &TCampo::OjearDatos},
        {"OjearExcluir", &TCampo::OjearExcluir},
        {"OjearCampo", &TCampo::OjearCampo},
        {"OjearMultiSelDelim", &TCampo::OjearMultiSelDelim},
        {"Codigo", &TCampo::Codigo},
        {"CorregirCIF", &TCampo::CorregirCIF},
        {"EsCif", &TCampo::EsCif},
        {"Sino", &TCampo::Sino},
        {"ValDefecto", &TCampo::ValDefecto},
        {"Numerador", &TCampo::Numerador},
        {"Generador", &TCampo::Generador},
        {"Refrescar", &TCampo::Refrescar},
        {"TabGranTabla", &TCampo::TabGranTabla},
        {"TabTitulo", &TCampo::TabTitulo},
        {"TabProtegerNoNulo", &TCampo::TabProtegerNoNulo},
        {"UsLectura", &TCampo::UsLectura},
        {"UsEscritura", &TCampo::UsEscritura},
        {"FiltroPorDefecto", &TCampo::FiltroPorDefecto},
        {"FiltroDelSistema", &TCampo::FiltroDelSistema},
        {"MinScale", &TCampo::MinScale},
        {"CampoEtiqueta", &TCampo::CampoEtiqueta},
        {"AgrupConsolidacion", &TCampo::AgrupConsolidacion},
        {"RDBFieldLength", &TCampo::RDBFieldLength},
        {"RDBFieldPrecision", &TCampo::RDBFieldPrecision},
        {"RDBFieldScale", &TCampo::RDBFieldScale},
        {"RDBFieldType", &TCampo::RDBFieldType},
        {"RDBFieldSubType", &TCampo::RDBFieldSubType},
        {"NombreGrupo", &TCampo::NombreGrupo},
        {"PosX", &TCampo::PosX},
        {"PosY", &TCampo::PosY},
        {"ProtegerLectura", &TCampo::ProtegerLectura},
        {"ProtegerEscritura", &TCampo::ProtegerEscritura},
        {"CondProteger", &TCampo::CondProteger},
        {"EsContrasena", &TCampo::EsContrasena},
        {"Advertencia", &TCampo::Advertencia},
        {"Resaltado", &TCampo::Resaltado},
        {"WildCard", &TCampo::WildCard},
        {"OrderByPos", &TCampo::OrderByPos},
        {"ValorDefecto", &TCampo::ValorDefecto},
    };
    return properties;
}

// ---- TDicInterno ----

TDicInterno::TDicInterno() : index_(std::make_unique<StringListT<TCampo*>>()) {
    // IndexAdd, IndexRemove and FindCampo depend on both settings: lookups go through Find, and
    // adding a name already present must yield its existing line rather than a second one.
    index_->SetSorted(true);
    index_->SetDuplicates(Duplicates::Ignore);
    Reset();
}

TDicInterno::~TDicInterno() {
    // The index goes first, so the entries freed after it leave it alone.
    index_.reset();
    // Each entry's destructor calls IndexRemove, which returns at once when index_ is null.
    // Emptying the list here lets those calls run while this object is still whole.
    campos_.clear();
}

void TDicInterno::Reset() {
    // Cleared before the entries: their destructors then find no line for their name and never
    // scan campos_ while it is being emptied.
    index_->Clear();
    campos_.clear();
    Titulo.clear();
    TreeView.clear();
    CampoFiltrar.clear();
    SepararProc.clear();
    NombreGrupo.clear();
    Posicion.clear();
    SelectSQL.clear();
    FiltroDelSistema.clear();
    GranTabla = false;
    ProtegerNoNulo = false;
    ExisteDicPersonal = false;
    LeerSiempre = false;
    SincDest = false;
    hayAdvertencias_ = false;
    selectedFields_.clear();
    selectedTables_.clear();
    procParams_.clear();
    // The list is emptied but kept, so a pointer obtained from MenusAdicionales() stays valid.
    if (menusAdicionales_) menusAdicionales_->Clear();
}

void TDicInterno::Assign(const TDicInterno* source) {
    if (source == nullptr) {
        ZTRACE(tlTrace, "TDicInterno.Assign(nil)");
        return;
    }
    // Without this test a self-copy would clear its own source on the next lines.
    if (source == this) return;
    index_->Clear();
    campos_.clear();
    // Each copy is created by this dictionary's Add, so it has this owner, and its name enters
    // this index as it is assigned. Source order is kept.
    for (const auto& campo : source->campos_) Add().Assign(campo.get());
    for (const DicProperty<TDicInterno>& property : Properties())
        SetDicProperty(*this, property, GetDicProperty(*source, property));
    selectedFields_.clear();
    // New descriptor objects are made, so later edits in one dictionary do not show in the other.
    for (const auto& field : source->selectedFields_)
        selectedFields_.push_back(std::make_unique<TZorvoFieldDesc>(*field));
    procParams_.clear();
    for (const auto& field : source->procParams_)
        procParams_.push_back(std::make_unique<TZorvoFieldDesc>(*field));
    selectedTables_.clear();
    for (const auto& table : source->selectedTables_)
        selectedTables_.push_back(std::make_unique<TZorvoTableDesc>(*table));
    if (source->menusAdicionales_) {
        // Copies the contents into this dictionary's own list, creating it if needed. A source
        // without a list leaves an existing one here empty, not absent.
        NeedMenusAdicionales() = *source->menusAdicionales_;
    } else if (menusAdicionales_) {
        menusAdicionales_->Clear();
    }
}

// The reference survives later additions, because the vector moves only the owning pointers; it
// ends with Delete, Reset or Assign. A new entry has no name, so FindCampo cannot reach it until
// SetCampo is called.
TCampo& TDicInterno::Add() {
    campos_.push_back(std::make_unique<TCampo>(this));
    return *campos_.back();
}

void TDicInterno::Delete(int index) {
    // The entry leaves the index while the others are all in place.
    Checked(campos_, index, "TDicInterno.Delete").SetCampo({});
    // The name is already empty, so the destructor leaves the index alone. Later entries move down
    // by one: after deleting 1, the former entry 2 answers to 1.
    campos_.erase(campos_.begin() + index);
}

// Searches the sorted index instead of walking campos_. When several entries share a name, it
// returns the one the index line currently leads to.
TCampo* TDicInterno::FindCampo(std::string_view name) const {
    if (name.empty() || !index_) return nullptr;
    int line = 0;
    return index_->Find(name, line) ? index_->Objects(line) : nullptr;
}

TCampo& TDicInterno::GetCampo(int index) const {
    return Checked(campos_, index, "TDicInterno.GetCampo");
}

TZorvoFieldDesc& TDicInterno::GetSelectedField(int index) const {
    return Checked(selectedFields_, index, "TDicInterno.GetSelectedField");
}

TZorvoTableDesc& TDicInterno::GetSelectedTable(int index) const {
    return Checked(selectedTables_, index, "TDicInterno.GetSelectedTable");
}

TZorvoFieldDesc& TDicInterno::GetProcParam(int index) const {
    return Checked(procParams_, index, "TDicInterno.GetProcParam");
}

StringList& TDicInterno::NeedMenusAdicionales() {
    // Created on first demand, so MenusAdicionales() can return null before this has been called.
    if (!menusAdicionales_) menusAdicionales_ = std::make_unique<StringList>();
    return *menusAdicionales_;
}

// The result is a snapshot: changing an Advertencia, or adding or deleting entries, does not
// update it until this runs again. With no entries it is false.
void TDicInterno::CalcularAdvertencias() {
    hayAdvertencias_ = std::any_of(campos_.begin(), campos_.end(),
                                   [](const auto& campo) { return !campo->Advertencia.empty(); });
}

// SetCampo calls this once campo_ holds the new name. For a fresh name the outer assignment stores
// the same pointer again; it matters when the name was taken and the line still carries the
// earlier entry.
void TDicInterno::IndexAdd(TCampo& campo) {
    if (!index_) return;
    // A name already taken is not added again (the index ignores
    // duplicates): its line keeps its place and leads to the entry named
    // last.
    index_->Objects(index_->AddObject(campo.Campo(), &campo)) = &campo;
}

// SetCampo calls this while campo_ still holds the old name, which is the search key. Say entries
// 0, 1 and 2 share a name and the line leads to 2: removing 0 changes nothing, removing 2 moves
// the line to the last remaining holder, and removing the only holder deletes the line.
void TDicInterno::IndexRemove(TCampo& campo) {
    if (!index_) return;
    int line = 0;
    // If the line leads to another entry, that one must stay reachable, so nothing is touched.
    if (!index_->Find(campo.Campo(), line) || index_->Objects(line) != &campo) return;
    // Another entry may still carry the name: the line then leads to it (the
    // latest of them), so that every named entry stays reachable.
    for (auto other = campos_.rbegin(); other != campos_.rend(); ++other) {
        // The leaving entry still carries its name and has to be skipped. Case is ignored, as in
        // the index lookup.
        if (other->get() != &campo && Utf8SameText((*other)->Campo(), campo.Campo())) {
            index_->Objects(line) = other->get();
            return;
        }
    }
    index_->Delete(line);
}

// None of these needs a setter. Entries, descriptor lists and MenusAdicionales are not in the
// table, so Assign copies them separately.
const std::vector<DicProperty<TDicInterno>>& TDicInterno::Properties() {
    static const std::vector<DicProperty<TDicInterno>> properties = {
        {"Titulo", &TDicInterno::Titulo},
        {"GranTabla", &TDicInterno::GranTabla},
        {"ProtegerNoNulo", &TDicInterno::ProtegerNoNulo},
        {"TreeView", &TDicInterno::TreeView},
        {"CampoFiltrar", &TDicInterno::CampoFiltrar},
        {"SepararProc", &TDicInterno::SepararProc},
        {"NombreGrupo", &TDicInterno::NombreGrupo},
        {"Posicion", &TDicInterno::Posicion},
        {"ExisteDicPersonal", &TDicInterno::ExisteDicPersonal},
        {"LeerSiempre", &TDicInterno::LeerSiempre},
        {"SincDest", &TDicInterno::SincDest},
        {"SelectSQL", &TDicInterno::SelectSQL},
        {"FiltroDelSistema", &TDicInterno::FiltroDelSistema},
    };
    return properties;
}

// ---- TRel, TRels ----

void TRel::Assign(const TRel* source) {
    if (source == nullptr) {
        ZTRACE(tlTrace, "TRel.Assign(nil)");
        return;
    }
    // Copied member by member rather than through Properties(), so a new member must be added in
    // both places. The owner stays, which lets a relation be copied between lists.
    NomIndex = source->NomIndex;
    Campo = source->Campo;
    Posicion = source->Posicion;
    TablaRel = source->TablaRel;
    CampoRel = source->CampoRel;
    Muestra = source->Muestra;
}

const std::vector<DicProperty<TRel>>& TRel::Properties() {
    static const std::vector<DicProperty<TRel>> properties = {
        {"NomIndex", &TRel::NomIndex}, {"Campo", &TRel::Campo},       {"Posicion", &TRel::Posicion},
        {"TablaRel", &TRel::TablaRel}, {"CampoRel", &TRel::CampoRel}, {"Muestra", &TRel::Muestra},
    };
    return properties;
}

// The returned reference stays valid as the list grows, until the item is deleted or the list is
// cleared or assigned.
TRel& TRels::Add() {
    items_.push_back(std::make_unique<TRel>(this));
    return *items_.back();
}

void TRels::Delete(int index) {
    // Called only for its bounds check; erasing at an invalid position would be undefined
    // behaviour.
    Checked(items_, index, "TRels.Delete");
    items_.erase(items_.begin() + index);
}

TRel& TRels::GetItem(int index) const {
    return Checked(items_, index, "TRels.GetItem");
}

// Copies into the existing object instead of replacing it, so references to the item and its owner
// remain as they were. A bad index raises under the name TRels.GetItem.
void TRels::SetItem(int index, const TRel& value) {
    GetItem(index).Assign(&value);
}

void TRels::Assign(const TRels* source) {
    if (source == nullptr) {
        ZTRACE(tlTrace, "TRels.Assign(nil)");
        return;
    }
    // Needed because the next step empties items_, which in a self-copy is also the source.
    if (source == this) return;
    items_.clear();
    for (const auto& item : source->items_) Add().Assign(item.get());
}

}  // namespace zor
