/*
 * Reads a dataset's internal dictionary, carries its entries over to the fields and gives new
 * records their values. PrepararDicInterno reads the dictionary, moves plain defaults into the
 * insert statement and loads the foreign key relations. AplicarDicInterno then sets up the fields
 * from entries and relations, so it needs both loaded, and AplicarOrdenCampos puts the fields in
 * dictionary order. InicRegistro works on one record in two phases: defaults before editing, then
 * missing keys and the line number at the post. The dictionary, the relations and the published
 * properties live on the dataset and are what the steps share.
 */
#include "database/zordicapply.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "database/zordatasetutils.h"
#include "database/zordbdic.h"
#include "database/zordiccatalogue.h"
#include "database/zordicproperties.h"
#include "database/zoribdatefields.h"
#include "database/zoribfbtable.h"
#include "database/zoribfieldprops.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "database/zormemorytable.h"
#include "database/zorprocedures.h"
#include "database/zorsqltext.h"
#include "foundation/trace.h"
#include "foundation/zordates.h"
#include "foundation/zortext.h"
#include "foundation/zortokenizer.h"
#include "foundation/zorvariables.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbidentifiers.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

// substr cuts at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A memory table hands over its dictionary directly, an FbDataSet through a cast of the object it
// holds. Null means another kind of dataset or no dictionary yet; callers test for it.
TDicInterno* DicOf(const DataSet& dataSet) {
    if (auto* memory = dynamic_cast<const TZorMemoryTable*>(&dataSet)) return memory->DicInterno();
    auto* fb = dynamic_cast<const FbDataSet*>(&dataSet);
    return fb == nullptr ? nullptr : dynamic_cast<TDicInterno*>(fb->DicInterno());
}

// The pointer leads into the dataset itself, so it is good only while the dataset lives. Null
// means the dataset is not an FbDataSet, which differs from an empty key list.
const StringList* KeyFieldsOf(const DataSet& dataSet) {
    auto* fb = dynamic_cast<const FbDataSet*>(&dataSet);
    return fb == nullptr ? nullptr : &fb->KeyFieldNames;
}

// A property that is missing, empty or null reads as false.
bool PropBool(const DataSet& dataSet, std::string_view name) {
    Variant value = GetDicProp(dataSet, name);
    return !value.IsEmpty() && !value.IsNull() && value.AsBoolean();
}

// The default-value text of a field that publishes one.
std::string ValorPorDefectoOf(const Field& field) {
    auto* lookup = dynamic_cast<const TZorLookupProps*>(&field);
    return lookup == nullptr ? std::string() : lookup->ValorPorDefecto;
}

std::string PropText(const DataSet& dataSet, std::string_view name) {
    Variant value = GetDicProp(dataSet, name);
    return value.IsEmpty() || value.IsNull() ? std::string() : value.AsString();
}

bool IsNumeric(const Field& field) {
    return dynamic_cast<const NumericField*>(&field) != nullptr;
}

// A default "A:proc[=statement]" or "P:proc[=statement]" evaluated into the
// field.
void EvaluarValorEspecial(DataSet& dataSet, Field& field, const std::string& text,
                          const std::string& tableName) {
    // Without a Firebird dataset and a transaction there is nothing to run the statement on, and
    // the field keeps its value.
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    if (fb == nullptr || fb->Transaction() == nullptr) return;
    std::string statementText;
    // Cut at the first "=", so later ones stay in the statement: "A:SIG=select N from T where E=1"
    // gives "select N from T where E=1".
    const size_t equals = text.find('=');
    if (equals != std::string::npos) statementText = text.substr(equals + 1);
    if (statementText.empty()) {
        // Without a statement one is built from the procedure named after the two-character
        // prefix. It is also written back to the field's default, so "A:SIG" becomes "A:SIG=" plus
        // the statement and the next record does not build it again.
        TIBFBTable procedure(fb->Database(), text.substr(2));
        statementText = procedure.GetExecProcSQL();
        if (auto* lookup = dynamic_cast<TZorLookupProps*>(&field))
            lookup->ValorPorDefecto = text + "=" + statementText;
        if (statementText.empty()) return;
    }
    FbTransaction& transaction = *fb->Transaction();
    // A transaction started here is not ended here, so what the procedure writes is kept or undone
    // together with the rest of that transaction.
    if (!transaction.Active()) transaction.StartTransaction();
    FbStatement statement(fb->Database(), &transaction);
    statement.SetSQL(statementText);
    for (int i = 0; i < statement.ParamCount(); ++i) {
        FbParam param = statement.Params(i);
        // Parameters are filled by name: P_CLIENTE and CLIENTE both take the value of the field
        // CLIENTE, while the three table names below take the table. A name that matches neither
        // is left unset.
        std::string name = AsciiUpperCase(param.Name());
        if (StartsWith(name, "P_")) name = name.substr(2);
        if (name == "TABLA" || name == "NOMBRE_TABLA" || name == "NOM_TABLA")
            param.SetValue(Variant(tableName));
        else if (Field* source = dataSet.FindField(name))
            param.SetValue(source->Value());
    }
    statement.ExecQuery();
    // Just the first column of the first row is used; a statement that returns no columns or no
    // row leaves the field as it was.
    if (statement.FieldCount() > 0 && !statement.Eof()) {
        ZTRACE(tlTrace, "  " + statementText + ": " + statement.Fields(0).AsString());
        field.SetValue(statement.Fields(0).AsVariant());
    }
    statement.Close();
}

// The condition on the header keys for UT_GEN_NRO_LINEA.
std::string LineWhere(const DataSet& dataSet, const StringList& keys, const std::string& inc) {
    // Joins the key fields except the last, which is the number being looked for. Keys EMPRESA,
    // PEDIDO and LINEA holding 1, "A7" and nothing give EMPRESA=1 and PEDIDO='A7'; a single key
    // gives an empty condition.
    std::string where;
    for (int i = 0; i + 1 < keys.Count(); ++i) {
        Field* key = dataSet.FindField(keys[i]);
        // A header key without a value stops the work: leaving its term out would widen the
        // condition to the lines of other headers.
        if (key == nullptr || key->IsNull() || key->AsString().empty())
            throw Exception("No se puede averiguar ningún valor para " + inc +
                            ": No se ha inicializado la clave " + keys[i]);
        // The field bears the column's name as the server gives it: one that
        // is not a plain upper-case word needs quotes in the condition.
        const std::string column = QuoteStoredIdentifier(key->FieldName());
        std::string term;
        if (IsNumeric(*key)) {
            std::string value = key->AsString();
            // The number may be written with a decimal comma, which SQL would take as a separator:
            // 12,5 has to become 12.5.
            if (size_t comma = value.find(','); comma != std::string::npos) value[comma] = '.';
            term = column + "=" + value;
        } else if (dynamic_cast<const DateTimeField*>(key) != nullptr) {
            // ISO form, so the condition does not depend on the regional date format.
            term = column + "='" + DateTimeToISOStr(key->AsDateTime()) + "'";
        } else {
            term = column + "=" + SqlQuotedString(key->AsString());
        }
        where += (where.empty() ? "" : " and ") + term;
    }
    return where;
}

// Asks UT_GEN_NRO_LINEA for the line number and puts it in the field. The dataset must be an
// FbDataSet with a transaction, and the header keys must already have values because LineWhere
// throws without them.
void LineNumberAtPost(DataSet& dataSet, const std::string& tableName, const std::string& inc,
                      const std::string& last) {
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    // Read before the flag is cleared below, because the handler needs the old value to put it
    // back.
    const bool byHand = PropBool(dataSet, "InsercionManual");
    try {
        const std::string where = LineWhere(dataSet, fb->KeyFieldNames, inc);
        const std::string manual = byHand ? "S" : "N";
        // The mark serves one line: once used, the next record counts as added after the last
        // unless the flag is set again.
        SetDicProp(dataSet, "InsercionManual", Variant(false));
        ZTRACE(tlTrace, "InicRegistro poner campo incr. " + tableName + "." + inc +
                            " usando UT_GEN_NRO_LINEA");
        Variant results;
        ExecProcedure(
            *fb->Transaction(), "UT_GEN_NRO_LINEA",
            VarArrayOf({Variant(tableName), Variant(inc), Variant(std::atoi(last.c_str())),
                        Variant(where), Variant(manual)}),
            false, results);
        // The first result is the number assigned to the line.
        dataSet.FieldByName(inc).SetAsInteger(results[0].AsInteger());
        ZTRACE(tlTrace, "UT_GEN_NRO_LINEA(" + tableName + ", " + inc + ", " + last + ", " + where +
                            ", " + manual + "): " + results[0].AsString());
    } catch (const Exception& error) {
        // The post does not happen; posted again, the line is still one
        // inserted by hand, not one added after the last.
        SetDicProp(dataSet, "InsercionManual", Variant(byHand));
        throw Exception("No se puede averiguar ningún valor para " + inc + ": " + error.Message());
    }
}

}  // namespace

// A TableName property on the dataset wins; GetTableName is asked only when that is missing or
// empty.
std::string DicTableName(const DataSet& dataSet) {
    std::string own = PropText(dataSet, "TableName");
    return own.empty() ? GetTableName(dataSet) : own;
}

TCampo* FindCampoEnDataSet(const DataSet& dataSet, const std::string& fieldName) {
    TDicInterno* dic = DicOf(dataSet);
    return dic == nullptr ? nullptr : dic->FindCampo(fieldName);
}

// True only outside an insert, for a column whose dictionary entry has Refrescar off. An insert,
// an empty name or a column without an entry gives false, so the refresh is not skipped.
bool SinRefrescoTrasPost(const DataSet& dataSet, const std::string& campoCausante) {
    if (campoCausante.empty() || dataSet.State() == DataSetState::Insert) return false;
    const TCampo* entry = FindCampoEnDataSet(dataSet, campoCausante);
    return entry != nullptr && !entry->Refrescar;
}

int LeeDicInterno(DataSet& dataSet, bool tableOnly) {
    ZTRACE(tlTrace, "LeeDicInterno...");
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    if (fb == nullptr) return 0;
    TDicInterno* dic = DicOf(dataSet);
    // The first read creates the dictionary and hands it to the dataset, which owns it; later
    // reads empty and refill the same object, so a pointer to it outlives a new read.
    if (dic == nullptr) {
        fb->SetDicInterno(std::make_unique<TDicInterno>());
        dic = DicOf(dataSet);
    } else {
        dic->Reset();
    }
    const int result = LeeDicInt(&dataSet, dic, tableOnly, &fb->KeyFieldNames);
    ZTRACE(tlTrace, "...LeeDicInterno");
    return result;
}

void PrepararDicInterno(DataSet& dataSet) {
    LeeDicInterno(dataSet, false);
    // Stored once here, so that later DicTableName calls find the name in the property.
    if (HasDicProp(dataSet, "TableName") && PropText(dataSet, "TableName").empty())
        SetDicProp(dataSet, "TableName", Variant(GetTableName(dataSet)));
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    auto* owner = dynamic_cast<DicDataSet*>(&dataSet);
    if (TDicInterno* dic = DicOf(dataSet))
        for (int i = 0; i < dic->Count(); ++i) {
            TCampo& entry = dic->GetCampo(i);
            if (entry.ValDefecto.empty()) continue;
            // InsertaValDef also returns true when it leaves the statement alone, so comparing the
            // text before and after is the way to know whether the default really went in.
            const std::string before = fb != nullptr ? fb->InsertSQL : std::string();
            // False means the insert takes this column from a parameter. The default then stays in
            // the entry, and AplicarDicInterno passes it on to the field; in the other cases it is
            // cleared below and the field does not get it.
            if (!InsertaValDef(dataSet, entry.Campo(), entry.ValDefecto)) continue;
            if (owner != nullptr && fb != nullptr && fb->InsertSQL != before)
                owner->DefaultInInsert(entry.Campo(), entry.ValDefecto);
            entry.ValDefecto.clear();
        }
    // Comes after the TableName property is set, since the relations are looked up by that name.
    LeerRelaciones(dataSet);
}

// Adds the default to the insert statement when the column is not in it. With B missing and the
// default 5, "insert into T(A) values (:A)" becomes "INSERT INTO T(A, B) VALUES (:A, '5')". The
// result is false only when the column is listed with a parameter as its value, which means that
// the field itself must supply the default.
bool InsertaValDef(DataSet& dataSet, const std::string& fieldName, const std::string& value) {
    const bool special = StartsWith(value, "A:") || StartsWith(value, "P:");
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    if (fb == nullptr) return true;
    const std::string text(Trim(fb->InsertSQL));
    if (text.empty()) return true;
    ZTRACE(tlTrace, "InsertaValDef(" + text + ")");
    TokenList tokens;
    std::string rest;
    TokenizeOptions options;
    options.keepLiterals = kLiteralQuoted;
    TokenizeStr(text, "\"0:),( \t\n\r\"", options, tokens, rest);
    ZTRACE(tlTrace, "  TokenizeStr: " + tokens.Text());
    // What a RETURNING clause gives back (the row key the edits that follow
    // find the new row by) stays after the values.
    int count = tokens.Count();
    // The clause is taken off the end and kept as text, and count is cut to match, because the
    // positions below are worked out from columns and values alone. "returning ID, N" comes back
    // as " returning ID, N".
    std::string returning;
    for (int i = 0; i < count; ++i) {
        if (AsciiUpperCase(tokens[i]) != "RETURNING") continue;
        for (int j = i + 1; j < count; ++j) returning += (j == i + 1 ? " returning " : ", ") + tokens[j];
        count = i;
        break;
    }
    // Four words are fixed (INSERT, INTO, the table, VALUES) and the rest are half columns, half
    // values. Two columns make 8 tokens: (8 - 4) / 2 = 2, so VALUES must stand at index 5. Fewer
    // than 6 tokens cannot hold one column with its value. A statement of another shape is left as
    // it is.
    if (count < 6 || AsciiUpperCase(tokens[0]) != "INSERT" || AsciiUpperCase(tokens[1]) != "INTO" ||
        AsciiUpperCase(tokens[(count - 4) / 2 + 3]) != "VALUES")
        return true;
    const int n = (count - 4) / 2;
    // A column written in quotes ("Nombre") is the field of that exact name.
    const auto isField = [&fieldName](const std::string& column) {
        return AsciiUpperCase(column) == AsciiUpperCase(fieldName) ||
               (column.size() > 1 && column.front() == '"' && NormalizeIdentifier(column) == fieldName);
    };
    std::string columns, values;
    // Columns start at index 3 and values at 4 + n, so with two columns index 3 pairs with 6 and
    // index 4 with 7. Both lists are rebuilt on the way for the new statement.
    for (int i = 0; i < n; ++i) {
        const std::string& column = tokens[3 + i];
        const std::string& columnValue = tokens[4 + n + i];
        // The column is already in the statement, so nothing is added; a leading ":" tells a
        // parameter from a fixed value.
        if (isField(column)) return !StartsWith(columnValue, ":");
        columns += (columns.empty() ? "" : ", ") + column;
        values += (values.empty() ? "" : ", ") + columnValue;
    }
    // A default with "A:" or "P:" has to be evaluated for the record, so it cannot go in as a
    // literal.
    if (columns.empty() || special) return true;
    // The default becomes a literal with its quotes doubled; the column is
    // named as the dataset's field names it, in quotes when it needs them.
    const Field* field = dataSet.FindField(fieldName);
    const std::string column = field == nullptr ? fieldName : QuoteStoredIdentifier(field->FieldName());
    fb->InsertSQL = "INSERT INTO " + tokens[2] + "(" + columns + ", " + column + ") VALUES (" +
                    values + ", " + SqlQuotedString(value) + ")" + returning;
    ZTRACE(tlTrace, "-> " + fb->InsertSQL);
    return true;
}

// Fills the dataset's relations with its foreign keys, one TRel per column of a key, from the rows
// already read with the dictionary or else from the system tables. It ends without touching them
// when there is no table name, no relation list or no FbDataSet.
void LeerRelaciones(DataSet& dataSet) {
    const std::string table = DicTableName(dataSet);
    auto* owner = dynamic_cast<DicDataSet*>(&dataSet);
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    if (table.empty() || owner == nullptr || owner->Relations() == nullptr || fb == nullptr) return;
    TRels& rels = *owner->Relations();
    rels.Clear();
    // The dictionary read of this open found them with the rest of the
    // table's dictionary.
    if (auto* owned = dynamic_cast<DicOwnedDataSet*>(&dataSet))
        if (DescribedCatalogue* kept = owned->KeptCatalogue())
            if (std::optional<std::vector<DicRelationRow>> rows = kept->TakeRelations(table)) {
                // Rows that were read but are none at all still count as an answer: the function
                // returns with no relations and the query below is not run. The texts are moved
                // out, as the rows are not needed afterwards.
                for (DicRelationRow& row : *rows) {
                    TRel& rel = rels.Add();
                    rel.NomIndex = std::move(row.index);
                    rel.Campo = std::move(row.column);
                    rel.Posicion = row.position;
                    rel.TablaRel = std::move(row.table);
                    rel.CampoRel = std::move(row.tableColumn);
                    rel.Muestra = true;
                }
                return;
            }
    FbDatabase* database = fb->Database();
    // The database's default transaction is preferred, and the dataset's own serves only when
    // there is none.
    FbTransaction* transaction = database != nullptr && database->DefaultTransaction() != nullptr
                                     ? database->DefaultTransaction()
                                     : fb->Transaction();
    if (transaction == nullptr) return;
    // An active transaction is left alone: committing it would close every
    // dataset reading on it.
    const bool started = !transaction->Active();
    if (started) transaction->StartTransaction();
    try {
        // "|| ''" keeps the engine from reading every index segment of the
        // database first: it starts from the table's own constraints.
        FbStatement& statement = DicStatement(
            *transaction,
            "select relc.rdb$index_name,ise.rdb$field_name, "
            "ise.rdb$field_position,relc2.rdb$relation_name,"
            "ise2.rdb$field_name from rdb$index_segments ise join rdb$relation_constraints relc on "
            "relc.rdb$index_name || '' = ise.rdb$index_name join rdb$ref_constraints rec on "
            "rec.rdb$constraint_name=relc.rdb$constraint_name join rdb$relation_constraints relc2 "
            "on "
            "relc2.rdb$constraint_name=rec.rdb$const_name_uq join rdb$index_segments ise2 on "
            "relc2.rdb$index_name=ise2.rdb$index_name and "
            "ise2.rdb$field_position=ise.rdb$field_position "
            "where relc.rdb$relation_name=:NomTabla order by relc.rdb$index_name, "
            "ise.rdb$field_position");
        // Declared inside the try, so the cursor is closed before either of the commits below ends
        // the transaction.
        FbCursorCloser closer(statement);
        // Compared with the name as the metadata stores it, so the case of the table name matters.
        statement.ParamByName("NomTabla").SetValue(Variant(table));
        for (statement.ExecQuery(); !statement.Eof(); statement.Next()) {
            TRel& rel = rels.Add();
            // The system tables keep names in blank-padded columns; untrimmed, they would not
            // equal the field names that FindRelation compares them with.
            rel.NomIndex = std::string(Trim(statement.Fields(0).AsString()));
            rel.Campo = std::string(Trim(statement.Fields(1).AsString()));
            rel.Posicion = statement.Fields(2).AsInteger();
            rel.TablaRel = std::string(Trim(statement.Fields(3).AsString()));
            rel.CampoRel = std::string(Trim(statement.Fields(4).AsString()));
            rel.Muestra = true;
        }
    } catch (...) {
        // Nothing was changed, so a commit is enough to end the transaction after an error too,
        // and again just when it was started here.
        if (started && transaction->Active()) transaction->Commit();
        throw;
    }
    if (started && transaction->Active()) transaction->Commit();
}

namespace {

bool FindRelation(const TRels* rels, const std::string& fieldName, std::string& table,
                  std::string& excluir, std::string& datos, std::string& campo) {
    // Cleared first, so a caller that ignores the result finds empty texts when there is no
    // relation.
    table.clear();
    excluir.clear();
    datos.clear();
    campo.clear();
    if (rels == nullptr) return false;
    for (int i = 0; i < rels->Count(); ++i) {
        const TRel& rel = rels->GetItem(i);
        // The first visible relation on the field wins, and the name must match exactly, case
        // included.
        if (rel.Campo != fieldName || !rel.Muestra) continue;
        table = rel.TablaRel;
        campo = rel.CampoRel;
        // The rows of one index stand together in column order, so walking back collects the key
        // parts before this one, nearest first. If EMPRESA and CLIENTE refer to EMP and COD of
        // CLIENTES, the field CLIENTE gives table CLIENTES, campo COD, excluir EMP and datos
        // EMPRESA. The two lists grow together, so equal places belong to the same key part.
        for (int j = i - 1; j >= 0 && rels->GetItem(j).NomIndex == rel.NomIndex; --j) {
            excluir += (excluir.empty() ? "" : ";") + rels->GetItem(j).CampoRel;
            datos += (datos.empty() ? "" : ";") + rels->GetItem(j).Campo;
        }
        return true;
    }
    return false;
}

TRels* RelationsOf(const DataSet& dataSet) {
    // The const is cast away just to reach Relations(); FindRelation and ApplyTarget take the
    // result as const.
    auto* owner = dynamic_cast<DicDataSet*>(const_cast<DataSet*>(&dataSet));
    return owner == nullptr ? nullptr : owner->Relations();
}

}  // namespace

bool BuscarRelacion(const DataSet& dataSet, const std::string& fieldName, std::string& table,
                    std::string& excluir, std::string& datos, std::string& campo) {
    return FindRelation(RelationsOf(dataSet), fieldName, table, excluir, datos, campo);
}

// Writes minScale fixed decimals and optional ones up to scale: scale 4 with minScale 2 gives
// "#0.00##". When minScale is the larger it wins, so scale 2 with minScale 3 gives "#0.000".
std::string DicDisplayFormat(int scale, int minScale) {
    // No number shows more than 18 decimals (the largest scale), however
    // many a global variable asks for.
    constexpr int kMostDecimals = 18;
    minScale = std::min(minScale, kMostDecimals);
    scale = std::min(scale, kMostDecimals);
    std::string format = "#0.";
    for (int i = 0; i < minScale; ++i) format += '0';
    for (int i = minScale + 1; i <= scale; ++i) format += '#';
    return format;
}

namespace {

// What one application of the dictionary asks of the dataset, looked up once
// for all its fields: the casts and the settings by name cost more than the
// work they lead to.
struct ApplyTarget {
    DicPublished* published;  // null when the dataset publishes nothing
    // Null for a dataset that is not a DicDataSet; rels is then null as well, and no fields are
    // protected.
    DicDataSet* owner;
    const TRels* rels;
    // Null when the dataset is not an FbDataSet, in which case no field counts as a key.
    const StringList* keys;
    // True for an FbDataSet. ApplyEntry sets up the automatic key only then.
    bool clientDataSet;

    bool Has(std::string_view name) const {
        return published != nullptr && published->HasDicProperty(name);
    }
    // A dataset that publishes nothing answers with an empty value, and Set does nothing there, so
    // the callers need no test of their own.
    Variant Get(std::string_view name) const {
        return published == nullptr ? Variant() : published->GetDicProperty(name);
    }
    std::string Text(std::string_view name) const {
        Variant value = Get(name);
        return value.IsEmpty() || value.IsNull() ? std::string() : value.AsString();
    }
    bool Flag(std::string_view name) const {
        Variant value = Get(name);
        return !value.IsEmpty() && !value.IsNull() && value.AsBoolean();
    }
    void Set(std::string_view name, const Variant& value) const {
        if (published != nullptr) published->SetDicProperty(name, value);
    }
};

// AsciiUpperCase(a) == AsciiUpperCase(b), without the copies.
bool SameUpper(std::string_view a, std::string_view b) {
    // Folds a to z and nothing else, so accented letters must match byte for byte. The sizes are
    // compared first, which keeps std::equal from reading past the end of b.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// What the dictionary sets through a field's interfaces.
struct FieldInterfaces {
    // The three pointers lead into the field itself and are null where its class lacks the
    // interface.
    TZorTextProps* text = nullptr;
    TZorLookupProps* lookup = nullptr;
    TZorFieldDelayPost* delay = nullptr;
};

template <class C>
bool InterfacesIfOf(Field& field, FieldInterfaces& found) {
    // Takes the exact class only. A class derived from C could add interfaces that C lacks, so it
    // is left to the dynamic casts in InterfacesOf.
    if (typeid(field) != typeid(C)) return false;
    C& exact = static_cast<C&>(field);
    // Decided when compiling, as the assignment would not compile for a class without that base.
    if constexpr (std::is_base_of_v<TZorTextProps, C>) found.text = &exact;
    if constexpr (std::is_base_of_v<TZorLookupProps, C>) found.lookup = &exact;
    if constexpr (std::is_base_of_v<TZorFieldDelayPost, C>) found.delay = &exact;
    return true;
}

// The field classes the datasets make are told apart by their type first: a
// cast across a class of several bases costs more than the rest of a
// field's application.
FieldInterfaces InterfacesOf(Field& field) {
    FieldInterfaces found;
    if (InterfacesIfOf<TZorIBStringField>(field, found) || InterfacesIfOf<TZorIntegerField>(field, found) ||
        InterfacesIfOf<TZorSmallIntField>(field, found) || InterfacesIfOf<TZorFloatField>(field, found) ||
        InterfacesIfOf<TZorDateField>(field, found) || InterfacesIfOf<TZorDateTimeField>(field, found) ||
        InterfacesIfOf<TZorIBMemoField>(field, found))
        return found;
    // Reached by field classes not named above, including those derived from them.
    return {dynamic_cast<TZorTextProps*>(&field), dynamic_cast<TZorLookupProps*>(&field),
            dynamic_cast<TZorFieldDelayPost*>(&field)};
}

// Gives the place of the field in the key, ignoring case, or -1 when it is not part of it or there
// are no keys.
int KeyIndexOf(const StringList* keys, std::string_view name) {
    if (keys == nullptr) return -1;
    for (int i = 0; i < keys->Count(); ++i)
        if (SameUpper((*keys)[i], name)) return i;
    return -1;
}

void ApplyLookup(const ApplyTarget& target, Field& field, TZorLookupProps* lookup,
                 TZorTextProps* text, const TCampo* entry) {
    if (lookup == nullptr) return;
    std::string table, excluir, datos, campo;
    // Looked up in both cases: the relation either fills what the entry leaves open or, without a
    // table or SQL in the entry, decides the whole lookup.
    FindRelation(target.rels, field.FieldName(), table, excluir, datos, campo);
    if (entry != nullptr && (!entry->OjearTabla.empty() || !entry->OjearSQL.empty())) {
        if (!entry->OjearTabla.empty()) lookup->SetOjearTabla(entry->OjearTabla);
        if (!entry->OjearSQL.empty()) lookup->SetOjearSQLText(entry->OjearSQL);
        if (!entry->OjearCampo.empty())
            lookup->OjearCampo = entry->OjearCampo;
        else if (!campo.empty())
            lookup->OjearCampo = campo;
        // The two lists are paired by place, so both come from the same source: once the entry
        // names its own OjearExcluir, the relation's datos is not used even if the entry gives
        // none.
        if (!entry->OjearExcluir.empty()) {
            lookup->OjearExcluir = entry->OjearExcluir;
            if (!entry->OjearDatos.empty()) lookup->OjearDatos = entry->OjearDatos;
        } else if (!excluir.empty()) {
            lookup->OjearExcluir = excluir;
            if (!datos.empty()) lookup->OjearDatos = datos;
        }
        if (!entry->OjearMultiSelDelim.empty() && text != nullptr)
            text->OjearMultiSelDelim = entry->OjearMultiSelDelim;
    } else if (!table.empty()) {
        lookup->SetOjearTabla(table);
        lookup->OjearExcluir = excluir;
        lookup->OjearDatos = datos;
        lookup->OjearCampo = campo;
    }
    // Independent of the choice above: the description column is set even when the lookup table
    // came from the relation.
    if (entry != nullptr && !entry->OjearDescCampo.empty())
        if (auto* desc = dynamic_cast<TZorDescLookupProps*>(&field)) {
            desc->SetOjearDescCampo(entry->OjearDescCampo);
            desc->OjearDescAnchura = entry->OjearDescAnchura;
        }
}

int MinScaleFor(const TCampo& entry) {
    // Zero is a real setting and only a negative value means not set. Then the global variable
    // MIN_ESCALA decides if it holds an integer, and otherwise 2.
    if (entry.MinScale >= 0) return entry.MinScale;
    const std::string global = GetVariable("MIN_ESCALA");
    return IsInteger(global) ? std::atoi(global.c_str()) : 2;
}

void ApplyEntry(const ApplyTarget& target, Field& field, TZorLookupProps* lookup,
                TZorTextProps* text, const TCampo& entry) {
    if (!entry.TabTitulo.empty()) target.Set("Titulo", Variant(entry.TabTitulo));
    target.Set("GranTabla", Variant(entry.TabGranTabla));
    target.Set("PProtegerNoNulo", Variant(entry.TabProtegerNoNulo));
    if (!entry.Etiqueta.empty()) field.SetDisplayLabel(entry.Etiqueta);
    if (!entry.CampoEtiqueta.empty()) target.Set("ComprobarEtiqueta", Variant(true));
    // The limits of 5 and 30 hold for the width the field brought along, so 80 becomes 30. A width
    // in the entry is set afterwards and is not limited.
    field.SetDisplayWidth(std::clamp(field.DisplayWidth(), 5, 30));
    if (entry.Anchura != 0) field.SetDisplayWidth(entry.Anchura);
    field.ReadOnly = entry.SoloLectura;
    // The condition is registered only for a field that can be written; one that is read-only
    // already needs no further protection.
    if (!entry.SoloLectura && !entry.CondProteger.empty() && entry.ProtegerEscritura &&
        target.owner != nullptr)
        target.owner->AddProtectedField(entry.CondProteger, field.FieldName());
    field.Visible = entry.Visible;
    if (entry.Salto > 0 && lookup != nullptr) lookup->Salto = entry.Salto;
    if (entry.EsContrasena)
        if (auto* string = dynamic_cast<TZorIBStringField*>(&field)) string->EsContrasena = true;
    if (text != nullptr) {
        // Only ever switched on here.
        if (entry.Codigo) text->SetCodigo(true);
        if (entry.CorregirCIF) text->CorregirCif = true;
        if (entry.EsCif) text->EsCif = true;
        if (entry.Sino) text->SiNo = true;
    }
    // InicRegistro later reads the default from here. Defaults that PrepararDicInterno cleared
    // from the entry do not arrive.
    if (!entry.ValDefecto.empty() && lookup != nullptr) lookup->ValorPorDefecto = entry.ValDefecto;
    if (!entry.Ayuda.empty())
        if (auto* help = dynamic_cast<TZorFieldHelp*>(&field)) help->Ayuda = entry.Ayuda;
    // The first field with Numerador or Generador becomes CampoInc; since the property must still
    // be empty, a later one does not replace it, nor a name set beforehand.
    if (target.clientDataSet && (entry.Numerador || entry.Generador) && target.Has("CampoInc") &&
        target.Text("CampoInc").empty()) {
        target.Set("CampoInc", Variant(field.FieldName()));
        target.Set("ClaveAuto", Variant(true));
        if (entry.Generador) target.Set("IncGenerador", Variant(true));
    }
    // Without decimals in the column the field keeps the display format it has.
    if (entry.RDBFieldScale > 0)
        if (auto* numeric = dynamic_cast<NumericField*>(&field))
            numeric->DisplayFormat = DicDisplayFormat(entry.RDBFieldScale, MinScaleFor(entry));
}

}  // namespace

void AplicarDicInterno(DataSet& dataSet) {
    TDicInterno* dic = DicOf(dataSet);
    if (dic == nullptr) return;
    auto* owner = dynamic_cast<DicDataSet*>(&dataSet);
    const ApplyTarget target{dynamic_cast<DicPublished*>(&dataSet),
                             owner,
                             owner == nullptr ? nullptr : owner->Relations(),
                             KeyFieldsOf(dataSet),
                             dynamic_cast<FbDataSet*>(&dataSet) != nullptr};
    // Emptied before the loop, because ApplyEntry adds the protected fields again and a second
    // application would pile them up.
    if (owner != nullptr) owner->ClearProtectedFields();
    // Off to begin with; one entry with a CampoEtiqueta is enough to switch it on again in
    // ApplyEntry.
    target.Set("ComprobarEtiqueta", Variant(false));
    const bool delayPost = target.Flag("DelayPost");
    const StringList* keys = target.keys;
    // Runs over a copy of the list, so the loop holds even if setting up a field disturbs the
    // dataset's own list.
    for (Field* field : std::vector<Field*>(dataSet.FieldList())) {
        // Read before ApplyEntry, which may name this very field as CampoInc. The test at the end
        // of the loop thus hides only a field that was already named.
        const std::string incBefore = target.Text("CampoInc");
        TCampo* entry = dic->FindCampo(field->FieldName());
        const int keyIndex = KeyIndexOf(keys, field->FieldName());
        const bool isKey = keyIndex >= 0;
        // With the keys EMPRESA, PEDIDO and LINEA, the indexes 0 and 1 are not the last and 2 is.
        const bool notLastKey = isKey && keyIndex < keys->Count() - 1;
        const FieldInterfaces interfaces = InterfacesOf(*field);
        TZorTextProps* text = interfaces.text;
        TZorLookupProps* lookup = interfaces.lookup;
        // Concerns the last key field alone. An "A:" default makes the key automatic, while a
        // constant or a "P:" default, which is worked out at the post, makes the field force a
        // post on inserting.
        if (entry != nullptr && isKey && !notLastKey && !entry->ValDefecto.empty() &&
            target.Has("ClaveAuto") && text != nullptr) {
            if (StartsWith(entry->ValDefecto, "A:"))
                target.Set("ClaveAuto", Variant(true));
            else
                text->ForzarPostAlInsertar = true;
        }
        // Done for fields without an entry too, so an empty value is not refused because of this
        // flag.
        field->Required = false;
        // The key fields before the last delay the post whatever the dataset's own setting is.
        if (interfaces.delay != nullptr) interfaces.delay->DelayPost = delayPost || notLastKey;
        // Called even without an entry, since a foreign key alone is enough to give the field its
        // lookup.
        ApplyLookup(target, *field, lookup, text, entry);
        // Only a dataset of the database numbers its lines: a memory table
        // made from one keeps the values it was given.
        if (entry != nullptr) ApplyEntry(target, *field, lookup, text, *entry);
        if (!incBefore.empty() && SameUpper(incBefore, field->FieldName())) field->Visible = false;
    }
}

void AplicarOrdenCampos(DataSet& dataSet) {
    TDicInterno* dic = DicOf(dataSet);
    if (dic == nullptr) return;
    std::vector<TCampo*> entries;
    for (int i = 0; i < dic->Count(); ++i) entries.push_back(&dic->GetCampo(i));
    // Entries without a position (-1) go to the end. They count as equal to one another, and the
    // stable sort keeps them in dictionary order.
    std::stable_sort(entries.begin(), entries.end(), [](const TCampo* a, const TCampo* b) {
        if (a->Posicion() == -1 || b->Posicion() == -1)
            return a->Posicion() != -1 && b->Posicion() == -1;
        return a->Posicion() < b->Posicion();
    });
    // First the placed fields move to the end one after another, which leaves them there in
    // ascending order. The entries are sorted, so the first -1 ends the pass.
    for (TCampo* entry : entries) {
        if (entry->Posicion() == -1) break;
        if (Field* field = dataSet.FindField(entry->Campo()))
            field->SetIndex(dataSet.FieldCount() - 1);
    }
    // Now they go to their places, lowest first, so that a later move does not shift one already
    // placed. Fields A, B, C, D with C at 0 and A at 2 stand as B, D, C, A after the first pass
    // and end as C, B, A, D.
    for (TCampo* entry : entries) {
        if (entry->Posicion() == -1) continue;
        Field* field = dataSet.FindField(entry->Campo());
        if (field == nullptr) continue;
        // A position past the end becomes the last place: 99 among four fields gives 3.
        field->SetIndex(std::clamp(entry->Posicion(), 0, dataSet.FieldCount() - 1));
    }
}

void InicRegistro(DataSet& dataSet, bool posting) {
    const std::string tableName = DicTableName(dataSet);
    const bool postOnChange = PropBool(dataSet, "PostSoloAlCambiar");
    // First phase, before the record is edited: plain and "A:" defaults are set now, while "P:"
    // ones wait for the post.
    if (!posting) {
        for (Field* field : std::vector<Field*>(dataSet.FieldList())) {
            const std::string value = ValorPorDefectoOf(*field);
            if (!value.empty() && !StartsWith(value, "P:")) {
                ZTRACE(tlTrace,
                       "InicRegistro " + tableName + "." + field->FieldName() + " con " + value);
                try {
                    if (StartsWith(value, "A:"))
                        EvaluarValorEspecial(dataSet, *field, value, tableName);
                    else
                        field->SetAsString(value);
                } catch (const Exception&) {
                    // A default that cannot be set leaves the field empty.
                }
            }
            if (postOnChange && dynamic_cast<FloatField*>(field) != nullptr) field->SetAsFloat(0);
        }
    } else if (const StringList* keys = KeyFieldsOf(dataSet)) {
        // Second phase: a key that already has a value is kept, and only empty ones with a "P:"
        // default are evaluated. An error is not caught here, unlike above, so it reaches the
        // caller.
        for (const std::string& name : *keys) {
            Field* field = dataSet.FindField(name);
            if (field == nullptr || !field->IsNull()) continue;
            const std::string value = ValorPorDefectoOf(*field);
            if (!StartsWith(value, "P:")) continue;
            ZTRACE(tlTrace, "InicRegistro pk " + tableName + "." + name + " con " + value);
            EvaluarValorEspecial(dataSet, *field, value, tableName);
        }
    }
    if (!HasDicProp(dataSet, "CampoInc")) return;
    const std::string inc = PropText(dataSet, "CampoInc");
    const std::string incValue = PropText(dataSet, "CampoIncValor");
    // A value such as "lastVal:30" holds the last line number rather than the new one, so the
    // field is filled at the post and not before.
    const bool deferred = StartsWith(incValue, "lastVal:");
    Field* incField = inc.empty() ? nullptr : dataSet.FindField(inc);
    if (incField == nullptr) return;
    if (!posting && !deferred) {
        ZTRACE(tlTrace,
               "InicRegistro poner campo incr. " + tableName + "." + inc + " con " + incValue);
        // Converted by the field: a generator's 64-bit value reaches a BIGINT
        // key whole, and one an INTEGER column cannot hold is refused.
        if (!incValue.empty()) incField->SetAsString(incValue);
    } else if (posting && deferred && incField->IsNull()) {
        // Drops the 8 characters of "lastVal:", so "lastVal:30" passes "30". It comes after the
        // loop over the keys, which may just have filled the header keys LineWhere needs. A number
        // already in the field is left alone.
        LineNumberAtPost(dataSet, tableName, inc, incValue.substr(8));
    }
}

}  // namespace zor
