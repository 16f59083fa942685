/*
 * Reads the columns of tables, views and procedures from Firebird's system tables and keeps them
 * by name, so that asking again costs no query. DicCatalogue::Read does the querying for both
 * classes: DescribedCatalogue collects rows while a select is described, and a DicCatalogue can
 * start from such rows through its constructor. Tables without rows and procedure inputs are left
 * to the connection's metadata object, which uses the same transaction.
 */
#include "database/zordiccatalogue.h"

#include <algorithm>

#include "database/fbselectmetadata.h"
#include "database/zordicquery.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

// The select order must match the Column enum: eleven values, from kStoredName to kHasDefault;
// Read appends the twelfth, kName.
const char* const kTableSQL =
    "select rf.rdb$field_name, rf.rdb$field_source, rf.rdb$description, "
    "f.rdb$field_precision, f.rdb$field_scale, f.rdb$field_length, f.rdb$field_type, "
    "f.rdb$field_sub_type, rf.rdb$field_position, iif(f.rdb$computed_blr is null, 0, 1), "
    "iif(rf.rdb$default_value is null and f.rdb$default_value is null, 0, 1) from "
    "rdb$relation_fields rf left join "
    "rdb$fields f on f.rdb$field_name = rf.rdb$field_source where "
    "rf.rdb$relation_name = :nombreTabla";

// Parameters fill the same eleven positions as table columns: the name stands twice because it
// also fills kDomain, and the two zeros fill kComputed and kHasDefault.
const char* const kProcedureSQL =
    "select pp.rdb$parameter_name, pp.rdb$parameter_name, "
    "pp.rdb$description, f.rdb$field_precision, f.rdb$field_scale, f.rdb$field_length, "
    "f.rdb$field_type, f.rdb$field_sub_type, pp.rdb$parameter_number, 0, 0 from "
    "rdb$procedure_parameters pp left join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
    "where pp.rdb$procedure_name = :nombreTabla";

// The longest name the system tables hold, in characters.
constexpr size_t kMaxNameLength = 63;

}  // namespace

DicCatalogue::DicCatalogue(FbTransaction& transaction, Tables tables)
    : transaction_(transaction),
      connection_(std::make_unique<FbSelectMetadata>(&transaction)),
      tables_(std::move(tables)) {}

DicCatalogue::~DicCatalogue() = default;

const char* DicCatalogue::StatementText(int kind) {
    return kind == 1 ? kTableSQL : kProcedureSQL;
}

std::vector<DicCatalogue::Row> DicCatalogue::Read(FbTransaction& transaction,
                                                  const std::string& name, int kind) {
    std::vector<Row> rows;
    DicQuery query(transaction, StatementText(kind));
    query.Param("nombreTabla", Variant(name));
    FbStatement& statement = query.Statement();
    for (query.Exec(); !statement.Eof(); statement.Next()) {
        const int count = statement.FieldCount();
        Row& row = rows.emplace_back();
        row.reserve(static_cast<size_t>(count) + 1);  // the trimmed name added below
        for (int i = 0; i < count; ++i) row.push_back(statement.Fields(i).AsVariant());
        // The server would trim blanks only; the stored name arrives without
        // its trailing ones.
        std::string trimmed = row[kStoredName].AsString();
        // For a name of blanks only, find_first_not_of gives npos, which min turns into the full
        // size, so the name becomes empty; with two leading blanks it gives 2 and just those go.
        trimmed.erase(0, std::min(trimmed.find_first_not_of(' '), trimmed.size()));
        row.emplace_back(std::move(trimmed));
    }
    return rows;
}

const std::vector<DicCatalogue::Row>& DicCatalogue::Columns(const std::string& name, int kind) {
    Tables& known = kind == 1 ? tables_ : procedures_;
    // A name read before without rows is found too, as an empty list, and is not queried again.
    if (auto found = known.find(name); found != known.end()) return found->second;
    // Read runs before the entry is made, so a database error leaves nothing behind and a later
    // call asks again. Later insertions do not move the list, which matters because
    // TableColumnFacts holds the returned reference.
    return known[name] = Read(transaction_, name, kind);
}

bool DicCatalogue::IsKnownTable(const std::string& name) const {
    auto found = tables_.find(name);
    // Columns keeps an empty list for a name without rows, so being present is not enough.
    return found != tables_.end() && !found->second.empty();
}

bool DicCatalogue::hasDatabase() const {
    return connection_->hasDatabase();
}

bool DicCatalogue::hasTransaction() const {
    return connection_->hasTransaction();
}

bool DicCatalogue::isConnected() const {
    return connection_->isConnected();
}

std::vector<std::string> DicCatalogue::relationColumns(const std::string& name) {
    // A name longer than the catalogue holds names nothing.
    if (Utf8Length(name) > kMaxNameLength) return {};
    const std::vector<Row>& rows = Columns(name, 1);
    if (rows.empty()) return connection_->relationColumns(name);
    // In position order; a position the catalogue lacks sorts first, as the
    // server sorts nulls.
    std::vector<const Row*> ordered;
    // Pointers are sorted, so the rows kept for Columns stay in the server's order.
    for (const Row& row : rows) ordered.push_back(&row);
    auto position = [](const Row* row) {
        const Variant& value = (*row)[kPosition];
        return value.IsNull() ? INT64_MIN : static_cast<int64_t>(value.AsInteger());
    };
    // Positions 2, null, 0 come out as null, 0, 2; equal positions keep the order in which they
    // were read.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const Row* a, const Row* b) { return position(a) < position(b); });
    std::vector<std::string> names;
    names.reserve(ordered.size());
    for (const Row* row : ordered) names.push_back((*row)[kStoredName].AsString());
    return names;
}

std::vector<std::string> DicCatalogue::procedureInputs(const std::string& name) {
    return connection_->procedureInputs(name);
}

std::map<std::string, FbDataSet::RelationFacts> DescribedCatalogue::Read(
    FbTransaction& transaction, const std::vector<std::string>& relations) {
    std::map<std::string, FbDataSet::RelationFacts> facts;
    for (const std::string& name : relations) {
        std::vector<DicCatalogue::Row> rows = DicCatalogue::Read(transaction, name, 1);
        // Made before the rows are looked at, so a relation without rows still gets an entry, an
        // empty one.
        FbDataSet::RelationFacts& columns = facts[name];
        for (const DicCatalogue::Row& row : rows)
            columns[row[DicCatalogue::kName].AsString()] = {
                row[DicCatalogue::kComputed].AsInteger() != 0,
                row[DicCatalogue::kHasDefault].AsInteger() != 0};
        tables_[name] = std::move(rows);
    }
    return facts;
}

void DescribedCatalogue::KeepRelations(std::string table, std::vector<DicRelationRow> rows) {
    relationsTable_ = std::move(table);
    relations_ = std::move(rows);
}

std::optional<std::vector<DicRelationRow>> DescribedCatalogue::TakeRelations(const std::string& table) {
    // Asking for another table leaves the kept rows in place. An empty list that was kept comes
    // back as an empty list, distinct from nullopt.
    if (!relations_ || relationsTable_ != table) return std::nullopt;
    return std::exchange(relations_, std::nullopt);
}

}  // namespace zor
