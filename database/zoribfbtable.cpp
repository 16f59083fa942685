// TIBFBTable's item access and the statements built from its metadata.

#include "database/zoribfbtable.h"

#include <cctype>

#include "database/zordbidentifiers.h"
#include "database/zorfieldtypesql.h"
#include "foundation/zortext.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr const char* kCrLf = "\r\n";

// Every name here is read from the catalogue (the table's own name is kept
// normalised), so the stored form's rule applies: a name that itself begins
// and ends with a double quote is quoted like any other.
std::string Q(const std::string& name) { return QuoteStoredIdentifier(name); }

template <class Item>
Item& At(const std::vector<std::unique_ptr<Item>>& list, int index, const char* operation) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw Exception(std::string(operation) + ": Index out of bounds.");
    return *list[static_cast<std::size_t>(index)];
}

// Compares the stored, unquoted names exactly, case included. The pointer stays owned by the list;
// null means no match.
TIBFBField* Find(const std::vector<std::unique_ptr<TIBFBField>>& list, std::string_view name) {
    for (const auto& field : list)
        if (field->Name == name) return field.get();
    return nullptr;
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
    return text;
}

}  // namespace

// ----- TIBFBField -----

std::string TIBFBField::GetColumnDef() const {
    // Firebird gives a column declared without a domain a generated one whose name starts with
    // RDB$. Such a name means nothing to a new table, so those columns go on to the written-out
    // type below. The rfind from position 0 is a test for the prefix.
    if (!FieldSource.empty() && FieldSource.rfind("RDB$", 0) != 0) {
        // Firebird wants the default right after the domain, before NOT NULL
        // and COLLATE.
        std::string text = Q(FieldSource);
        if (!DefaultSource.empty()) text += " " + DefaultSource;
        if (NotNull) text += " NOT NULL";
        if (!Collation.empty() && Utf8UpperCase(Collation) != "NONE") text += " COLLATE " + Collation;
        return text;
    }
    FieldTypeDescription column;
    column.FieldType = FieldType;
    column.FieldSubType = FieldSubType;
    column.FieldLength = FieldLength;
    column.FieldPrecision = FieldPrecision;
    column.FieldScale = FieldScale;
    column.Dimensions = Dimensions;
    column.SegmentLength = SegmentLength;
    column.CharacterSetName = CharacterSetName;
    column.Collation = Collation;
    column.ValidationSource = ValidationSource;
    column.ComputedSource = ComputedSource;
    column.DefaultSource = DefaultSource;
    column.NotNull = NotNull;
    // Zero means that the catalogue gave no length, so the description keeps its initial value
    // rather than receiving a length of zero.
    if (CharacterLength > 0) column.CharacterLength = CharacterLength;
    return FieldTypeToSQL(column);
}

std::string TIBFBField::DefaultExpression() const {
    // The column's own default hides that of its domain.
    const std::string& source = DefaultSource.empty() ? DomainDefaultSource : DefaultSource;
    std::string text(Trim(source));
    // The keyword is removed only when a blank follows it: "DEFAULT 0" gives "0", while a text
    // such as "DEFAULTS" stays whole. The size test makes reading position 7 valid, and the cast
    // is needed because isspace is undefined for negative values.
    if (text.size() > 7 && AsciiUpperCase(text.substr(0, 7)) == "DEFAULT" &&
        std::isspace(static_cast<unsigned char>(text[7])))
        text = std::string(Trim(text.substr(8)));
    // A default of NULL is reported like having no default at all.
    return AsciiUpperCase(text) == "NULL" ? std::string() : text;
}

// ----- TIBFBTable: items -----

int TIBFBTable::GetFieldCount() const { return static_cast<int>(fields_.size()); }
TIBFBField& TIBFBTable::GetField(int index) const { return At(fields_, index, "GetField"); }
TIBFBField* TIBFBTable::FindField(std::string_view name) const { return Find(fields_, name); }
int TIBFBTable::GetParamCount() const { return static_cast<int>(params_.size()); }
TIBFBField& TIBFBTable::GetParam(int index) const { return At(params_, index, "GetParam"); }
TIBFBField* TIBFBTable::FindParam(std::string_view name) const { return Find(params_, name); }
int TIBFBTable::GetFKCount() const { return static_cast<int>(fks_.size()); }
TIBFBFK& TIBFBTable::GetFK(int index) const { return At(fks_, index, "GetFK"); }
int TIBFBTable::GetVirtualFKCount() const { return static_cast<int>(virtualFks_.size()); }
TIBFBFK& TIBFBTable::GetVirtualFK(int index) const { return At(virtualFks_, index, "GetVirtualFK"); }
int TIBFBTable::GetAllFKCount() const { return GetFKCount() + GetVirtualFKCount(); }
TIBFBFK& TIBFBTable::GetAllFK(int index) const {
    if (index >= 0 && index < GetFKCount()) return *fks_[static_cast<std::size_t>(index)];
    // With two own keys and three virtual ones, index 3 reads virtual key 1 and index 5 becomes 3,
    // which At refuses. A negative index is passed on unchanged so that it is refused too.
    return At(virtualFks_, index < 0 ? index : index - GetFKCount(), "GetAllFK");
}
int TIBFBTable::GetDepFKCount() const { return static_cast<int>(depFks_.size()); }
TIBFBFK& TIBFBTable::GetDepFK(int index) const { return At(depFks_, index, "GetDepFK"); }
int TIBFBTable::GetVirtualDepFKCount() const { return static_cast<int>(virtualDepFks_.size()); }
TIBFBFK& TIBFBTable::GetVirtualDepFK(int index) const { return At(virtualDepFks_, index, "GetVirtualDepFK"); }
int TIBFBTable::GetAllDepFKCount() const { return GetDepFKCount() + GetVirtualDepFKCount(); }
TIBFBFK& TIBFBTable::GetAllDepFK(int index) const {
    if (index >= 0 && index < GetDepFKCount()) return *depFks_[static_cast<std::size_t>(index)];
    // Same mapping as in GetAllFK: after one dependent key, index 2 reads virtual key 1.
    return At(virtualDepFks_, index < 0 ? index : index - GetDepFKCount(), "GetAllDepFK");
}
int TIBFBTable::GetPKFieldCount() const { return pkFields_.Count(); }
const std::string& TIBFBTable::GetPKField(int index) const {
    if (index < 0 || index >= pkFields_.Count()) throw Exception("GetPKField: Index out of bounds.");
    return pkFields_[index];
}
int TIBFBTable::GetCheckCount() const { return static_cast<int>(checks_.size()); }
TIBFBCheck& TIBFBTable::GetCheck(int index) const { return At(checks_, index, "GetCheck"); }

// Expects the name as stored, so callers test it before quoting.
bool TIBFBTable::Excluded(const std::string& name) const { return excludedFields_.IndexOf(name) >= 0; }

// ----- TIBFBTable: statements -----

std::string TIBFBTable::GetSelectSQL() const {
    std::vector<std::string> columns;
    for (const auto& field : fields_)
        if (!Excluded(field->Name)) columns.push_back(Q(field->Name));
    std::string sql = "select " + Joined(columns, ", ") + " from " + Q(name_);
    if (!params_.empty()) {
        std::vector<std::string> inputs;
        for (const auto& param : params_) inputs.push_back(Q(param->Name));
        // For a procedure the inputs follow its name as arguments. The opening "(:" and the
        // separator ", :" together put a colon before each one: inputs X and Y give "(:X, :Y)".
        sql += "(:" + Joined(inputs, ", :") + ")";
    }
    return sql;
}

std::string TIBFBTable::BuildInsertSQL(bool allowUpdateOrInsert) const {
    std::vector<std::string> names;
    // Computed columns are left out because the server accepts no value for them.
    for (const auto& field : fields_)
        if (!Excluded(field->Name) && !field->IsComputed()) names.push_back(Q(field->Name));
    if (names.empty()) return {};
    // Without a MATCHING clause Firebird finds the row for "update or insert" by the primary key,
    // so a table that has none gets a plain insert.
    const char* head = allowUpdateOrInsert && !pkFields_.Empty() ? "update or insert into " : "insert into ";
    return head + Q(name_) + " (" + Joined(names, ", ") + ") values (:" + Joined(names, ", :") + ")";
}

std::string TIBFBTable::BuildProcSQL(bool forceExecute) const {
    // A procedure that returns no rows cannot be selected from, so it is executed whatever the
    // caller asked for.
    const bool execute = !selectable_ || forceExecute;
    const std::string head = (execute ? "execute procedure " : "select * from ") + Q(name_);
    if (params_.empty()) return head;
    std::vector<std::string> inputs;
    for (const auto& param : params_) inputs.push_back(":" + Q(param->Name));
    const std::string list = Joined(inputs, ", ");
    // The two forms differ in the argument list: "execute procedure P :A, :B" against "select *
    // from P(:A, :B)".
    return execute ? head + " " + list : head + "(" + list + ")";
}

std::string TIBFBTable::GetCreateTableSQL() const {
    std::vector<std::string> columns;
    for (const auto& field : fields_)
        if (!Excluded(field->Name)) columns.push_back(Q(field->Name) + " " + field->GetColumnDef());
    if (columns.empty()) return {};
    std::vector<std::string> key;
    for (const std::string& name : pkFields_) key.push_back(Q(name));
    std::string sql = "create table " + Q(name_) + "(" + Joined(columns, ", ");
    // The key is written as a clause of the table, not of a column, so that a key of several
    // columns fits in the same form.
    if (!key.empty()) sql += ", PRIMARY KEY (" + Joined(key, ", ") + ")";
    return sql + ")";
}

// The dataset builder's four statements name their parameters after the
// columns (":NAME", ":OLD_NAME"), which its fields match by name. Names and
// parameters are quoted like every identifier, so a lower-case or
// blank-holding column still reaches its column; a plain name is unchanged.

std::string TIBFBTable::GetInsertKeySQL() const {
    std::vector<std::string> names;
    // Only key columns are named here; GetInsertRowSQL is the one that also stores the other
    // values.
    for (const std::string& name : pkFields_)
        if (!Excluded(name)) names.push_back(Q(name));
    if (names.empty()) return {};
    return "insert into " + Q(name_) + " (" + Joined(names, ", ") + ") values (:" + Joined(names, ", :") + ")";
}

namespace {

// Key A, B with prefix OLD_ gives "A = :OLD_A and B = :OLD_B". The prefix is joined before
// quoting, so that the quotes enclose the whole parameter name. The result is empty when no key
// column remains, and callers must test for that, because a statement without its condition would
// reach all rows.
std::string KeyCondition(const StringList& key, const StringList& excluded, const std::string& paramPrefix) {
    std::vector<std::string> items;
    for (const std::string& name : key)
        if (excluded.IndexOf(name) < 0) items.push_back(Q(name) + " = :" + Q(paramPrefix + name));
    return Joined(items, " and ");
}

bool Listed(const StringList* fieldList, const std::string& name) {
    // A null list sets no limit, whereas an empty one admits no column.
    return !fieldList || fieldList->IndexOf(name) >= 0;
}

}  // namespace

std::string TIBFBTable::GetUpdateSQL(const StringList* fieldList) const {
    // A computed column cannot be assigned; the server would refuse the
    // whole statement.
    std::vector<std::string> items;
    for (const auto& field : fields_) {
        const std::string& name = field->Name;
        // Key columns are never assigned, so this statement leaves a row's key as it is, even if
        // fieldList names it.
        if (Excluded(name) || pkFields_.IndexOf(name) >= 0 || field->IsComputed() || !Listed(fieldList, name))
            continue;
        items.push_back(kCrLf + Q(name) + " = :" + Q(name));
    }
    // The prefix keeps the key's parameters apart from those of the assigned columns, which carry
    // the plain column names.
    const std::string condition = KeyCondition(pkFields_, excludedFields_, "OLD_");
    // Gives up both when nothing is left to assign and when no key column can pick out the row.
    if (items.empty() || condition.empty()) return {};
    return "update " + Q(name_) + " set " + kCrLf + Joined(items, ", ") + kCrLf + " where " + condition;
}

std::string TIBFBTable::GetInsertRowSQL(const StringList* fieldList) const {
    std::vector<std::string> names;
    bool key = false;
    for (const auto& field : fields_) {
        const std::string& name = field->Name;
        const bool isKey = pkFields_.IndexOf(name) >= 0;
        // A key column is taken even when fieldList leaves it out, since the new row needs its
        // key. With key ID and a list holding NAME, the columns are ID and NAME, in the table's
        // order.
        if (Excluded(name) || field->IsComputed() || (!isKey && !Listed(fieldList, name))) continue;
        key = key || isKey;
        names.push_back(Q(name));
    }
    // The flag is set only by a key column that really went into the list, so an excluded or
    // computed one does not count.
    if (!key) return {};
    return "insert into " + Q(name_) + " (" + Joined(names, ", ") + ") values (:" +
           Joined(names, ", :") + ")";
}

std::string TIBFBTable::GetDeleteSQL() const {
    const std::string condition = KeyCondition(pkFields_, excludedFields_, "OLD_");
    // An empty text is returned instead of a delete that would empty the table.
    if (condition.empty()) return {};
    return "delete from " + Q(name_) + " where " + condition;
}

std::string TIBFBTable::GetRefreshSQL(const StringList* fieldList) const {
    std::vector<std::string> items;
    // Key and computed columns are kept here, unlike in GetUpdateSQL, because they are only read;
    // computed values are among those the server may have changed.
    for (const auto& field : fields_)
        if (!Excluded(field->Name) && Listed(fieldList, field->Name)) items.push_back(kCrLf + Q(field->Name));
    // No prefix here: the row is looked up by the parameter with the column's own name, the same
    // one GetInsertRowSQL uses for the key, and not by :OLD_.
    const std::string condition = KeyCondition(pkFields_, excludedFields_, "");
    if (items.empty() || condition.empty()) return {};
    return "select " + Joined(items, ", ") + kCrLf + " from " + Q(name_) + kCrLf + " where " + condition;
}

}  // namespace zor
