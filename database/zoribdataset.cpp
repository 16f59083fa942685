/*
 * Runs the life of an editable Firebird dataset, from open through scrolling, inserting and
 * posting to close. An open reads the dictionary when it is due and applies it; that fills the
 * list of protection conditions, which is evaluated after the open and again on each scroll or
 * refresh. A new record takes its server defaults first and the dictionary's initialisation after
 * them. Post checks key changes, initialises inserted records, stores the row, then commits and
 * reopens where the settings ask for it. DelayCommit is shared by these steps and holds back the
 * commits tied to row movement.
 */
#include "database/zoribdataset.h"

#include <cctype>

#include "database/zorcondition.h"
#include "database/zorcontador.h"
#include "database/zordatasetutils.h"
#include "database/zoribfieldclass.h"
#include "database/zorprocedures.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

TZorIBDataSet::TZorIBDataSet() = default;

TZorIBDataSet::~TZorIBDataSet() {
    // Closing has to happen here, while the object is still this class: once the base destructor
    // runs, virtual calls no longer reach the overrides below.
    CloseWhileDestroying();
}

void TZorIBDataSet::Assign(const FbDataSet& source) {
    ForcedRefresh = source.ForcedRefresh;
    AssignEvents(source);
    BufferChunks = source.BufferChunks;
    DeleteSQL = source.DeleteSQL;
    InsertSQL = source.InsertSQL;
    RefreshSQL = source.RefreshSQL;
    SetSelectSQL(source.SelectSQL());
    ModifySQL = source.ModifySQL;
    SetParamCheck(source.ParamCheck());
    SetFiltered(source.Filtered());
    BeforeTransactionEnd = source.BeforeTransactionEnd;
    AfterTransactionEnd = source.AfterTransactionEnd;
    TransactionFree = source.TransactionFree;
    auto* zor = dynamic_cast<const TZorIBDataSet*>(&source);
    // Any Firebird dataset can be the source; one of another class gives only the statements,
    // events and flags above.
    if (zor == nullptr) return;
    AssignSettings(*zor);
    tableName_ = zor->tableName_;
    DataSetCabecera = zor->DataSetCabecera;
    // Goes through the setter, and last, because on an open dataset it reruns the after-open work,
    // which should see the settings already copied.
    SetCondicionCampo(zor->condicionCampo_);
}

void TZorIBDataSet::SetCondicionCampo(const std::string& value) {
    condicionCampo_ = value;
    // The whole after-open step is repeated, so the base class's after-open work runs again too,
    // not just the protection.
    if (Active()) DoAfterOpen();
}

void TZorIBDataSet::SetTableName(const std::string& value) {
    if (value != tableName_) tableName_ = value;
}

std::string TZorIBDataSet::GetFiltroPorDefecto(const std::string& fieldName) const {
    TCampo* entry = FindCampoEnDataSet(*this, fieldName);
    return entry == nullptr ? std::string() : entry->FiltroPorDefecto;
}

DataSet::FieldClass TZorIBDataSet::GetFieldClass(FieldType type) const {
    return ZorFieldClass(type);
}

// --- published settings ------------------------------------------------

bool TZorIBDataSet::HasDicProperty(std::string_view name) const {
    return IsPublishedSetting(name) || SameAsciiText(name, "INCGENERADOR") ||
           SameAsciiText(name, "TABLENAME") || SameAsciiText(name, "CONDICIONCAMPO") ||
           SameAsciiText(name, "CAMPOINCVALOR");
}

Variant TZorIBDataSet::GetDicProperty(std::string_view name) const {
    if (SameAsciiText(name, "TABLENAME")) return Variant(GetTableName());
    if (SameAsciiText(name, "CONDICIONCAMPO")) return Variant(condicionCampo_);
    if (SameAsciiText(name, "CAMPOINCVALOR")) return Variant(campoIncValor_);
    if (SameAsciiText(name, "INCGENERADOR")) return Variant(IncGenerador);
    // A name that is not a published setting reads as an empty Variant, not as an error.
    return PublishedSetting(name).value_or(Variant());
}

bool TZorIBDataSet::SetDicProperty(std::string_view name, const Variant& value) {
    if (SameAsciiText(name, "TABLENAME")) {
        SetTableName(value.AsString());
        return true;
    }
    if (SameAsciiText(name, "CONDICIONCAMPO")) {
        SetCondicionCampo(value.AsString());
        return true;
    }
    if (SameAsciiText(name, "INCGENERADOR")) {
        IncGenerador = value.AsBoolean();
        return true;
    }
    return SetPublishedSetting(name, value);
}

// --- opening and closing -------------------------------------------------

void TZorIBDataSet::SetActive(bool value) {
    // Opening and closing never commit.
    FlagScope noCommit(DelayCommit, true);
    // DoAfterScroll can run during an open and passes DelayCommit to its commit helper, so the
    // flag must stay set for the whole call.
    FbDataSet::SetActive(value);
}

void TZorIBDataSet::InternalOpen() {
    FbDataSet::InternalOpen();
    // The dictionary is read on the first open and then kept; RecargaDic or the dictionary's own
    // LeerSiempre forces another read. Applying it, further down, is done on every open.
    if (!dicRead_ || RecargaDic || (Dic() != nullptr && Dic()->LeerSiempre)) {
        // Back to "not searched yet", since the name found earlier may not suit the dictionary
        // about to be read.
        generator_ = "-";
        PrepararDicInterno(*this);
        dicRead_ = true;
    }
    described_.Take();  // what this open's dictionary read did not take
    AplicarDicInterno(*this);
    AplicarOrdenCampos(*this);
}

void TZorIBDataSet::InternalClose() {
    // AddProtectedField only appends, so conditions left from this open would otherwise still be
    // in the list at the next one.
    protected_.clear();
    FbDataSet::InternalClose();
}

// With all false, fields already read-only are skipped, so the call can lock a field but not
// release one. With all true each listed field is evaluated again and may be unlocked for the
// current row. A condition that does not give a boolean leaves the field as it was, and one that
// fails is traced without stopping the rest.
void TZorIBDataSet::Protect(bool all) {
    for (const auto& [condition, fieldName] : protected_) {
        Field* field = FindField(fieldName);
        if (field == nullptr || (!all && field->ReadOnly)) continue;
        try {
            TCampo* entry = FindCampoEnDataSet(*this, fieldName);
            if (entry == nullptr) continue;
            Variant result = EvaluarCondicion(*this, entry->CondProteger);
            if (result.Type() == varBoolean) field->ReadOnly = result.AsBoolean();
        } catch (const Exception& error) {
            Trace(tlError, "Error al proteger un campo: " + error.Message());
        }
    }
}

void TZorIBDataSet::DoAfterOpen() {
    Protect(false);
    FbDataSet::DoAfterOpen();
    EtiquetasDesdeDatos(*this, ComprobarEtiqueta);
}

void EtiquetasDesdeDatos(FbDataSet& dataSet, bool& comprobarEtiqueta) {
    if (dataSet.DicInterno() == nullptr || !comprobarEtiqueta || dataSet.Eof()) return;
    // Cleared only once there is a record to read: an empty result leaves the flag set, so a later
    // open with rows still gets its labels.
    comprobarEtiqueta = false;
    for (Field* field : dataSet.FieldList()) {
        TCampo* entry = FindCampoEnDataSet(dataSet, field->FieldName());
        if (entry == nullptr || entry->CampoEtiqueta.empty()) continue;
        Field* labelField = dataSet.FindField(entry->CampoEtiqueta);
        if (labelField == nullptr) continue;
        std::string label;
        try {
            label = labelField->AsString();
        } catch (const Exception&) {
        }
        if (!label.empty()) field->SetDisplayLabel(label);
    }
}

void TZorIBDataSet::DoAfterScroll() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    // The new row can release a field that the previous one locked, hence the full evaluation.
    Protect(true);
    FbDataSet::DoAfterScroll();
}

void TZorIBDataSet::DoAfterRefresh() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    Protect(true);
    FbDataSet::DoAfterScroll();
}

void TZorIBDataSet::DoAfterDelete() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    FbDataSet::DoAfterDelete();
}

void TZorIBDataSet::DoAfterInsert() {
    CommitRetainingUnlessDelayed(*this, DelayCommit);
    FbDataSet::DoAfterInsert();
}

void TZorIBDataSet::DoAfterCancel() {
    FbDataSet::DoAfterCancel();
    // Reset after the base step, so whatever that step runs still sees the flag; close and post do
    // the same.
    InsercionManual = false;
}

void TZorIBDataSet::DoAfterClose() {
    FbDataSet::DoAfterClose();
    InsercionManual = false;
}

void TZorIBDataSet::DoAfterPost() {
    FbDataSet::DoAfterPost();
    InsercionManual = false;
}

// --- new records ---------------------------------------------------------

void TZorIBDataSet::ApplyServerDefaults() {
    std::string columns;
    std::vector<Field*> fields;
    for (int i = 0; i < ServerDefaults.Count(); ++i) {
        Field* field = FindField(ServerDefaults.Names(i));
        // A field that already has a value keeps it, and a line naming an absent field is ignored.
        if (field == nullptr || !field->IsNull()) continue;
        // Expressions and fields grow together, so column i of the result belongs to fields[i].
        // With "A=current_date" and "B=1", where B already has a value, the query is "select
        // current_date from rdb$database" and fields holds just A.
        columns += (fields.empty() ? "" : ", ") + ServerDefaults.ValueFromIndex(i);
        fields.push_back(field);
    }
    if (fields.empty()) return;
    // rdb$database holds a single row, so one execution evaluates each expression once.
    FbStatement& defaults = Database()->KeptStatement("select " + columns + " from rdb$database");
    defaults.SetTransaction(Transaction());
    FbCursorCloser closer(defaults);
    defaults.ExecQuery();
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->SetValue(defaults.Fields(static_cast<int>(i)).AsVariant());
}

void TZorIBDataSet::DoOnNewRecord() {
    FbDataSet::DoOnNewRecord();
    ApplyServerDefaults();
    InicRegistro(*this, false);
    if (ClaveAuto && !PostSoloAlCambiar) {
        try {
            Post();
        } catch (...) {
            // A failed automatic post must not leave the half-made record in insert state; the
            // error still reaches the caller.
            Cancel();
            throw;
        }
    }
}

void TZorIBDataSet::DoBeforeInsert() {
    FbDataSet::DoBeforeInsert();
    // Without a CampoInc there is nothing to number.
    if (CampoInc.empty()) return;
    TContadorOpciones options;
    options.TableName = GetTableName();
    options.IncGenerador = IncGenerador;
    PrepararCampoInc(*this, *this, options, generator_, campoIncValor_);
}

// --- posting -------------------------------------------------------------

namespace {

// "No se puede cambiar <label> de un registro ya grabado." The update
// statement does not write that key column: the change would be shown as
// saved and never stored.
constexpr std::string_view kClaveNoModificable = "No se puede cambiar ";
constexpr std::string_view kRegistroGrabado = " de un registro ya grabado.";

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// Whether the statement has the parameter :name or :NEW_name.
bool WritesParameter(const std::string& statement, const std::string& name) {
    const std::string upper = Utf8UpperCase(statement);
    for (const std::string& wanted : {":" + Utf8UpperCase(name), ":NEW_" + Utf8UpperCase(name)})
        for (std::size_t at = upper.find(wanted); at != std::string::npos; at = upper.find(wanted, at + 1)) {
            const std::size_t end = at + wanted.size();
            // The name must end here: ":ID" inside ":ID_OLD" is not a match, and the search moves
            // on. ":OLD_ID" is not found at all, because the colon is part of the searched text.
            if (end == upper.size() || !IsIdentifierChar(upper[end])) return true;
        }
    return false;
}

bool SameValue(const Variant& a, const Variant& b) {
    // Two nulls are equal and a null differs from any value; the comparison below sees only real
    // values.
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    return a == b;
}

}  // namespace

void TZorIBDataSet::Post() {
    // Read before posting, because the state has changed by the time the reopen is decided.
    const bool inserting = State() == DataSetState::Insert;
    {
        PostRefreshScope refresh(*this, CampoCausante);
        if (State() == DataSetState::Edit && !ModifyText().empty()) {
            // Brings pending edits into the edit buffer, so the key comparison sees what was
            // typed.
            UpdateRecord();
            // With key ID and "update T set NAME = :NAME where ID = :OLD_ID", changing ID from 5
            // to 7 raises the error, while an unchanged ID passes. If the statement contains :ID
            // or :NEW_ID, the change is allowed.
            for (const std::string& name : KeyFieldNames)
                if (const Field* field = FindField(name);
                    field != nullptr && field->Kind == FieldKind::Data && !WritesParameter(ModifyText(), name) &&
                    !SameValue(GetBufferFieldValue(EditBuffer(), field, -1),
                               GetBufferFieldValue(*OldRecord(), field, -1)))
                    throw Exception(std::string(kClaveNoModificable) + field->DisplayLabel() +
                                    std::string(kRegistroGrabado));
        }
        if (inserting) {
            UpdateRecord();
            if (OnInicRegistro) OnInicRegistro(*this);
            // Runs after the handler and before the base post, so values set by either are part of
            // the row stored.
            InicRegistro(*this, true);
        }
        FbDataSet::Post();
    }
    // Reached only when the post succeeded; an exception above skips both the commit and the
    // reopen.
    if (CommitOnPost && Transaction() != nullptr) Transaction()->CommitRetainingIfNeeded();
    if (inserting && !CampoInc.empty() && !IncGenerador) ReopenDataSet(*this, true);
}

}  // namespace zor
