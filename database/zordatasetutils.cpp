/*
 * Works out what a dataset does not say directly, such as its SELECT text, main table, tree fields
 * or title, by testing its concrete type with dynamic_cast and then reading the data dictionary or
 * the SQL. The table name is the shared step: it comes from the table component, then the
 * dictionary, then the SQL text, and the primary key check takes it on to the system tables. A
 * lookup that gets a kind of dataset it does not handle answers with an empty string, null or
 * false instead of raising. No state is kept between calls, but reopening moves the dataset, and
 * the key check may start and commit a transaction.
 */
#include "database/zordatasetutils.h"

#include <vector>

#include "database/recordposition.h"
#include "database/zordbdic.h"
#include "database/zordbidentifiers.h"
#include "database/zormemorytable.h"
#include "database/zorsqlparam.h"
#include "foundation/trace.h"
#include "foundation/zortokenizer.h"
#include "foundation/zorvariants.h"
#include "platform/core/utf8.h"
#include "platform/data/memorydata.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbtable.h"

namespace zor {

namespace {

// Gives a row when the field is one of the columns of the table's primary key index, so each
// column of a composite key qualifies, not just the first.
constexpr const char* kPKFieldSQL =
    "SELECT I.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C INNER JOIN RDB$INDEX_SEGMENTS I ON "
    "I.RDB$INDEX_NAME=C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME=:tableName AND "
    "I.RDB$FIELD_NAME=:fieldName AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'";

std::string ClassNameOf(const DataSet& dataSet) {
    if (const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet))
        return fbDataSet->ClassName();
    if (dynamic_cast<const MemoryData*>(&dataSet)) return "MemoryData";
    return "DataSet";
}

// The value as text; empty when it cannot be read as text.
std::string TextOrEmpty(const Field& field) {
    try {
        return field.AsString();
    } catch (const Exception&) {
        return {};
    }
}

// A name read from a SELECT text in quotes ("Pedidos") as the catalogue
// stores it; any other name (upper-cased from the text, or from the
// dictionary or a table as stored) stays as it is.
std::string CatalogueName(const std::string& table) {
    // The length check keeps a lone quote character, which is both front and back, from passing as
    // a quoted name.
    const bool quoted = table.size() >= 2 && table.front() == '"' && table.back() == '"';
    return quoted ? NormalizeIdentifier(table) : table;
}

}  // namespace

// A FbTable is left without text here even if it also passes as a FbDataSet. An empty result is
// logged as a warning and returned, so callers have to test for it.
std::string GetSelectSQL(const DataSet& dataSet) {
    std::string sql;
    if (const auto* query = dynamic_cast<const FbQuery*>(&dataSet))
        sql = query->SQL();
    else if (dynamic_cast<const FbTable*>(&dataSet) == nullptr)
        if (const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet))
            sql = fbDataSet->SelectSQL();
    if (sql.empty())
        ZTRACE(tlWarning, "GetSelectSQL: No se puede leer la instrucción para el dataset " +
                              dataSet.Name + " de tipo " + ClassNameOf(dataSet) + ".");
    return sql;
}

// A memory table is asked first and hands out the transaction assigned to it, which may be null.
// The caller gets a borrowed pointer.
FbTransaction* GetDataSetTransaction(const DataSet& dataSet) {
    if (const auto* memory = dynamic_cast<const TZorMemoryTable*>(&dataSet)) return memory->IBTransaction;
    const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet);
    return fbDataSet ? fbDataSet->Transaction() : nullptr;
}

// Takes the first name after a FROM that stands outside all parentheses. In "WITH t AS (SELECT a
// FROM x) SELECT b FROM t" the inner FROM is at depth 1 and is passed over, so the result is T.
// The same rule skips the FROM in EXTRACT(YEAR FROM d). Names come back upper-cased, except quoted
// ones, which keep their quotes and case. A text that starts with neither WITH nor SELECT gives an
// empty name.
std::string GetTableNameFromSQL(const std::string& sql) {
    TokenList tokens;
    std::string rest;
    TokenizeStr(sql, "\"0: =\t\n\r\";\"1:()\"",
                TokenizeOptions{.upperCase = true,
                                .trim = true,
                                .maxTokens = -1,
                                .keepLiterals = kLiteralQuoted,
                                .skipLiterals = kLiteralComments,
                                .stopToken = "",
                                .addEmpty = true},
                tokens, rest);
    std::string table;
    if (tokens.Count() > 0 && (tokens[0] == "WITH" || tokens[0] == "SELECT")) {
        int depth = 0;
        for (int i = 0; i < tokens.Count() && table.empty(); ++i) {
            if (tokens[i] == "(") {
                ++depth;
            } else if (tokens[i] == ")") {
                --depth;
            } else if (depth == 0 && tokens[i] == "FROM") {
                // Empty tokens stand for runs of separators, not for a name.
                int next = i + 1;
                while (next < tokens.Count() && tokens[next].empty()) ++next;
                if (next >= tokens.Count()) break;
                table = tokens[next];
            }
        }
    }
    ZTRACE(tlTrace, "Tablename is '" + table + "' for sql '" + sql + "'");
    return table;
}

std::string GetTableName(const DataSet& dataSet) {
    std::string table;
    if (const auto* fbTable = dynamic_cast<const FbTable*>(&dataSet)) table = fbTable->TableName();
    // A MemoryData has neither a dictionary selection nor a SELECT text to read, so its name stays
    // empty and GetSelectSQL does not log a warning for it.
    if (table.empty() && dynamic_cast<const MemoryData*>(&dataSet) == nullptr) {
        if (const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet))
            if (TDicInterno* dic = GetDicInterno(*fbDataSet); dic && dic->SelectedTableCount() > 0)
                table = dic->GetSelectedTable(0).TableName;
        if (table.empty()) {
            const std::string sql = GetSelectSQL(dataSet);
            if (!sql.empty()) table = GetTableNameFromSQL(sql);
        }
    }
    ZTRACE(tlTrace, "Tablename for dataset " + dataSet.Name + " (" + ClassNameOf(dataSet) +
                        "): " + table + ".");
    return table;
}

std::string GetTableName(const FbStatement& statement) {
    std::string table;
    if (!statement.SQL().empty()) table = GetTableNameFromSQL(statement.SQL());
    ZTRACE(tlTrace, "Tablename for dataset " + statement.Name() + " (FbStatement): " + table + ".");
    return table;
}

// Uses the dataset's own transaction. One that was not active is started for the query and
// committed on both ways out; one already active is left as it was, so the caller's pending work
// is not committed.
bool IsPKField(const Field& field) {
    const auto* dataSet = dynamic_cast<const FbDataSet*>(field.GetDataSet());
    if (dataSet == nullptr || field.FieldName().empty()) return false;
    const std::string table = GetTableName(*dataSet);
    FbTransaction* transaction = dataSet->Transaction();
    if (table.empty() || transaction == nullptr) return false;
    const bool started = !transaction->Active();
    if (started) transaction->StartTransaction();
    bool found = false;
    try {
        // Declared inside the try block so that the statement is destroyed before either Commit
        // runs.
        FbStatement query(transaction->DefaultDatabase(), transaction);
        query.SetSQL(kPKFieldSQL);
        query.ParamByName("tableName").SetAsString(CatalogueName(table));
        query.ParamByName("fieldName").SetAsString(field.FieldName());
        query.ExecQuery();
        // One row is enough: the query is not at its end exactly when the field belongs to the
        // key.
        found = !query.Eof();
    } catch (...) {
        if (started) transaction->Commit();
        throw;
    }
    if (started) transaction->Commit();
    return found;
}

void ReopenDataSet(DataSet& dataSet, bool byKey) {
    if (!dataSet.Active()) return;
    // A cut network raises here, with the dataset still open on what it
    // showed; closed first, it would stay closed and without fields.
    CheckDataSetConnection(dataSet);
    const ControlsDisabledScope disabled(dataSet);
    // The position has to be read before Close, while there is still a current record. Without
    // byKey it stays empty and the search below is skipped.
    const RecordPosition position = byKey ? CurrentRecordPosition(dataSet) : RecordPosition{};
    dataSet.Close();
    dataSet.Open();
    if (position.Empty()) return;
    // Failing to find the old record is only logged, since the dataset is already open again and
    // usable. Errors from Close or Open do reach the caller.
    try {
        LocateRecordPosition(dataSet, position);
    } catch (const Exception& error) {
        ZTRACE(tlWarning, "Locate error: " + error.Message());
    }
}

// Reads the dictionary's TreeView text in one of three forms: a parent in brackets, a parent and a
// description split by a backslash, or a parent alone. On false the fields may be partly filled
// and must not be used.
bool GetTreeViewFields(const DataSet& dataSet, TreeViewFields& fields) {
    fields = TreeViewFields{};
    const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet);
    const TDicInterno* dic = fbDataSet ? GetDicInterno(*fbDataSet) : nullptr;
    if (dic == nullptr || dic->TreeView.empty()) return false;
    const std::string& text = dic->TreeView;
    const std::size_t close = text.find(']');
    if (text.front() == '[' && close != std::string::npos && close >= 1) {
        fields.ParentField = text.substr(1, close - 1);
        fields.PlainParent = false;
        // Skips the bracket and the one character after it. In "[ID_PADRE]\NOMBRE" the bracket is
        // at 9, so the description starts at 11 and is NOMBRE.
        fields.DescriptionField = close + 2 < text.size() ? text.substr(close + 2) : "";
    } else if (const std::size_t slash = text.find('\\');
               slash != std::string::npos && slash >= 1) {
        fields.ParentField = text.substr(0, slash);
        fields.DescriptionField = text.substr(slash + 1);
    } else {
        fields.ParentField = text;
    }
    // A parent of exactly one character is accepted without a field of that name; a longer one
    // must exist in the dataset.
    if (fields.ParentField.size() != 1 && dataSet.FindField(fields.ParentField) == nullptr)
        return false;
    if (!fields.DescriptionField.empty() && dataSet.FindField(fields.DescriptionField) == nullptr)
        return false;
    bool result = false;
    const StringList& keys = fbDataSet->KeyFieldNames;
    for (int i = 0; i < keys.Count(); ++i) {
        const Field* field = dataSet.FindField(keys[i]);
        if (field == nullptr) continue;
        const bool last = i == keys.Count() - 1;
        // The tree needs a single key field. A hidden one is passed over unless it is the last key
        // and none was taken before. With A hidden and B visible the key is B; with both hidden it
        // is B with KeyVisible false; with both visible the next check returns false.
        if (!field->Visible && !(last && fields.KeyField.empty())) continue;
        if (!fields.KeyField.empty()) return false;
        fields.KeyField = field->FieldName();
        fields.KeyVisible = field->Visible;
        result = true;
    }
    return result;
}

// Builds for example "Pedidos - 2024,15-Norte (CONFIRMADO)": the title, the visible key values
// joined by commas, the description after a hyphen, and the mark. Without a dictionary the result
// is empty even when a title is given.
std::string GetRecordTitle(const DataSet& dataSet, const std::string& title) {
    const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet);
    const TDicInterno* dic = fbDataSet ? GetDicInterno(*fbDataSet) : nullptr;
    if (dic == nullptr) return {};
    std::string caption = title.empty() ? dic->Titulo : title;
    std::string keyText;
    std::string suffix;
    if (dataSet.Active() && !dataSet.IsEmpty()) {
        for (const std::string& name : fbDataSet->KeyFieldNames) {
            const Field* field = dataSet.FindField(name);
            if (field == nullptr || !field->Visible) continue;
            const std::string value = TextOrEmpty(*field);
            if (!value.empty()) keyText += (keyText.empty() ? "" : ",") + value;
        }
        for (const Field* field : dataSet.FieldList()) {
            const std::string upper = Utf8UpperCase(field->FieldName());
            if (upper != "RAZON_SOCIAL" && upper != "NOMBRE" && upper != "DESCRIPCION") continue;
            const std::string value = TextOrEmpty(*field);
            if (!value.empty()) keyText += (keyText.empty() ? "" : "-") + value;
            // Only the first matching field in field order counts, even when its text is empty.
            break;
        }
        for (const Field* field : dataSet.FieldList()) {
            if (!Utf8SameText(field->FieldName(), "CONFIRMADO")) continue;
            if (TextOrEmpty(*field) == "S") suffix = " (CONFIRMADO)";
            break;
        }
    }
    if (caption.empty())
        caption = keyText;
    else if (!keyText.empty())
        caption += " - " + keyText;
    // The mark is never shown alone: with neither title nor key text the caption stays empty.
    if (!caption.empty()) caption += suffix;
    return caption;
}

namespace {

void AddParams(std::string& text, FbStatement& statement) {
    // An unprepared statement adds nothing, not even the heading.
    if (!statement.Prepared()) return;
    text += "Parameters:\r\n";
    for (int i = 0; i < statement.ParamCount(); ++i) {
        const FbParam param = statement.Params(i);
        text += "  " + param.Name() + "=" + VariantToText(param.Value()) + "\r\n";
    }
}

}  // namespace

// The values are those of the current record. A dataset that is neither a FbQuery nor a FbDataSet
// still gets its name and fields, with an empty SQL line.
std::string GetDataSetInfo(DataSet* dataSet) {
    if (dataSet == nullptr) return "Dataset not assigned";
    std::string text = "Dataset " + dataSet->Name + "...\r\n";
    std::string sql;
    if (auto* query = dynamic_cast<FbQuery*>(dataSet)) {
        sql = query->SQL();
        if (query->Prepared()) {
            text += "Parameters:\r\n";
            for (const FbQueryParam& param : query->Params())
                text += "  " + param.Name + "=" + VariantToText(param.Value) + "\r\n";
        }
    } else if (auto* fbDataSet = dynamic_cast<FbDataSet*>(dataSet)) {
        sql = fbDataSet->SelectSQL();
        AddParams(text, fbDataSet->SelectStatement());
    }
    text += "SQL: " + sql + "\r\n";
    if (dataSet->Active()) {
        text += "Fields:\r\n";
        for (const Field* field : dataSet->FieldList())
            text += "  " + field->FieldName() + "=" + VariantToText(field->Value()) + "\r\n";
    } else {
        text += "...no activo.";
    }
    return text;
}

std::string GetIBSQLInfo(FbStatement* statement) {
    if (statement == nullptr) return "IBSQL not assigned";
    std::string text = "IBSQL " + statement->Name() + "...\r\n";
    AddParams(text, *statement);
    text += "SQL: " + statement->SQL() + "\r\n";
    // Bof and Eof together mean a result without rows, so there are no column values to list.
    if (!statement->Open() || (statement->Bof() && statement->Eof())) {
        text += "...EOF o no activo.";
        return text;
    }
    text += "Fields:\r\n";
    for (int i = 0; i < statement->FieldCount(); ++i) {
        const FbColumn column = statement->Fields(i);
        text += "  " + column.Name() + "=" + VariantToText(column.AsVariant()) + "\r\n";
    }
    return text;
}

}  // namespace zor
