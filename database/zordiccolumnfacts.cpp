#include "database/zordiccolumnfacts.h"

#include "database/zordicquery.h"
#include "database/zordictablesources.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

const char* const kExtendedPerColumnSQL =
    "select S_COD_AGRUP_CONSOLIDACION, S_FILTRO_POR_DEFECTO, S_FILTRO_DEL_SISTEMA from "
    "z_get_dic_campos_ext(:nombreTabla, :nombreCampo, NULL, :codForm)";

const char* const kTableWideProcedure = "Z_GET_DIC_CAMPOS_EXT_TABLA";

// SQL compares texts as if the shorter were padded with blanks: names that
// differ only in trailing blanks are the same name.
std::string Key(const std::string& name) {
    const size_t end = name.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

}  // namespace

TableColumnFacts::TableColumnFacts(FbTransaction& transaction, DicCatalogue& catalogue,
                                   DicTableSources& sources, const std::string& table, int kind,
                                   const std::string& formCode)
    : columns_(catalogue.Columns(table, kind)) {
    // The sources below have rows for a few columns of a table at most; the
    // rows stay where the sources keep them for the read.
    for (const Row& row : sources.Dictionary(table)) dictionary_.emplace(Key(row[0].AsString()), &row);
    for (const Row& row : sources.Protection(table)) {
        const std::string key = Key(row[0].AsString());
        if (row[1].AsInteger() != 0) own_.emplace(key, &row);
        if (row[2].AsInteger() != 0) public_.emplace(key, &row);
    }
    if (!HasTableWideExtended(transaction)) {
        perColumn_ = std::make_unique<DicQuery>(transaction, kExtendedPerColumnSQL);
        table_ = Variant(table);
        formCode_ = Variant(formCode);
        return;
    }
    for (const Row& row : sources.Extended(table))
        if (!row[0].IsNull()) extended_.emplace(Key(row[0].AsString()), &row);
    // The procedure leaves out the columns without rows of their own in
    // z_dic_campos_ext: their settings are their z_dic_campos filters.
    for (const auto& [key, row] : dictionary_) {
        const Variant& byDefault = (*row)[kFiltroPorDefecto];
        const Variant& system = (*row)[kFiltroDelSistemaDic];
        if (!byDefault.IsNull() || !system.IsNull())
            extended_.emplace(key, &made_.emplace_back(Row{(*row)[0], Variant::Null(), byDefault, system}));
    }
}

TableColumnFacts::~TableColumnFacts() = default;

bool TableColumnFacts::HasTableWideExtended(FbTransaction& transaction) {
    FbDatabase* database = transaction.DefaultDatabase();
    if (database != nullptr)
        if (std::optional<bool> known = database->AttachmentFact(kTableWideProcedure))
            return *known;
    DicQuery present(transaction,
                     "select 1 from rdb$procedures where rdb$procedure_name = :nombre and "
                     "rdb$package_name is null");
    present.Param("nombre", Variant(kTableWideProcedure));
    present.Exec();
    const bool found = !present->Eof();
    if (database != nullptr) database->SetAttachmentFact(kTableWideProcedure, found);
    return found;
}

const TableColumnFacts::Row* TableColumnFacts::Find(const Rows& rows, const Row& column) {
    // Most tables have no rows in a source: the column's key is not made.
    if (rows.empty()) return nullptr;
    auto found = rows.find(Key(column[DicCatalogue::kStoredName].AsString()));
    return found == rows.end() ? nullptr : found->second;
}

const TableColumnFacts::Row* TableColumnFacts::DictionaryRow(const Row& column) const {
    return Find(dictionary_, column);
}

const TableColumnFacts::Row* TableColumnFacts::OwnProtection(const Row& column) const {
    return Find(own_, column);
}

const TableColumnFacts::Row* TableColumnFacts::PublicProtection(const Row& column) const {
    return Find(public_, column);
}

const TableColumnFacts::Row* TableColumnFacts::ExtendedRow(const Row& column) {
    if (perColumn_ == nullptr) return Find(extended_, column);
    const std::string key = Key(column[DicCatalogue::kStoredName].AsString());
    if (auto known = extended_.find(key); known != extended_.end()) return known->second;
    DicQuery& query = *perColumn_;
    query->Close();
    query.Param("nombreTabla", table_);
    query.Param("nombreCampo", Variant(key));
    query.Param("codForm", formCode_);
    query.Exec();
    if (query->Eof()) return nullptr;
    // Shaped as the table-wide procedure's rows: the column's name first.
    Row& row = made_.emplace_back(1, Variant(key));
    for (Variant& value : query.Values()) row.push_back(std::move(value));
    return extended_.emplace(key, &row).first->second;
}

}  // namespace zor
