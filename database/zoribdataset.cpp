#include "zoribdataset.h"

#include <algorithm>
#include <cctype>

#include "fbdatabase.h"
#include "fbstatement.h"
#include "fields.h"
#include "trace.h"
#include "utf8.h"
#include "zorcondition.h"
#include "zorcontador.h"
#include "zordatasetutils.h"
#include "zoribfieldclass.h"
#include "zorprocedures.h"
#include "zortext.h"

namespace zor {

namespace {

// Restores a flag when the scope ends.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

}  // namespace

TZorIBDataSet::TZorIBDataSet() = default;

TZorIBDataSet::~TZorIBDataSet() {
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
    if (zor == nullptr) return;
    OnSiguiente = zor->OnSiguiente;
    OnAnterior = zor->OnAnterior;
    OnInicRegistro = zor->OnInicRegistro;
    GranTabla = zor->GranTabla;
    InsercionManual = zor->InsercionManual;
    tableName_ = zor->tableName_;
    Titulo = zor->Titulo;
    DelayCommit = zor->DelayCommit;
    DelayPost = zor->DelayPost;
    PostSoloAlCambiar = zor->PostSoloAlCambiar;
    ClaveAuto = zor->ClaveAuto;
    CampoInc = zor->CampoInc;
    RecargaDic = zor->RecargaDic;
    CommitOnPost = zor->CommitOnPost;
    DataSetCabecera = zor->DataSetCabecera;
    SetCondicionCampo(zor->condicionCampo_);
}

void TZorIBDataSet::SetCondicionCampo(const std::string& value) {
    condicionCampo_ = value;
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

namespace {

struct Published {
    std::string_view name;  // measured once, not at every lookup
    bool TZorIBDataSet::*flag = nullptr;
    std::string TZorIBDataSet::*text = nullptr;
};

const Published kPublished[] = {
    {"GranTabla", &TZorIBDataSet::GranTabla},
    {"InsercionManual", &TZorIBDataSet::InsercionManual},
    {"Titulo", nullptr, &TZorIBDataSet::Titulo},
    {"DelayCommit", &TZorIBDataSet::DelayCommit},
    {"DelayPost", &TZorIBDataSet::DelayPost},
    {"PostSoloAlCambiar", &TZorIBDataSet::PostSoloAlCambiar},
    {"CampoCausante", nullptr, &TZorIBDataSet::CampoCausante},
    {"ClaveAuto", &TZorIBDataSet::ClaveAuto},
    {"CampoInc", nullptr, &TZorIBDataSet::CampoInc},
    {"IncGenerador", &TZorIBDataSet::IncGenerador},
    {"RecargaDic", &TZorIBDataSet::RecargaDic},
    {"CommitOnPost", &TZorIBDataSet::CommitOnPost},
    {"PProtegerNoNulo", &TZorIBDataSet::PProtegerNoNulo},
    {"ComprobarEtiqueta", &TZorIBDataSet::ComprobarEtiqueta},
};

// Asked for every field at every open: compared in place, not upper-cased
// into new strings.
bool SameUpper(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

const Published* FindPublished(std::string_view name) {
    for (const Published& entry : kPublished)
        if (SameUpper(entry.name, name)) return &entry;
    return nullptr;
}

}  // namespace

bool TZorIBDataSet::HasDicProperty(std::string_view name) const {
    return FindPublished(name) != nullptr || SameUpper(name, "TABLENAME") ||
           SameUpper(name, "CONDICIONCAMPO") || SameUpper(name, "CAMPOINCVALOR");
}

Variant TZorIBDataSet::GetDicProperty(std::string_view name) const {
    if (SameUpper(name, "TABLENAME")) return Variant(GetTableName());
    if (SameUpper(name, "CONDICIONCAMPO")) return Variant(condicionCampo_);
    if (SameUpper(name, "CAMPOINCVALOR")) return Variant(campoIncValor_);
    const Published* entry = FindPublished(name);
    if (entry == nullptr) return Variant();
    return entry->flag != nullptr ? Variant(this->*(entry->flag)) : Variant(this->*(entry->text));
}

bool TZorIBDataSet::SetDicProperty(std::string_view name, const Variant& value) {
    if (SameUpper(name, "TABLENAME")) {
        SetTableName(value.AsString());
        return true;
    }
    if (SameUpper(name, "CONDICIONCAMPO")) {
        SetCondicionCampo(value.AsString());
        return true;
    }
    const Published* entry = FindPublished(name);
    if (entry == nullptr) return false;
    if (entry->flag != nullptr)
        this->*(entry->flag) = value.AsBoolean();
    else
        this->*(entry->text) = value.AsString();
    return true;
}

// --- opening and closing -------------------------------------------------

void TZorIBDataSet::SetActive(bool value) {
    // Opening and closing never commit.
    FlagScope noCommit(DelayCommit, true);
    FbDataSet::SetActive(value);
}

void TZorIBDataSet::InternalOpen() {
    FbDataSet::InternalOpen();
    if (!dicRead_ || RecargaDic || (Dic() != nullptr && Dic()->LeerSiempre)) {
        generator_ = "-";
        PrepararDicInterno(*this);
        dicRead_ = true;
    }
    described_.Take();  // what this open's dictionary read did not take
    AplicarDicInterno(*this);
    AplicarOrdenCampos(*this);
}

void TZorIBDataSet::InternalClose() {
    protected_.clear();
    FbDataSet::InternalClose();
}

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

void TZorIBDataSet::CommitRetainingUnlessDelayed() {
    // Walking the records of a read-committed transaction with nothing to
    // publish sends no commit (over a server, one round trip per record).
    if (!DelayCommit && Transaction() != nullptr) Transaction()->CommitRetainingIfNeeded();
}

void TZorIBDataSet::DoAfterScroll() {
    CommitRetainingUnlessDelayed();
    Protect(true);
    FbDataSet::DoAfterScroll();
}

void TZorIBDataSet::DoAfterRefresh() {
    CommitRetainingUnlessDelayed();
    Protect(true);
    FbDataSet::DoAfterScroll();
}

void TZorIBDataSet::DoAfterDelete() {
    CommitRetainingUnlessDelayed();
    FbDataSet::DoAfterDelete();
}

void TZorIBDataSet::DoAfterInsert() {
    CommitRetainingUnlessDelayed();
    FbDataSet::DoAfterInsert();
}

void TZorIBDataSet::DoAfterCancel() {
    FbDataSet::DoAfterCancel();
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
        if (field == nullptr || !field->IsNull()) continue;
        columns += (fields.empty() ? "" : ", ") + ServerDefaults.ValueFromIndex(i);
        fields.push_back(field);
    }
    if (fields.empty()) return;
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
            Cancel();
            throw;
        }
    }
}

void TZorIBDataSet::DoBeforeInsert() {
    FbDataSet::DoBeforeInsert();
    if (!CampoInc.empty()) PrepareCounter();
}

void TZorIBDataSet::PrepareCounter() {
    if (OnGetGenerador) {
        int32_t value = 0;
        OnGetGenerador(CampoInc, value);
        campoIncValor_ = std::to_string(value);
        return;
    }
    TContadorOpciones options;
    options.TableName = GetTableName();
    options.CampoInc = CampoInc;
    options.IncGenerador = IncGenerador;
    options.InsercionManual = InsercionManual;
    options.UserSort = UserSort;
    CalcularContador(*this, options, generator_, campoIncValor_);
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
            if (end == upper.size() || !IsIdentifierChar(upper[end])) return true;
        }
    return false;
}

bool SameValue(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    return a == b;
}

}  // namespace

void TZorIBDataSet::Post() {
    const bool savedNeedsRefresh = NeedsRefresh();
    bool restoreRefresh = false;
    if (SinRefrescoTrasPost(*this, CampoCausante)) {
        SetNeedsRefresh(false);
        restoreRefresh = true;
    }
    CampoCausante.clear();
    const bool inserting = State() == DataSetState::Insert;
    try {
        if (State() == DataSetState::Edit && !ModifyText().empty()) {
            UpdateRecord();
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
            InicRegistro(*this, true);
        }
        FbDataSet::Post();
    } catch (...) {
        if (restoreRefresh) SetNeedsRefresh(savedNeedsRefresh);
        throw;
    }
    if (restoreRefresh) SetNeedsRefresh(savedNeedsRefresh);
    if (CommitOnPost && Transaction() != nullptr) Transaction()->CommitRetainingIfNeeded();
    if (inserting && !CampoInc.empty() && !IncGenerador) ReopenDataSet(*this, true);
}

}  // namespace zor
