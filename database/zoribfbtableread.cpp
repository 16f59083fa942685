// Reading a TIBFBTable from the system tables: two queries on one read-only
// transaction, the second for look-ups made while the first one's rows are
// being read.

#include <optional>

#include "database/zordbcomponents.h"
#include "database/zordbidentifiers.h"
#include "database/zoribfbtable.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

constexpr const char* kWrongArguments = "TIBFBTable.ReadInfo: error en los parámetros";

// Yields 1 for a name in RDB$RELATIONS, which holds views as well as tables, and 2 for a
// procedure. ReadKind turns that number into kind_; no row means the name is in neither system
// table.
constexpr const char* kKindSql =
    "select 1 as TAB_O_PROC from RDB$RELATIONS where RDB$RELATION_NAME = :tableName union all select 2 as "
    "TAB_O_PROC from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :tableName ";

// The column and parameter queries share their select list. RDB$CHARACTER_LENGTH
// is read as well: without it a VARCHAR(10) of a multi-byte character set
// would be written back with its length in bytes.
constexpr const char* kColumnsSelect =
    "a.RDB$FIELD_SOURCE,        a.RDB$DEFAULT_SOURCE as FLD_DEFAULT_SOURCE, a.RDB$NULL_FLAG %s FLD_NULL_FLAG,"
    "        b.RDB$DEFAULT_SOURCE as DOM_DEFAULT_SOURCE, b.RDB$NULL_FLAG %s DOM_NULL_FLAG,        "
    "b.RDB$FIELD_TYPE, b.RDB$FIELD_SUB_TYPE,        b.RDB$FIELD_LENGTH, b.RDB$FIELD_PRECISION, "
    "b.RDB$FIELD_SCALE, b.RDB$SEGMENT_LENGTH,        b.RDB$DIMENSIONS, b.RDB$VALIDATION_SOURCE, "
    "b.RDB$COMPUTED_SOURCE,        c.RDB$COLLATION_NAME as FLD_COLL_NAME, d.RDB$COLLATION_NAME as "
    "DOM_COLL_NAME, e.RDB$CHARACTER_SET_NAME, b.RDB$CHARACTER_LENGTH from ";
// The collation and character set joins are left joins, so that a numeric column, which has no
// character set, still gives a row. Collations are matched on the character set too, because a
// collation ID is unique only within its set. Alias c is the column's own collation, d the
// domain's.
constexpr const char* kColumnsJoins =
    " a join RDB$FIELDS b on a.RDB$FIELD_SOURCE = b.RDB$FIELD_NAME left join RDB$COLLATIONS c on "
    "a.RDB$COLLATION_ID = c.RDB$COLLATION_ID and b.RDB$CHARACTER_SET_ID = c.RDB$CHARACTER_SET_ID left join "
    "RDB$COLLATIONS d on b.RDB$COLLATION_ID = d.RDB$COLLATION_ID and b.RDB$CHARACTER_SET_ID = "
    "d.RDB$CHARACTER_SET_ID left join RDB$CHARACTER_SETS e on b.RDB$CHARACTER_SET_ID = e.RDB$CHARACTER_SET_ID ";
constexpr const char* kColumnsTail =
    "where trim(a.RDB$RELATION_NAME) = :tableName order by a.RDB$FIELD_POSITION ";
constexpr const char* kParamsTail =
    "where a.RDB$PARAMETER_TYPE = :paramType and trim(a.RDB$PROCEDURE_NAME) = :tableName order by "
    "a.RDB$PARAMETER_NUMBER ";

constexpr const char* kProcedureSql =
    "select RDB$PROCEDURE_SOURCE, RDB$PROCEDURE_TYPE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :tableName ";
constexpr const char* kDimensionsSql =
    "select RDB$LOWER_BOUND, RDB$UPPER_BOUND from RDB$FIELD_DIMENSIONS where RDB$FIELD_NAME = :fieldName ";

// ReadForeignKeys picks the columns by position: 0 constraint, 2 referencing column, 4 referenced
// table, 5 referenced column, 6 referencing table. Matching the segments on their position pairs
// the columns of a composite key one to one. The text ends in "where " and needs one of the two
// conditions below.
constexpr const char* kForeignKeysSql =
    "select relc.rdb$constraint_name, relc.rdb$index_name,ise.rdb$field_name, "
    "ise.rdb$field_position,relc2.rdb$relation_name,ise2.rdb$field_name,relc.rdb$relation_name from "
    "rdb$index_segments ise join rdb$relation_constraints relc on relc.rdb$index_name=ise.rdb$index_name join "
    "rdb$ref_constraints rec on rec.rdb$constraint_name=relc.rdb$constraint_name join rdb$relation_constraints "
    "relc2 on relc2.rdb$constraint_name=rec.rdb$const_name_uq join rdb$index_segments ise2 on "
    "relc2.rdb$index_name=ise2.rdb$index_name and ise2.rdb$field_position=ise.rdb$field_position where ";
// Alias relc is the foreign key itself and relc2 the key it refers to, so filtering relc gives the
// keys this table declares and filtering relc2 those of tables that point at it.
constexpr const char* kOwnKeys = "relc.rdb$relation_name=:tableName";
constexpr const char* kDependentKeys = "relc2.rdb$relation_name=:tableName";
// The order keeps the rows of one key together and its segments in sequence; ReadForeignKeys
// compares a row only with the key it is building.
constexpr const char* kForeignKeysOrder = " order by relc.rdb$index_name, ise.rdb$field_position";

constexpr const char* kVirtualKeysTableSql =
    "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'Z_FKS_VIRTUALES' and RDB$FIELD_NAME "
    "in ('ID', 'POSICION', 'NOMBRE_CAMPO_DET', 'NOMBRE_TABLA_CAB', 'NOMBRE_CAMPO_CAB', 'CONDICION') ";
constexpr const char* kVirtualKeysSql =
    "select ID, POSICION, NOMBRE_CAMPO_DET, NOMBRE_TABLA_CAB, NOMBRE_CAMPO_CAB, CONDICION, NOMBRE_TABLA_DET "
    "from Z_FKS_VIRTUALES where ";
constexpr const char* kVirtualDetail = "NOMBRE_TABLA_DET = :tableName";
constexpr const char* kVirtualMaster = "NOMBRE_TABLA_CAB = :tableName";
// Rows of one ID have to be adjacent, because ReadVirtualKeys closes a key as soon as the ID
// changes.
constexpr const char* kVirtualKeysOrder = " order by ID, POSICION ";
constexpr const char* kColumnExistsSql =
    "select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :tableName and RDB$FIELD_NAME = :fieldName ";

constexpr const char* kPrimaryKeySql =
    "select a.RDB$FIELD_NAME from RDB$INDEX_SEGMENTS a join RDB$RELATION_CONSTRAINTS b on a.RDB$INDEX_NAME = "
    "b.RDB$INDEX_NAME where b.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and b.RDB$RELATION_NAME = :tableName order by "
    "a.RDB$FIELD_POSITION ";
// A constraint joins to each of its triggers; the grouping brings it back to one row, with one of
// the trigger sources.
constexpr const char* kChecksSql =
    "select a.RDB$CONSTRAINT_NAME, min(c.RDB$TRIGGER_SOURCE) from RDB$RELATION_CONSTRAINTS a join "
    "RDB$CHECK_CONSTRAINTS b on a.RDB$CONSTRAINT_NAME = b.RDB$CONSTRAINT_NAME join RDB$TRIGGERS c on "
    "b.RDB$TRIGGER_NAME = c.RDB$TRIGGER_NAME where a.RDB$RELATION_NAME = :tableName group by "
    "a.RDB$CONSTRAINT_NAME ";

// System table names can arrive padded with blanks, which would spoil comparisons and "a=b" pairs.
// For "  ID  " the first kept position is 2 and the last 3, giving a length of 3 - 2 + 1 = 2. A
// text of blanks only gives an empty string.
std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The name goes first in the list for both kinds, since it is called RDB$PARAMETER_NAME in one and
// RDB$FIELD_NAME in the other; Fill reads it by position and the rest by column name.
std::string ColumnsSql(bool parameters) {
    std::string select = kColumnsSelect;
    const char* as = parameters ? "as" : "AS";
    // Each pass fills the first "%s" still left, so kColumnsSelect must hold exactly two: with
    // fewer, find returns npos and replace throws; with more, one would stay in the SQL.
    for (int i = 0; i < 2; ++i) select.replace(select.find("%s"), 2, as);
    return std::string("select ") + (parameters ? "a.RDB$PARAMETER_NAME, " : "a.RDB$FIELD_NAME, ") + select +
           (parameters ? "RDB$PROCEDURE_PARAMETERS" : "RDB$RELATION_FIELDS") + kColumnsJoins +
           (parameters ? kParamsTail : kColumnsTail);
}

// Every "value", in any letter case, replaced by the column's name.
std::string WithColumnName(const std::string& validation, const std::string& name) {
    // The upper-case copy serves only for searching; the text kept comes from validation, so its
    // case survives. With the name AGE, "value > 0 and Value < 9" matches at 0 and 14 and becomes
    // "AGE > 0 and AGE < 9". Inserted names are not searched again, so a column name that itself
    // contains VALUE cannot cause a loop.
    const std::string upper = Utf8UpperCase(validation);
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = upper.find("VALUE"); at != std::string::npos; at = upper.find("VALUE", from)) {
        text += validation.substr(from, at - from) + name;
        from = at + 5;
    }
    return text + validation.substr(from);
}

}  // namespace

// Reads one TIBFBTable. The queries and the transaction are freed when it
// goes, also on failure.
class TIBFBTableReader {
public:
    explicit TIBFBTableReader(TIBFBTable& table) : table_(table) {
        FbDatabase* database = table.database_;
        // The destructor does not run for an object whose constructor throws, so whatever the
        // first call made has to be freed here.
        try {
            CreateDBComponents("", "", "", "", database, transaction_, query_, true, false, false, "");
            CreateDBComponents("", "", "", "", database, transaction_, lookup_, true, false, false, "");
        } catch (...) {
            Free();
            throw;
        }
    }
    ~TIBFBTableReader() { Free(); }
    TIBFBTableReader(const TIBFBTableReader&) = delete;
    TIBFBTableReader& operator=(const TIBFBTableReader&) = delete;

    // The order matters. ReadDimensions walks the array columns that ReadColumns collected, and
    // the checks on virtual keys look columns up in table_. An unknown name ends the reading with
    // only a warning, and a procedure takes its own path without keys or checks.
    void Read() {
        if (!ReadKind()) return;
        if (table_.kind_ == kIBFBProcedure) {
            ReadProcedure();
            return;
        }
        ReadColumns(false, 0, table_.fields_);
        ReadDimensions();
        ReadForeignKeys(kOwnKeys, false, table_.fks_);
        const bool virtualKeys = VirtualKeysTableExists();
        if (virtualKeys) Guarded(table_.virtualFks_, [&] { ReadVirtualKeys(true); });
        ReadForeignKeys(kDependentKeys, true, table_.depFks_);
        if (virtualKeys) Guarded(table_.virtualDepFks_, [&] { ReadVirtualKeys(false); });
        ReadPrimaryKey();
        ReadChecks();
    }

private:
    // Both statements go before the transaction they run on.
    void Free() noexcept {
        CloseAndFree(lookup_);
        CloseAndFree(query_);
        CloseAndFree(transaction_);
    }

    // Readies a statement for new SQL without executing it: the caller sets the remaining
    // parameters and then calls ExecQuery. The reference returned is the statement passed in, so
    // an earlier result on it is gone after this call.
    FbStatement& Run(FbStatement& query, const std::string& sql) {
        query.Close();
        query.SetSQL(sql);
        // Some queries, such as the one for dimensions, have no tableName parameter, hence the
        // test.
        if (query.FindParam("tableName")) query.ParamByName("tableName").SetAsString(table_.name_);
        return query;
    }

    bool ReadKind() {
        FbStatement& query = Run(*query_, kKindSql);
        query.ExecQuery();
        const bool found = !query.Eof();
        if (found) table_.kind_ = query.Fields(0).AsInteger() == 1 ? kIBFBTable : kIBFBProcedure;
        query.Close();
        if (!found) ZTRACE(tlWarning, table_.name_ + " no existe.");
        return found;
    }

    // Parameter type 0 stands for the inputs, which go to params_, and 1 for the outputs, which go
    // to fields_. The outputs must be read before selectable_ is worked out, as the fallback below
    // looks at them.
    void ReadProcedure() {
        ReadColumns(true, 0, table_.params_);
        ReadColumns(true, 1, table_.fields_);
        FbStatement& query = Run(*query_, kProcedureSql);
        query.ExecQuery();
        if (query.Eof()) throw Exception("Procedure " + table_.name_ + " not found in RDB$PROCEDURES");
        table_.procedureSource_ = query.Fields(0).AsString();
        const FbColumn type = query.Fields(1);
        // Procedure type 1 means selectable. When the server left the type null, a procedure with
        // outputs counts as selectable if its source contains a SUSPEND; one without outputs
        // leaves selectable_ as it was.
        if (!type.IsNull()) table_.selectable_ = type.AsInteger() == 1;
        else if (!table_.fields_.empty()) table_.selectable_ = SourceHasSuspend(table_.procedureSource_);
        query.Close();
    }

    // Appends to the list in the order of the query, by field position or parameter number.
    // paramType is used only when parameters is true, since the column query has no such
    // parameter.
    void ReadColumns(bool parameters, int paramType, std::vector<std::unique_ptr<TIBFBField>>& into) {
        FbStatement& query = Run(*query_, ColumnsSql(parameters));
        if (parameters) query.ParamByName("paramType").SetAsInteger(paramType);
        for (query.ExecQuery(); !query.Eof(); query.Next()) {
            auto field = std::make_unique<TIBFBField>(&table_);
            Fill(query, *field);
            // The raw pointer stays good after the move below: moving a unique_ptr hands over the
            // object without relocating it. The table owns the field, so arrays_ must not outlive
            // the table's list.
            if (!query.FieldByName("RDB$DIMENSIONS").IsNull()) arrays_.push_back(field.get());
            into.push_back(std::move(field));
        }
        query.Close();
    }

    static void Fill(FbStatement& row, TIBFBField& field) {
        auto text = [&](const char* column) { return row.FieldByName(column).AsString(); };
        auto number = [&](const char* column) { return row.FieldByName(column).AsInteger(); };
        // Name has to be set before ValidationSource, which is built with it.
        field.Name = Trim(row.Fields(0).AsString());
        field.FieldSource = Trim(text("RDB$FIELD_SOURCE"));
        field.FieldType = number("RDB$FIELD_TYPE");
        field.FieldSubType = number("RDB$FIELD_SUB_TYPE");
        field.FieldLength = number("RDB$FIELD_LENGTH");
        field.FieldPrecision = number("RDB$FIELD_PRECISION");
        field.FieldScale = number("RDB$FIELD_SCALE");
        field.SegmentLength = number("RDB$SEGMENT_LENGTH");
        field.CharacterLength = number("RDB$CHARACTER_LENGTH");
        field.CharacterSetName = Trim(text("RDB$CHARACTER_SET_NAME"));
        field.Collation = Trim(text("FLD_COLL_NAME"));
        field.DomainCollation = Trim(text("DOM_COLL_NAME"));
        field.ValidationSource = WithColumnName(text("RDB$VALIDATION_SOURCE"), field.Name);
        field.ComputedSource = text("RDB$COMPUTED_SOURCE");
        field.DefaultSource = text("FLD_DEFAULT_SOURCE");
        field.DomainDefaultSource = text("DOM_DEFAULT_SOURCE");
        field.NotNull = number("FLD_NULL_FLAG") == 1;
        field.DomainNotNull = number("DOM_NULL_FLAG") == 1;
    }

    // Bounds are stored flat, lower then upper for each row, so an array declared 1:12 adds 1 and
    // 12. They are looked up by FieldSource because the server keeps dimensions under the domain's
    // name, not the column's.
    void ReadDimensions() {
        for (TIBFBField* field : arrays_) {
            FbStatement& query = Run(*lookup_, kDimensionsSql);
            query.ParamByName("fieldName").SetAsString(field->FieldSource);
            for (query.ExecQuery(); !query.Eof(); query.Next()) {
                field->Dimensions.push_back(query.Fields(0).AsInteger());
                field->Dimensions.push_back(query.Fields(1).AsInteger());
            }
            query.Close();
        }
    }

    // Rows come by constraint and segment; a new constraint name starts a key.
    void ReadForeignKeys(const char* condition, bool dependent, std::vector<std::unique_ptr<TIBFBFK>>& into) {
        // A two-column key gives two rows with the same constraint name, hence one TIBFBFK with
        // two pairs such as "A=X" and "B=Y", the referencing column on the left in both
        // directions.
        FbStatement& query = Run(*query_, std::string(kForeignKeysSql) + condition + kForeignKeysOrder);
        TIBFBFK* current = nullptr;
        for (query.ExecQuery(); !query.Eof(); query.Next()) {
            const std::string name = Trim(query.Fields(0).AsString());
            if (!current || current->Name != name) {
                // The other table is the referencing one (column 6) for dependent keys and the
                // referenced one (column 4) for the table's own.
                const std::string other = Trim(query.Fields(dependent ? 6 : 4).AsString());
                into.push_back(std::make_unique<TIBFBFK>(&table_, name, other));
                current = into.back().get();
            }
            current->FieldPairs.Add(Trim(query.Fields(2).AsString()) + "=" + Trim(query.Fields(5).AsString()));
        }
        query.Close();
    }

    bool VirtualKeysTableExists() {
        FbStatement& query = Run(*query_, kVirtualKeysTableSql);
        query.ExecQuery();
        // A count query returns one row even when nothing matches, so no Eof test is needed. A
        // missing table counts 0 and one lacking a listed column fewer than 6; both turn virtual
        // keys off.
        const bool exists = query.Fields(0).AsInteger() == 6;
        query.Close();
        return exists;
    }

    // A failure while reading virtual keys costs only that list.
    template <class Step>
    void Guarded(std::vector<std::unique_ptr<TIBFBFK>>& list, Step step) {
        // The list is emptied so that no half-read set of keys remains, and both statements are
        // closed because the step may have stopped between ExecQuery and Close. Reading then goes
        // on with the next list.
        try {
            step();
        } catch (const std::exception& error) {
            list.clear();
            query_->Close();
            lookup_->Close();
            ZTRACE(tlWarning, "TIBFBTable(" + table_.name_ + "): claves virtuales ignoradas: " + error.what());
        }
    }

    // Runs on lookup_ because ReadVirtualKeys calls it while query_ still has rows to deliver;
    // using query_ here would close that result.
    bool ColumnExists(const std::string& table, const std::string& column) {
        FbStatement& query = Run(*lookup_, kColumnExistsSql);
        // Replaces the name of the table being read, which Run has just put in this parameter.
        query.ParamByName("tableName").SetAsString(table);
        query.ParamByName("fieldName").SetAsString(column);
        query.ExecQuery();
        const bool exists = !query.Eof();
        query.Close();
        return exists;
    }

    // asDetail: keys whose detail table is this one (else whose master is).
    void ReadVirtualKeys(bool asDetail) {
        auto& into = asDetail ? table_.virtualFks_ : table_.virtualDepFks_;
        const char* side = asDetail ? kVirtualDetail : kVirtualMaster;
        FbStatement& query = Run(*query_, std::string(kVirtualKeysSql) + side + kVirtualKeysOrder);
        // Holds the key being put together until its last row has passed. For rows with IDs 3, 3,
        // 4, key 3 enters the list when the 4 arrives and key 4 after the loop.
        std::unique_ptr<TIBFBFK> building;
        // Empty before the first row, so that no ID value, not even 0, can be mistaken for a key
        // already begun.
        std::optional<int> currentId;
        bool skipping = false;
        for (query.ExecQuery(); !query.Eof(); query.Next()) {
            const int id = query.FieldByName("ID").AsInteger();
            const std::string detailColumn = Trim(query.FieldByName("NOMBRE_CAMPO_DET").AsString());
            const std::string masterTable = Trim(query.FieldByName("NOMBRE_TABLA_CAB").AsString());
            const std::string masterColumn = Trim(query.FieldByName("NOMBRE_CAMPO_CAB").AsString());
            const std::string condition = query.FieldByName("CONDICION").AsString();
            const std::string detailTable = Trim(query.FieldByName("NOMBRE_TABLA_DET").AsString());
            if (!currentId || *currentId != id) {
                if (building) into.push_back(std::move(building));
                // A virtual key has no constraint name, so its ID serves as the name. The other
                // table is the master when this one is the detail, and the reverse.
                building = std::make_unique<TIBFBFK>(&table_, std::to_string(id), asDetail ? masterTable : detailTable);
                currentId = id;
                skipping = false;
            }
            if (skipping) continue;
            const bool valid = asDetail ? ValidAsDetail(detailColumn, masterTable, masterColumn, condition)
                                        : ValidAsMaster(detailTable, detailColumn, masterColumn, condition);
            if (!valid) {
                ZTRACE(tlWarning, "Ignorar FK virtual nº " + std::to_string(id));
                // A key is taken whole or not at all: one bad row drops the pairs gathered so far,
                // and skipping passes over its remaining rows until the ID changes.
                building.reset();
                skipping = true;
                continue;
            }
            // With a detail column, the condition is an extra restriction kept apart from the
            // pair. Without one, the condition itself takes the left side: condition 'V' and
            // master column TIPO give "'V'=TIPO".
            if (!detailColumn.empty()) {
                building->FieldPairs.Add(detailColumn + "=" + masterColumn);
                if (!condition.empty()) building->Conditions.Add(condition);
            } else {
                building->FieldPairs.Add(Trim(condition) + "=" + masterColumn);
            }
        }
        // No change of ID follows the last key, so it is added here, unless it was rejected.
        if (building) into.push_back(std::move(building));
        query.Close();
    }

    bool ValidAsDetail(const std::string& detailColumn, const std::string& masterTable,
                       const std::string& masterColumn, const std::string& condition) {
        // The empty names are ruled out first, which saves a query. The master column is checked
        // on the server, the detail column against this table's fields; a row without a detail
        // column needs a condition in its place.
        if (masterTable.empty() || masterColumn.empty() || !ColumnExists(masterTable, masterColumn)) return false;
        return detailColumn.empty() ? !condition.empty() : table_.FindField(detailColumn) != nullptr;
    }

    bool ValidAsMaster(const std::string& detailTable, const std::string& detailColumn,
                       const std::string& masterColumn, const std::string& condition) {
        // Mirror of ValidAsDetail: here the detail column belongs to the other table and is asked
        // of the server, while the master column must be one of this table's fields.
        if (detailColumn.empty() ? condition.empty() : !ColumnExists(detailTable, detailColumn)) return false;
        return !masterColumn.empty() && table_.FindField(masterColumn) != nullptr;
    }

    void ReadPrimaryKey() {
        FbStatement& query = Run(*query_, kPrimaryKeySql);
        // Segment order is kept, so a composite key lists its columns as the key declares them.
        for (query.ExecQuery(); !query.Eof(); query.Next()) table_.pkFields_.Add(Trim(query.Fields(0).AsString()));
        query.Close();
    }

    void ReadChecks() {
        FbStatement& query = Run(*query_, kChecksSql);
        for (query.ExecQuery(); !query.Eof(); query.Next())
            table_.checks_.push_back(
                std::make_unique<TIBFBCheck>(&table_, query.Fields(0).AsString(), query.Fields(1).AsString()));
        query.Close();
    }

    TIBFBTable& table_;
    // These start as null so that Free, when the constructor fails midway, never meets an
    // uninitialised pointer.
    FbTransaction* transaction_ = nullptr;
    FbStatement* query_ = nullptr;
    FbStatement* lookup_ = nullptr;
    std::vector<TIBFBField*> arrays_;  // columns with array dimensions
};

// Reads everything during construction, on a reader that lives only until the end of this body. A
// null database throws before the reader uses it; a name the database does not have does not
// throw, and leaves the lists unfilled.
TIBFBTable::TIBFBTable(FbDatabase* database, std::string_view name)
    : name_(NormalizeIdentifier(name)), database_(database) {
    excludedFields_.SetSorted(true);
    excludedFields_.SetDuplicates(Duplicates::Ignore);
    ZTRACE(tlTrace, "TIBFBTable.ReadInfo(" + name_ + ")...");
    if (!database_) throw Exception(kWrongArguments);
    TIBFBTableReader reader(*this);
    reader.Read();
    ZTRACE(tlTrace, "...TIBFBTable.ReadInfo");
}

TIBFBTable::~TIBFBTable() = default;

// Looks for the word SUSPEND, in any letter case, followed by ";". In "begin suspend; end" the
// blank before "suspend" clears "begin", the letters gather in word, and the ";" finds the match.
// Text inside a block comment is passed over.
bool SourceHasSuspend(std::string_view source) {
    auto isWordChar = [](char c) {
        return c == '$' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    bool inComment = false;
    // The last two characters are needed to recognise the end of a comment; both are updated on
    // every pass, inside comments too.
    char beforePrevious = '\0';
    char previous = '\0';
    std::string word;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char current = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        if (inComment) {
            // "/*/" opens a comment without closing it.
            if (current == '/' && previous == '*' && beforePrevious != '/') inComment = false;
        } else if (current == '/' && next == '*') {
            inComment = true;
        } else {
            // Tested before the branches below, since ";" is no word character and would clear the
            // word.
            if (current == ';' && Utf8UpperCase(word) == "SUSPEND") return true;
            if (isWordChar(current)) {
                word += current;
            } else if (current == ' ' || current == '\t' || current == '\r' || current == '\n') {
                // A blank between the word and its ";" keeps the word.
                if (isWordChar(next)) word.clear();
            } else {
                word.clear();
            }
        }
        beforePrevious = previous;
        previous = current;
    }
    return false;
}

}  // namespace zor
