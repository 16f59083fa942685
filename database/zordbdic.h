#pragma once
// The in-memory data dictionary of one dataset: one TCampo per column
// (labels, widths, positions, lookups, protection, defaults, filters,
// placement on forms), the table's settings, and what the SELECT analysis
// found in the dataset's statement (selected columns, FROM items, procedure
// parameters). Entries are found by name without regard to case. TRels holds
// the relations of the dataset's table to other tables.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/stringlist.h"
#include "platform/core/variant.h"
#include "platform/firebird/fbdatasetdictionary.h"

namespace zor {

class TDicInterno;

// A persistent property: its name, its type (by the member it lives in) and,
// where writing it must go through the class, its setter. The tables are in
// declared order, for streaming by name.
template <class C>
struct DicProperty {
    using Member =
        std::variant<std::string C::*, int32_t C::*, int16_t C::*, bool C::*, Variant C::*>;
    const char* name;
    Member member;
    void (*setter)(C&, const Variant&) = nullptr;
};

template <class C>
Variant GetDicProperty(const C& object, const DicProperty<C>& property) {
    return std::visit([&](auto member) { return Variant(object.*member); }, property.member);
}

// Raises the variant conversion errors, and for a 16-bit property a value
// outside its range.
template <class C>
void SetDicProperty(C& object, const DicProperty<C>& property, const Variant& value);

// One selected column of the dataset's SELECT.
class TZorvoFieldDesc {
public:
    std::string
        FieldName;  // the column's name in the dataset; for a procedure parameter, its value text
    std::string TableName;   // table, view or procedure
    std::string TableAlias;  // its correlation name
    std::string ColumnName;
    std::string AliasName;  // the AS name
    bool WildCard = false;  // came from "*" or "alias.*"
    void Assign(const TZorvoFieldDesc& source) { *this = source; }
};

// One FROM item.
class TZorvoTableDesc {
public:
    std::string BaseTableName;  // for a temporary table, what it stands for
    std::string TableName;
    std::string TableAlias;
    void Assign(const TZorvoTableDesc& source) { *this = source; }
};

// One column of the dictionary.
class TCampo {
public:
    // Created through TDicInterno::Add.
    explicit TCampo(TDicInterno* owner);
    // Leaves the name index.
    ~TCampo();
    TCampo(const TCampo&) = delete;
    TCampo& operator=(const TCampo&) = delete;

    TDicInterno* Owner() const { return owner_; }
    // Every property back to its initial value.
    void Reset();
    // Copies every property; a null source is traced and ignored.
    void Assign(const TCampo* source);

    // The entry's name, the key of the name index.
    const std::string& Campo() const { return campo_; }
    void SetCampo(std::string_view value);
    // -1 for no position; written values are kept within 0..999999.
    int32_t Posicion() const { return posicion_; }
    void SetPosicion(int32_t value);

    static const std::vector<DicProperty<TCampo>>& Properties();

    std::string NombreTabla;
    std::string NombreCampo;
    std::string Etiqueta;
    std::string Descripcion;
    int32_t Anchura = 0;
    bool SoloLectura = false;
    bool SoloLecturaSinc = false;
    bool Visible = true;
    int32_t Salto = 0;
    std::string Ayuda;
    std::string OjearTabla;
    std::string OjearDescCampo;
    int32_t OjearDescAnchura = 0;
    std::string OjearSQL;
    std::string OjearDatos;
    std::string OjearExcluir;
    std::string OjearCampo;
    std::string OjearMultiSelDelim;
    bool Codigo = false;
    bool CorregirCIF = false;
    bool EsCif = false;
    bool Sino = false;
    std::string ValDefecto;
    bool Numerador = false;
    bool Generador = false;
    bool Refrescar = false;
    bool TabGranTabla = false;
    std::string TabTitulo;
    bool TabProtegerNoNulo = false;
    bool UsLectura = false;
    bool UsEscritura = false;
    std::string FiltroPorDefecto;
    std::string FiltroDelSistema;
    int32_t MinScale = 0;
    std::string CampoEtiqueta;
    std::string AgrupConsolidacion;
    int16_t RDBFieldLength = 0;
    int16_t RDBFieldPrecision = 0;
    int16_t RDBFieldScale = 0;
    int16_t RDBFieldType = 0;
    int16_t RDBFieldSubType = 0;
    std::string NombreGrupo;
    int32_t PosX = -1;
    int32_t PosY = -1;
    bool ProtegerLectura = false;
    bool ProtegerEscritura = false;
    std::string CondProteger;
    bool EsContrasena = false;
    std::string Advertencia;
    bool Resaltado = false;
    bool WildCard = false;
    int16_t OrderByPos = 0;
    Variant ValorDefecto;

private:
    TDicInterno* owner_;
    std::string campo_;
    int32_t posicion_ = -1;
};

// A dataset holds its dictionary through the client layer's
// FbDataSetDictionary (see GetDicInterno in zorsqlparam.h).
class TDicInterno : public FbDataSetDictionary {
public:
    TDicInterno();
    ~TDicInterno() override;
    TDicInterno(const TDicInterno&) = delete;
    TDicInterno& operator=(const TDicInterno&) = delete;

    // No entries, no descriptors, every setting empty or false.
    void Reset();
    // Copies the entries, the settings, the descriptor lists (as new objects)
    // and MenusAdicionales; HayAdvertencias stays. A null source is traced
    // and ignored.
    void Assign(const TDicInterno* source);

    // A new entry at the end.
    TCampo& Add();
    // Frees the entry at index.
    void Delete(int index);
    // The entry named name in any case, or null (also for an empty name).
    TCampo* FindCampo(std::string_view name) const;
    // In order of creation; raises "TDicInterno.GetCampo index out of bounds (i)".
    TCampo& GetCampo(int index) const;
    int Count() const { return static_cast<int>(campos_.size()); }

    TZorvoFieldDesc& GetSelectedField(int index) const;
    int SelectedFieldCount() const { return static_cast<int>(selectedFields_.size()); }
    TZorvoTableDesc& GetSelectedTable(int index) const;
    int SelectedTableCount() const { return static_cast<int>(selectedTables_.size()); }
    TZorvoFieldDesc& GetProcParam(int index) const;
    int ProcParamCount() const { return static_cast<int>(procParams_.size()); }
    // The owning descriptor lists, filled by the dictionary reader.
    std::vector<std::unique_ptr<TZorvoFieldDesc>>& SelectedFields() { return selectedFields_; }
    std::vector<std::unique_ptr<TZorvoTableDesc>>& SelectedTables() { return selectedTables_; }
    std::vector<std::unique_ptr<TZorvoFieldDesc>>& ProcParams() { return procParams_; }

    // Absent until first asked for.
    StringList* MenusAdicionales() const { return menusAdicionales_.get(); }
    StringList& NeedMenusAdicionales();

    // Whether some entry carries a warning.
    void CalcularAdvertencias();
    bool HayAdvertencias() const { return hayAdvertencias_; }

    // The scalar persistent properties in declared order; the three
    // descriptor lists and MenusAdicionales follow them there.
    static const std::vector<DicProperty<TDicInterno>>& Properties();

    std::string Titulo;
    bool GranTabla = false;
    bool ProtegerNoNulo = false;
    std::string TreeView;
    std::string CampoFiltrar;
    std::string SepararProc;
    std::string NombreGrupo;
    std::string Posicion;
    bool ExisteDicPersonal = false;
    bool LeerSiempre = false;
    bool SincDest = false;
    std::string SelectSQL;
    std::string FiltroDelSistema;

private:
    friend class TCampo;
    // The name index: a line per name, carrying the entry found by it.
    void IndexRemove(TCampo& campo);
    void IndexAdd(TCampo& campo);

    std::vector<std::unique_ptr<TCampo>> campos_;
    std::unique_ptr<StringListT<TCampo*>> index_;
    std::vector<std::unique_ptr<TZorvoFieldDesc>> selectedFields_;
    std::vector<std::unique_ptr<TZorvoTableDesc>> selectedTables_;
    std::vector<std::unique_ptr<TZorvoFieldDesc>> procParams_;
    std::unique_ptr<StringList> menusAdicionales_;
    bool hayAdvertencias_ = false;
};

class TRels;

// A relation of the table: a column of a key or index and the related
// table's column.
class TRel {
public:
    explicit TRel(TRels* owner) : owner_(owner) {}
    TRels* Owner() const { return owner_; }
    // A null source is traced and ignored.
    void Assign(const TRel* source);

    static const std::vector<DicProperty<TRel>>& Properties();

    std::string NomIndex;
    std::string Campo;
    int32_t Posicion = 0;
    std::string TablaRel;
    std::string CampoRel;
    bool Muestra = false;

private:
    TRels* owner_;
};

class TRels {
public:
    TRels() = default;
    TRels(const TRels&) = delete;
    TRels& operator=(const TRels&) = delete;

    TRel& Add();
    void Delete(int index);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    TRel& GetItem(int index) const;
    // The item at index becomes a copy of value.
    void SetItem(int index, const TRel& value);
    // Same items as the source; a null source is traced and ignored.
    void Assign(const TRels* source);

private:
    std::vector<std::unique_ptr<TRel>> items_;
};

}  // namespace zor
