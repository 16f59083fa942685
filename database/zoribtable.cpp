#include "database/zoribtable.h"

#include <algorithm>

#include "database/zoribdataset.h"
#include "database/zoribfieldclass.h"
#include "database/zorsqltext.h"
#include "foundation/zordates.h"
#include "foundation/zortokenizer.h"
#include "foundation/zorwords.h"
#include "platform/core/datetext.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbidentifiers.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

const CharSet kSemicolon(";");

// An unsigned or signed decimal number, as SQL reads it.
bool IsNumberLiteral(std::string_view text) {
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Where a clause keyword starts in the upper-cased statement: the quoted
// texts and names of the table's filter may hold the same words.
std::size_t FindClause(std::string_view upper, std::string_view keyword) {
    const int length = static_cast<int>(upper.size());
    int pos1 = 1;
    while (pos1 <= length) {
        if (SkipSQLLiteral(upper, pos1, kLiteralQuoted) != 0) continue;
        if (upper.substr(static_cast<std::size_t>(pos1 - 1), keyword.size()) == keyword)
            return static_cast<std::size_t>(pos1 - 1);
        ++pos1;
    }
    return std::string_view::npos;
}

}  // namespace

std::string ValorExcluidoSQL(const std::string& value, FieldType type) {
    switch (type) {
    case FieldType::String: return SqlQuotedString(value);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // The server reads "05/03/2026" month first: the field's own text
        // goes as an ISO literal.
        if (type == FieldType::Time) {
            if (const auto time = TryStrToTime(value))
                return "'" + FormatDateTime("hh:nn:ss.zzz", *time) + "'";
        } else if (const auto moment = TryStrToDateTime(value)) {
            return "'" + DateTimeToISOStr(*moment) + "'";
        }
        break;
    case FieldType::Float:
    case FieldType::BCD:
        // The server's decimal point in place of the settings' separator.
        if (TryStrToFloat(value)) {
            std::string number = value;
            std::replace(number.begin(), number.end(), GetFormatSettings().decimalSeparator, '.');
            if (IsNumberLiteral(number)) return number;
        }
        break;
    default: break;
    }
    if (value.empty() || IsNumberLiteral(value)) return value;
    return SqlQuotedString(value);
}

TZorIBTable::~TZorIBTable() {
    CloseWhileDestroying();
    rels_.Clear();
}

void TZorIBTable::Assign(const FbTable& source) {
    ForcedRefresh = source.ForcedRefresh;
    AssignEvents(source);
    SetTableName(source.TableName());
    BufferChunks = source.BufferChunks;
    SetFiltered(source.Filtered());
    DefaultIndex = source.DefaultIndex;
    if (!source.IndexFieldNames().empty())
        SetIndexFieldNames(source.IndexFieldNames());
    else
        SetIndexName(source.IndexName());
    auto* zor = dynamic_cast<const TZorIBTable*>(&source);
    if (zor == nullptr) return;
    AssignSettings(*zor);
    SetCondicionCampo(zor->condicionCampo_);
    SetExcluirCampos(zor->excluirCampos_);
    SetExcluirValores(zor->excluirValores_);
    SetDescFieldNames(zor->descFieldNames_);
}

void TZorIBTable::SetCondicionCampo(const std::string& value) {
    condicionCampo_ = value;
    if (Active()) DoAfterOpen();
}

std::string TZorIBTable::GetFiltroPorDefecto(const std::string& fieldName) const {
    TCampo* entry = FindCampoEnDataSet(*this, fieldName);
    return entry == nullptr ? std::string() : entry->FiltroPorDefecto;
}

DataSet::FieldClass TZorIBTable::GetFieldClass(FieldType type) const {
    return ZorFieldClass(type);
}

// --- published settings ------------------------------------------------

// The table name is the client table's own and is not published: the
// dictionary must not rename (and so close) the table it reads.
bool TZorIBTable::HasDicProperty(std::string_view name) const {
    return IsPublishedSetting(name) || Utf8SameText(name, "CondicionCampo") ||
           Utf8SameText(name, "CampoIncValor") || Utf8SameText(name, "IncGenerador");
}

Variant TZorIBTable::GetDicProperty(std::string_view name) const {
    if (Utf8SameText(name, "CondicionCampo")) return Variant(condicionCampo_);
    if (Utf8SameText(name, "CampoIncValor")) return Variant(campoIncValor_);
    if (Utf8SameText(name, "IncGenerador")) return Variant(incGenerador_);
    return PublishedSetting(name).value_or(Variant());
}

bool TZorIBTable::SetDicProperty(std::string_view name, const Variant& value) {
    if (Utf8SameText(name, "CondicionCampo")) {
        SetCondicionCampo(value.AsString());
        return true;
    }
    if (Utf8SameText(name, "IncGenerador")) {
        incGenerador_ = value.AsBoolean();
        return true;
    }
    return SetPublishedSetting(name, value);
}

// --- excluded columns and descending order ---------------------------------

// The statements are edited when they are generated: new values must
// regenerate them, or a lookup re-opened for another key keeps the old one.
void TZorIBTable::SetExcluirCampos(const std::string& value) {
    if (value == excluirCampos_) return;
    excluirCampos_ = value;
    SetRegenerateSQL(true);
}

void TZorIBTable::SetExcluirValores(const std::string& value) {
    if (value == excluirValores_) return;
    excluirValores_ = value;
    SetRegenerateSQL(true);
}

int TZorIBTable::GetNroExcluir() const {
    return WordCount(excluirCampos_, kSemicolon, false);
}

bool TZorIBTable::EsCampoExcluido(const std::string& fieldName) const {
    return (";" + excluirCampos_ + ";").find(";" + fieldName + ";") != std::string::npos;
}

std::string TZorIBTable::GetValorExcluido(const std::string& fieldName) const {
    for (int i = 1; i <= GetNroExcluir(); ++i)
        if (ExtractWord(excluirCampos_, i, kSemicolon, false) == fieldName)
            return ExtractWord(excluirValores_, i, kSemicolon, true);
    return {};
}

void TZorIBTable::SetDescFieldNames(const std::string& value) {
    if (value == descFieldNames_) return;
    descFieldNames_ = value;
    Regenerate();
}

std::string TZorIBTable::ExclusionCondition() const {
    std::string condition;
    for (int i = 1; i <= GetNroExcluir(); ++i) {
        const std::string name = ExtractWord(excluirCampos_, i, kSemicolon, false);
        const FieldDef* def = GetFieldDefs().Find(name);
        condition += (condition.empty() ? "" : " AND ") + name + "=" +
                     ValorExcluidoSQL(GetValorExcluido(name),
                                      def == nullptr ? FieldType::String : def->DataType);
    }
    return condition;
}

std::string TZorIBTable::DescendingOrder() const {
    std::string list;
    for (int i = 1; i <= WordCount(IndexFieldNames(), kSemicolon, false); ++i) {
        const std::string name = ExtractWord(IndexFieldNames(), i, kSemicolon, false);
        const std::string stored = NormalizeIdentifier(name);
        list += (list.empty() ? "" : ", ") + QuoteStoredIdentifier(stored);
        if ((";" + descFieldNames_ + ";").find(";" + stored + ";") != std::string::npos)
            list += " DESC";
    }
    return list;
}

// Only the excluded columns and the primary key: the record is written at
// once with them, and the rest by the edits that follow, which find the row
// by the row key it returns (without it they would find none).
std::string TZorIBTable::QuickInsert(bool conValores) {
    const std::string keys = PrimaryIndexFields();
    const auto isKey = [&keys](const std::string& column) {
        for (int i = 1; i <= WordCount(keys, kSemicolon, false); ++i)
            if (Utf8SameText(NormalizeIdentifier(ExtractWord(keys, i, kSemicolon, false)), column))
                return true;
        return false;
    };
    std::string names, values;
    for (const FbTableColumn& column : Columns()) {
        const Field* field = conValores && !column.Array ? FindField(column.Name) : nullptr;
        const bool conValor = field != nullptr && field->Kind == FieldKind::Data && !field->IsNull();
        if (column.Computed || !(EsCampoExcluido(column.Name) || isKey(column.Name) || conValor)) continue;
        const std::string quoted = QuoteStoredIdentifier(column.Name);
        names += (names.empty() ? "" : ",") + quoted;
        values += (values.empty() ? ":" : ",:") + quoted;
    }
    if (names.empty()) return InsertSQL;
    return "insert into " + QuoteStoredIdentifier(NormalizeIdentifier(TableName())) + " (" + names +
           ") values (" + values + ") returning RDB$DB_KEY";
}

void TZorIBTable::StatementsGenerated() {
    std::string select = SelectSQL();
    if (!excluirCampos_.empty()) {
        // The column types decide the quoting.
        Prepare();
        const std::string condition = ExclusionCondition();
        const std::string upper = AsciiUpperCase(select);
        const std::size_t where = FindClause(upper, " WHERE ");
        const std::size_t order = FindClause(upper, " ORDER BY ");
        const std::size_t end = order == std::string::npos ? select.size() : order;
        if (where == std::string::npos) {
            select.insert(end, " where " + condition);
        } else {
            // The table's own filter in parentheses, so an OR in it cannot
            // reach past the excluded values.
            const std::size_t start = where + 7;
            select = select.substr(0, start) + "(" + select.substr(start, end - start) + ") and " +
                     condition + select.substr(end);
        }
    }
    if (!IndexFieldNames().empty() && !descFieldNames_.empty()) {
        const std::string list = DescendingOrder();
        if (!list.empty()) {
            const std::size_t order = FindClause(AsciiUpperCase(select), " ORDER BY ");
            select = select.substr(0, order) + " ORDER BY " + list;
        }
    }
    SetSelectSQL(select);
    InsertSQL = InsertConDefectos(false);
}

std::string TZorIBTable::InsertConDefectos(bool conValores) {
    const std::string saved = InsertSQL;
    InsertSQL = QuickInsert(conValores);
    for (const auto& [fieldName, value] : insertDefaults_) InsertaValDef(*this, fieldName, value);
    std::string result = InsertSQL;
    InsertSQL = saved;
    return result;
}

// --- opening and closing -------------------------------------------------

void TZorIBTable::SetActive(bool value) {
    // Opening and closing never commit.
    FlagScope noCommit(DelayCommit, true);
    FbTable::SetActive(value);
}

void TZorIBTable::InternalOpen() {
    FbTable::InternalOpen();
    if (!dicRead_ || RecargaDic) {
        generator_ = "-";
        // The dictionary read again writes its defaults into a statement
        // without the old ones, so that it tells which it wrote.
        if (!insertDefaults_.empty()) {
            insertDefaults_.clear();
            InsertSQL = QuickInsert();
        }
        PrepararDicInterno(*this);
        dicRead_ = true;
    }
    described_.Take();  // what this open's dictionary read did not take
    AplicarDicInterno(*this);
    AplicarOrdenCampos(*this);
    for (int i = 1; i <= GetNroExcluir(); ++i) {
        const std::string name = ExtractWord(excluirCampos_, i, kSemicolon, false);
        Field* field = FindField(name);
        if (field == nullptr) continue;
        if (auto* props = dynamic_cast<TZorLookupProps*>(field))
            props->ValorPorDefecto = GetValorExcluido(name);
        field->Visible = false;
        field->ReadOnly = true;
    }
}

void TZorIBTable::DoAfterOpen() {
    FbTable::DoAfterOpen();
    EtiquetasDesdeDatos(*this, ComprobarEtiqueta);
}

void TZorIBTable::DoAfterScroll() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    FbTable::DoAfterScroll();
}

void TZorIBTable::DoAfterRefresh() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    FbTable::DoAfterScroll();
}

void TZorIBTable::DoAfterDelete() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    FbTable::DoAfterDelete();
}

void TZorIBTable::DoAfterInsert() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    FbTable::DoAfterInsert();
}

// --- new records ---------------------------------------------------------

void TZorIBTable::DoBeforeInsert() {
    FbTable::DoBeforeInsert();
    if (CampoInc.empty()) return;
    TContadorOpciones options;
    options.TableName = TableName();
    options.IncGenerador = incGenerador_;
    options.SinGeneradorEsError = false;
    options.UltimaClaveNula = false;
    if (PrepararCampoInc(*this, *this, options, generator_, campoIncValor_))
        InsercionManual = false;
}

void TZorIBTable::DoOnNewRecord() {
    FbTable::DoOnNewRecord();
    InicRegistro(*this, false);
    if (ClaveAuto && !PostSoloAlCambiar) Post();
}

// --- posting -------------------------------------------------------------

void TZorIBTable::Post() {
    {
        PostRefreshScope refresh(*this, CampoCausante);
        // A new record is written with every value it holds, not its key
        // alone (the rest typed into a lookup's grid would be lost); the
        // columns it left empty keep the table's defaults.
        const std::string quickInsert = InsertSQL;
        try {
            if (State() == DataSetState::Insert) {
                UpdateRecord();
                if (OnInicRegistro) OnInicRegistro(*this);
                InsertSQL = InsertConDefectos(true);
            }
            FbTable::Post();
        } catch (...) {
            InsertSQL = quickInsert;
            throw;
        }
        InsertSQL = quickInsert;
    }
    if (CommitOnPost && Transaction() != nullptr) Transaction()->CommitRetainingIfNeeded();
}

}  // namespace zor
