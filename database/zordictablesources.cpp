#include "database/zordictablesources.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "database/zordicquery.h"
#include "foundation/zortext.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

// One select of every source, UNION ALL of a branch per source: each
// branch's rows come in turn, as its statement would give them on its own.
// A row carries its source's number and its values in shared columns:
// texts in T1-T10, integers in I1-I3, S/N flags in C1-C4 and texts stored as
// blobs in B1-B2 (each source's values fit them); the columns a source
// leaves are null. Key columns come with their position and are put in key
// order here: an "order by" would cost a sort. The server reads the
// dictionary rows of a table once: a sort or a second pass over them costs
// more than the rest of the select, so the primary keys of the lookup tables
// come from the table's foreign keys (a lookup table is nearly always the
// table one of them refers to), and a lookup to any other table asks for
// its key when it is resolved.
enum Slot {
    kT1, kT2, kT3, kT4, kT5, kT6, kT7, kT8, kT9, kT10,
    kI1, kI2, kI3, kC1, kC2, kC3, kC4, kB1, kB2, kSlots
};

enum Source {
    kTemporary,
    kSettingsRow,
    kSync,
    kDictionaryRows,
    kProtectionRows,
    kExtendedRows,
    kKeys,
    kRelations,
};

// A text slot is as wide as the widest value a branch puts in it: a null
// as wide as the widest column would make the server move every text of
// every row at that width.
const char* NullOf(int slot) {
    if (slot <= kT10) return "cast(null as varchar(1))";
    if (slot <= kI3) return "cast(null as integer)";
    if (slot <= kC4) return "cast(null as char(1))";
    return "cast(null as blob sub_type text)";
}

std::string Branch(Source source, const std::vector<std::pair<Slot, const char*>>& values,
                   const std::string& from) {
    std::vector<std::string> columns(kSlots);
    for (const auto& [slot, value] : values) columns[slot] = value;
    std::string text = "select cast(" + std::to_string(source) + " as smallint)";
    for (int slot = 0; slot < kSlots; ++slot)
        text += ", " + (columns[slot].empty() ? std::string(NullOf(slot)) : columns[slot]);
    return text + " from " + from;
}

std::string SelectText(bool tableWideExtended) {
    std::vector<std::string> branches = {
        Branch(kTemporary, {{kT1, "NOMBRE_TABLA_O_PROC"}},
               "Z_TABLAS_TEMPORALES where NOMBRE_TABLA_TEMPORAL = :nombreTabla"),
        Branch(kSettingsRow,
               {{kT1, "dt.descripcion"},
                {kC1, "dt.gran_tabla"},
                {kC2, "dt.proteger_no_nulo"},
                {kT2, "dt.tree_view"},
                {kT3, "dt.campo_filtrar"},
                {kT4, "dt.separar_proc"},
                {kB1, "ext.S_SELECT_SQL"},
                {kB2, "ext.S_MENU_ADICIONAL"}},
               "rdb$database left join z_dic_tablas dt on dt.nombre = :nombreTabla left join "
               "z_get_dic_campos_ext(:nombreTabla, NULL, NULL, :codForm) ext on 1=1"),
        Branch(kSync, {{kT1, "S_NOMBRE_CAMPO"}}, "Z_SINC_CAMPOS_RO(:nombreTabla)"),
        Branch(kDictionaryRows,
               {{kT1, "nombre_campo"},
                {kT2, "etiqueta"},
                {kT3, "descripcion"},
                {kI1, "anchura"},
                {kI2, "posicion"},
                {kC1, "solo_lectura"},
                {kC2, "visible"},
                {kT4, "valor_defecto"},
                {kT5, "ojear_tabla"},
                {kB1, "ojear_sql_select"},
                {kC3, "refrescar"},
                {kT6, "filtro_por_defecto"},
                {kT7, "ojear_desc"},
                {kT8, "campo_etiqueta"},
                {kT9, "ayuda"},
                {kC4, "es_contrasena"},
                {kI3, "min_nro_digitos"},
                {kT10, "filtro_del_sistema"}},
               "z_dic_campos where nombre_tabla = :nombreTabla"),
        Branch(kProtectionRows,
               {{kT1, "nombre_campo"},
                {kI1, "iif(usuario = user, 1, 0)"},
                {kI2, "iif(usuario = 'PUBLIC', 1, 0)"},
                {kC1, "lectura"},
                {kC2, "escritura"},
                {kT2, "condicion"}},
               "z_campos_protegidos where nombre_tabla = :nombreTabla and "
               "(usuario = user or usuario = 'PUBLIC')"),
    };
    if (tableWideExtended)
        branches.push_back(Branch(kExtendedRows,
                                  {{kT1, "S_NOMBRE_CAMPO"},
                                   {kT2, "S_COD_AGRUP_CONSOLIDACION"},
                                   {kT3, "S_FILTRO_POR_DEFECTO"},
                                   {kT4, "S_FILTRO_DEL_SISTEMA"}},
                                  "Z_GET_DIC_CAMPOS_EXT_TABLA(:nombreTabla, :codForm)"));
    // The table's own key: a row per key column.
    branches.push_back(Branch(
        kKeys,
        {{kT1, "cast(a.RDB$FIELD_NAME as varchar(63))"}, {kI1, "a.RDB$FIELD_POSITION"}},
        "RDB$RELATION_CONSTRAINTS b join RDB$INDEX_SEGMENTS a on a.RDB$INDEX_NAME = b.RDB$INDEX_NAME "
        "where b.RDB$RELATION_NAME = :nombreTabla and b.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    // The foreign keys the table's own constraints start ("|| ''" keeps the
    // engine from reading every index segment of the database first; only
    // a foreign key has a row in rdb$ref_constraints, and naming the kind
    // spares the engine a look there for every not-null constraint), with
    // the kind of the key each refers to.
    branches.push_back(Branch(
        kRelations,
        {{kT1, "cast(relc.rdb$index_name as varchar(63))"},
         {kT2, "cast(ise.rdb$field_name as varchar(63))"},
         {kI1, "ise.rdb$field_position"},
         {kT3, "cast(relc2.rdb$relation_name as varchar(63))"},
         {kT4, "cast(ise2.rdb$field_name as varchar(63))"},
         {kT5, "cast(relc2.rdb$constraint_type as varchar(11))"}},
        "rdb$index_segments ise join rdb$relation_constraints relc on relc.rdb$index_name || '' = "
        "ise.rdb$index_name join rdb$ref_constraints rec on "
        "rec.rdb$constraint_name = relc.rdb$constraint_name join rdb$relation_constraints relc2 on "
        "relc2.rdb$constraint_name = rec.rdb$const_name_uq join rdb$index_segments ise2 on "
        "relc2.rdb$index_name = ise2.rdb$index_name and ise2.rdb$field_position = "
        "ise.rdb$field_position where relc.rdb$relation_name = :nombreTabla and "
        "relc.rdb$constraint_type = 'FOREIGN KEY'"));
    std::string text;
    for (const std::string& branch : branches) text += (text.empty() ? "" : " union all ") + branch;
    return text;
}

// A slot's column in the select.
constexpr int Column(Slot slot) {
    return slot + 1;
}

// Each source's values, in the order of its own statement.
constexpr Slot kSettingsSlots[] = {kT1, kC1, kC2, kT2, kT3, kT4, kB1, kB2};
constexpr Slot kDictionarySlots[] = {kT1, kT2, kT3, kI1, kI2, kC1, kC2, kT4, kT5,
                                     kB1, kC3, kT6, kT7, kT8, kT9, kC4, kI3, kT10};
constexpr Slot kProtectionSlots[] = {kT1, kI1, kI2, kC1, kC2, kT2};
constexpr Slot kExtendedSlots[] = {kT1, kT2, kT3, kT4};

using Positioned = std::vector<std::pair<int, std::string>>;

std::vector<std::string> InKeyOrder(Positioned columns) {
    std::stable_sort(columns.begin(), columns.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    names.reserve(columns.size());
    for (auto& column : columns) names.push_back(std::move(column.second));
    return names;
}

}  // namespace

DicTableSources::DicTableSources(FbTransaction& transaction, std::string formCode,
                                 bool tableWideExtended)
    : transaction_(transaction), formCode_(std::move(formCode)), tableWideExtended_(tableWideExtended) {}

std::optional<std::string> DicTableSources::TemporaryBase(const std::string& table) {
    const Table& read = Read(table);
    if (!read.temporary) return std::nullopt;
    return read.temporaryBase;
}

const DicTableSources::Row& DicTableSources::Settings(const std::string& table) {
    return Read(table).settings;
}

const std::vector<std::string>& DicTableSources::SyncColumns(const std::string& table) {
    return Read(table).sync;
}

const std::vector<DicTableSources::Row>& DicTableSources::Dictionary(const std::string& table) {
    return Read(table).dictionary;
}

const std::vector<DicTableSources::Row>& DicTableSources::Protection(const std::string& table) {
    return Read(table).protection;
}

const std::vector<DicTableSources::Row>& DicTableSources::Extended(const std::string& table) {
    return Read(table).extended;
}

const std::vector<std::string>& DicTableSources::PrimaryKey(const std::string& table) {
    return Read(table).primaryKey;
}

const std::vector<DicRelationRow>* DicTableSources::KnownRelations(const std::string& table) const {
    auto known = tables_.find(table);
    return known == tables_.end() ? nullptr : &known->second.relations;
}

DicTableSources::Table& DicTableSources::Read(const std::string& table) {
    if (auto known = tables_.find(table); known != tables_.end()) return known->second;
    Table read;
    read.settings.assign(std::size(kSettingsSlots), Variant::Null());
    Positioned primaryKey;
    std::map<std::string, Positioned> referredKeys;
    static const std::string kWithExtended = SelectText(true);
    static const std::string kWithoutExtended = SelectText(false);
    DicQuery sources(transaction_, tableWideExtended_ ? kWithExtended : kWithoutExtended);
    sources.Param("nombreTabla", Variant(table));
    sources.Param("codForm", Variant(formCode_));
    FbStatement& statement = sources.Statement();
    auto text = [&](Slot slot) { return statement.Fields(Column(slot)).AsString(); };
    auto trimmed = [&](Slot slot) { return std::string(Trim(text(slot))); };
    auto number = [&](Slot slot) { return statement.Fields(Column(slot)).AsInteger(); };
    auto values = [&](const auto& slots) {
        Row row;
        row.reserve(std::size(slots));
        for (Slot slot : slots) row.push_back(statement.Fields(Column(slot)).AsVariant());
        return row;
    };
    for (sources.Exec(); !statement.Eof(); statement.Next()) {
        switch (statement.Fields(0).AsInteger()) {
        case kTemporary:
            read.temporary = true;
            read.temporaryBase = text(kT1);
            break;
        case kSettingsRow:
            // Texts as the statement of their own gave them, blobs read.
            for (size_t i = 0; i < std::size(kSettingsSlots); ++i) {
                FbColumn column = statement.Fields(Column(kSettingsSlots[i]));
                read.settings[i] = column.IsNull() ? Variant::Null() : Variant(column.AsString());
            }
            break;
        case kSync:
            read.sync.push_back(text(kT1));
            break;
        case kDictionaryRows:
            read.dictionary.push_back(values(kDictionarySlots));
            break;
        case kProtectionRows:
            read.protection.push_back(values(kProtectionSlots));
            break;
        case kExtendedRows:
            read.extended.push_back(values(kExtendedSlots));
            break;
        case kRelations: {
            DicRelationRow relation{trimmed(kT1), trimmed(kT2), number(kI1), trimmed(kT3), trimmed(kT4)};
            // Two foreign keys to the same table give its key twice.
            if (trimmed(kT5) == "PRIMARY KEY") {
                Positioned& key = referredKeys[relation.table];
                if (std::none_of(key.begin(), key.end(),
                                 [&](const auto& known) { return known.first == relation.position; }))
                    key.emplace_back(relation.position, relation.tableColumn);
            }
            read.relations.push_back(std::move(relation));
            break;
        }
        case kKeys:
            primaryKey.emplace_back(number(kI1), trimmed(kT1));
            break;
        default:
            break;
        }
    }
    std::stable_sort(read.relations.begin(), read.relations.end(), [](const auto& a, const auto& b) {
        return a.index != b.index ? a.index < b.index : a.position < b.position;
    });
    read.primaryKey = InKeyOrder(std::move(primaryKey));
    for (auto& [name, columns] : referredKeys) lookupKeys_[name] = InKeyOrder(std::move(columns));
    lookupKeys_[table] = read.primaryKey;
    return tables_.emplace(table, std::move(read)).first->second;
}

}  // namespace zor
