#pragma once
// The metadata of one Firebird table or stored procedure, read once from the
// system tables when the object is made: columns (or a procedure's inputs
// and outputs), foreign keys both ways, the framework's virtual foreign keys
// of Z_FKS_VIRTUALES, primary key and checks; and the statements built from
// them. Part of the unit zordbutils.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/stringlist.h"
#include "platform/firebird/fbdatabase.h"

namespace zor {

class TIBFBTable;

// One column or procedure parameter.
class TIBFBField {
public:
    explicit TIBFBField(TIBFBTable* table) : Table(table) {}
    virtual ~TIBFBField() = default;

    bool IsComputed() const { return !ComputedSource.empty(); }
    // The column's type clause for a create-table statement: a user domain
    // by its name (with NOT NULL, COLLATE and the default), any other column
    // by its written-out type.
    std::string GetColumnDef() const;
    // The expression of the column's default (its own, else its domain's)
    // without the DEFAULT keyword; empty without one.
    std::string DefaultExpression() const;

    TIBFBTable* Table;
    std::string Name;
    std::string FieldSource;  // the domain
    int32_t FieldType = 0;
    int32_t FieldSubType = 0;
    int32_t FieldLength = 0;
    int32_t FieldPrecision = 0;
    int32_t FieldScale = 0;
    int32_t SegmentLength = 0;
    int32_t CharacterLength = 0;  // 0 when the catalogue gives none
    std::string CharacterSetName;
    std::string Collation;  // the column's own
    std::string DomainCollation;
    std::string ValidationSource;  // "value" replaced by the column's name
    std::string ComputedSource;
    std::string DefaultSource;  // the column's own default clause
    std::string DomainDefaultSource;
    std::vector<int32_t> Dimensions;  // lower, upper of each dimension
    bool NotNull = false;
    bool DomainNotNull = false;
};

// One foreign key, real or virtual. FieldPairs lines are "referencing
// column=referenced column" in key order; for a virtual key without a
// detail column the left side is its condition.
class TIBFBFK {
public:
    TIBFBFK(TIBFBTable* table, std::string name, std::string otherTable)
        : Table(table), Name(std::move(name)), OtherTable(std::move(otherTable)) {}
    virtual ~TIBFBFK() = default;

    TIBFBTable* Table;
    std::string Name;        // constraint name; a virtual key's ID
    std::string OtherTable;  // referenced table, or referencing one for dependent keys
    StringList FieldPairs;
    StringList Conditions;  // extra conditions of a virtual key
};

// One check constraint.
class TIBFBCheck {
public:
    explicit TIBFBCheck(TIBFBTable* table) : Table(table) {}
    TIBFBCheck(TIBFBTable* table, std::string name, std::string source)
        : Table(table), Name(std::move(name)), Source(std::move(source)) {}
    virtual ~TIBFBCheck() = default;

    TIBFBTable* Table;
    std::string Name;    // as read, not trimmed
    std::string Source;  // the check trigger's source
};

inline constexpr int kIBFBNotFound = 0;
inline constexpr int kIBFBTable = 1;
inline constexpr int kIBFBProcedure = 2;

class TIBFBTable {
public:
    // Reads the metadata of name (normalised: a quoted name keeps its case,
    // any other is upper-cased). A null database raises "TIBFBTable.ReadInfo:
    // error en los parámetros"; a name that is neither table nor procedure
    // leaves Kind() at 0 with a warning in the trace; server errors propagate.
    TIBFBTable(FbDatabase* database, std::string_view name);
    virtual ~TIBFBTable();
    TIBFBTable(const TIBFBTable&) = delete;
    TIBFBTable& operator=(const TIBFBTable&) = delete;

    const std::string& Name() const { return name_; }
    FbDatabase* Database() const { return database_; }
    int Kind() const { return kind_; }
    const std::string& ProcedureSource() const { return procedureSource_; }
    bool Selectable() const { return selectable_; }
    const StringList& PKFields() const { return pkFields_; }
    // Columns hidden from every generated statement (sorted, no duplicates).
    StringList& ExcludedFields() { return excludedFields_; }
    const StringList& ExcludedFields() const { return excludedFields_; }

    // Zero-based item access; an index out of range raises
    // "<operation>: Index out of bounds.".
    int GetFieldCount() const;
    TIBFBField& GetField(int index) const;
    TIBFBField* FindField(std::string_view name) const;  // exact name
    int GetParamCount() const;
    TIBFBField& GetParam(int index) const;
    TIBFBField* FindParam(std::string_view name) const;
    int GetFKCount() const;
    TIBFBFK& GetFK(int index) const;
    int GetVirtualFKCount() const;
    TIBFBFK& GetVirtualFK(int index) const;
    int GetAllFKCount() const;  // own keys, then virtual ones
    TIBFBFK& GetAllFK(int index) const;
    int GetDepFKCount() const;
    TIBFBFK& GetDepFK(int index) const;
    int GetVirtualDepFKCount() const;
    TIBFBFK& GetVirtualDepFK(int index) const;
    int GetAllDepFKCount() const;  // dependent keys, then virtual ones
    TIBFBFK& GetAllDepFK(int index) const;
    int GetPKFieldCount() const;
    const std::string& GetPKField(int index) const;
    int GetCheckCount() const;
    TIBFBCheck& GetCheck(int index) const;

    // Statements with every identifier quoted.
    virtual std::string GetSelectSQL() const;
    virtual std::string BuildInsertSQL(bool allowUpdateOrInsert) const;
    std::string GetInsertSQL() const { return BuildInsertSQL(false); }
    std::string GetUpdateOrInsertSQL() const { return BuildInsertSQL(true); }
    virtual std::string BuildProcSQL(bool forceExecute) const;
    std::string GetExecProcSQL() const { return BuildProcSQL(true); }
    std::string GetProcSQL() const { return BuildProcSQL(false); }
    virtual std::string GetCreateTableSQL() const;
    virtual std::string GetExtraInfo() const { return {}; }

    // The dataset builder's statements. Their parameters are named after
    // the columns (":NAME", ":OLD_NAME"), which the dataset matches to its
    // fields; empty texts when the table has no primary key. fieldList, when
    // given, restricts the columns.
    std::string GetInsertKeySQL() const;
    // The key columns and every column GetUpdateSQL (fieldList) writes, so
    // that a new record's values are stored by its insert.
    std::string GetInsertRowSQL(const StringList* fieldList = nullptr) const;
    std::string GetUpdateSQL(const StringList* fieldList = nullptr) const;
    std::string GetDeleteSQL() const;
    std::string GetRefreshSQL(const StringList* fieldList = nullptr) const;

private:
    friend class TIBFBTableReader;

    bool Excluded(const std::string& name) const;

    std::string name_;
    FbDatabase* database_;
    int kind_ = kIBFBNotFound;
    std::vector<std::unique_ptr<TIBFBField>> fields_;
    std::vector<std::unique_ptr<TIBFBField>> params_;
    std::vector<std::unique_ptr<TIBFBFK>> fks_;
    std::vector<std::unique_ptr<TIBFBFK>> virtualFks_;
    std::vector<std::unique_ptr<TIBFBFK>> depFks_;
    std::vector<std::unique_ptr<TIBFBFK>> virtualDepFks_;
    StringList pkFields_;
    std::vector<std::unique_ptr<TIBFBCheck>> checks_;
    StringList excludedFields_;
    std::string procedureSource_;
    bool selectable_ = false;
};

// Whether a procedure's source returns rows: the word SUSPEND before a ";"
// (blanks between allowed, any case) outside block comments. For servers
// that leave RDB$PROCEDURE_TYPE empty.
bool SourceHasSuspend(std::string_view source);

}  // namespace zor
