#include "zoribdataset.h"

#include <algorithm>
#include <cmath>

#include "fbdatabase.h"
#include "fbstatement.h"
#include "fields.h"
#include "trace.h"
#include "zorcondition.h"
#include "zordatasetutils.h"
#include "zoribfieldclass.h"
#include "zorprocedures.h"
#include "zortext.h"

namespace zor {

namespace {

std::string Upper(std::string_view s) {
    std::string result(s);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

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

int32_t LineaIntermedia(int32_t previous, int32_t current) {
    return static_cast<int32_t>(std::nearbyint((static_cast<double>(current) + previous) / 2.0));
}

std::string TablaSinVista(const std::string& tableName) {
    const std::string upper = Upper(tableName);
    if (upper.rfind("VW_", 0) == 0) return tableName.substr(3);
    const size_t at = upper.find("_VW");
    if (at != std::string::npos && at + 3 == upper.size()) return tableName.substr(0, at);
    return tableName;
}

TZorIBDataSet::TZorIBDataSet() = default;

TZorIBDataSet::~TZorIBDataSet() {
    CloseWhileDestroying();
}

void TZorIBDataSet::Assign(const FbDataSet& source) {
    ForcedRefresh = source.ForcedRefresh;
    AutoCalcFields = source.AutoCalcFields;
    BeforeCancel = source.BeforeCancel;
    AfterCancel = source.AfterCancel;
    BeforeClose = source.BeforeClose;
    AfterClose = source.AfterClose;
    BeforeDelete = source.BeforeDelete;
    AfterDelete = source.AfterDelete;
    BeforeEdit = source.BeforeEdit;
    AfterEdit = source.AfterEdit;
    BeforeInsert = source.BeforeInsert;
    AfterInsert = source.AfterInsert;
    BeforeOpen = source.BeforeOpen;
    AfterOpen = source.AfterOpen;
    BeforePost = source.BeforePost;
    AfterPost = source.AfterPost;
    BeforeRefresh = source.BeforeRefresh;
    AfterRefresh = source.AfterRefresh;
    BeforeScroll = source.BeforeScroll;
    AfterScroll = source.AfterScroll;
    OnCalcFields = source.OnCalcFields;
    OnDeleteError = source.OnDeleteError;
    OnEditError = source.OnEditError;
    OnNewRecord = source.OnNewRecord;
    OnPostError = source.OnPostError;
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
    OnFilterRecord = source.OnFilterRecord;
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
    const char* name;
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
    const std::string upper = Upper(name);
    return FindPublished(name) != nullptr || upper == "TABLENAME" || upper == "CONDICIONCAMPO" ||
           upper == "CAMPOINCVALOR";
}

Variant TZorIBDataSet::GetDicProperty(std::string_view name) const {
    const std::string upper = Upper(name);
    if (upper == "TABLENAME") return Variant(GetTableName());
    if (upper == "CONDICIONCAMPO") return Variant(condicionCampo_);
    if (upper == "CAMPOINCVALOR") return Variant(campoIncValor_);
    const Published* entry = FindPublished(name);
    if (entry == nullptr) return Variant();
    return entry->flag != nullptr ? Variant(this->*(entry->flag)) : Variant(this->*(entry->text));
}

bool TZorIBDataSet::SetDicProperty(std::string_view name, const Variant& value) {
    const std::string upper = Upper(name);
    if (upper == "TABLENAME") {
        SetTableName(value.AsString());
        return true;
    }
    if (upper == "CONDICIONCAMPO") {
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
    if (Dic() == nullptr || !ComprobarEtiqueta || Eof()) return;
    ComprobarEtiqueta = false;
    for (Field* field : FieldList()) {
        TCampo* entry = FindCampoEnDataSet(*this, field->FieldName());
        if (entry == nullptr || entry->CampoEtiqueta.empty()) continue;
        Field* labelField = FindField(entry->CampoEtiqueta);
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
    if (!DelayCommit && Transaction() != nullptr && Transaction()->Active())
        Transaction()->CommitRetaining();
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

void TZorIBDataSet::DoOnNewRecord() {
    FbDataSet::DoOnNewRecord();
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

// The first of the names (in the list's order) that the catalogue holds.
std::string TZorIBDataSet::FindByName(const std::string& catalogue, int names) {
    const std::string table = TablaSinVista(GetTableName());
    const std::string candidates[] = {"GEN_" + table + "_" + CampoInc, table + "_" + CampoInc,
                                      "GEN_" + table, table};
    const bool generators = catalogue == "RDB$GENERATORS";
    const std::string column = generators ? "RDB$GENERATOR_NAME" : "RDB$PROCEDURE_NAME";
    std::string sql = "select " + column + " from " + catalogue + " where " + column + " in ( ";
    for (int i = 0; i < names; ++i) {
        sql += (i == 0 ? "" : ", ") + std::string("'");
        for (char c : candidates[i]) sql += c == '\'' ? std::string("''") : std::string(1, c);
        sql += "'";
    }
    sql += ") ";
    FbStatement statement(Database(), Transaction());
    if (!Transaction()->Active()) Transaction()->StartTransaction();
    statement.SetSQL(sql);
    std::vector<std::string> found;
    for (statement.ExecQuery(); !statement.Eof(); statement.Next())
        found.emplace_back(Trim(statement.Fields(0).AsString()));
    statement.Close();
    // Preferred in the order of the naming forms, whatever order the server
    // returns them in.
    for (int i = 0; i < names; ++i)
        for (const std::string& name : found)
            if (name == candidates[i]) return name;
    return found.empty() ? std::string() : found.front();
}

void TZorIBDataSet::PrepareCounter() {
    if (OnGetGenerador) {
        int32_t value = 0;
        OnGetGenerador(CampoInc, value);
        campoIncValor_ = std::to_string(value);
        return;
    }
    if (IncGenerador) {
        if (generator_ == "-") {
            generator_ = FindByName("RDB$GENERATORS", 4);
            if (generator_.empty())
                throw Exception("No se ha encontrado ningún generador para la tabla " +
                                GetTableName() + ".");
        }
        if (generator_.empty())
            throw Exception("No se ha encontrado ningún generador para la tabla " + GetTableName() +
                            ".");
        FbStatement statement(Database(), Transaction());
        statement.SetSQL("select gen_id(" + generator_ + ", 1) from rdb$database");
        statement.ExecQuery();
        campoIncValor_ = std::to_string(statement.Fields(0).AsInt64());
        statement.Close();
        return;
    }
    if (generator_ == "-")
        generator_ = KeyFieldNames.Count() == 0 ? "" : FindByName("RDB$PROCEDURES", 3);
    if (!generator_.empty()) {
        std::vector<Variant> inputs;
        for (int i = 0; i < KeyFieldNames.Count(); ++i) {
            Field* key = FindField(KeyFieldNames[i]);
            const bool last = i == KeyFieldNames.Count() - 1;
            inputs.push_back(key == nullptr || (last && !InsercionManual) ? Variant::Null()
                                                                          : key->Value());
        }
        Variant results;
        ExecProcedure(*Transaction(), generator_, VarArrayOf(inputs), false, results);
        campoIncValor_ = std::to_string(results[0].AsInt64());
        return;
    }
    Field* inc = FindField(CampoInc);
    const int32_t current = inc == nullptr || inc->IsNull() ? 0 : inc->AsInteger();
    if (UserSort && !GetTableName().empty() && KeyFieldNames.Count() > 0 &&
        KeyFieldNames[KeyFieldNames.Count() - 1] == CampoInc) {
        campoIncValor_ = "lastVal:" + std::to_string(current);
    } else if (InsercionManual) {
        // The record before the current one, read from the cache: no
        // scrolling (and no commit or scroll handlers) in the middle of an
        // insert.
        Variant previous;
        if (auto index = CurrentIndex(); index && *index > 0 && inc != nullptr)
            previous = GetBufferFieldValue(CachedRecord(*index - 1), inc, 0);
        const int32_t prev = previous.IsEmpty() || previous.IsNull() ? 0 : previous.AsInteger();
        campoIncValor_ = std::to_string(LineaIntermedia(prev, current == 0 ? 20000 : current));
    } else {
        campoIncValor_ = std::to_string(current + 10000);
    }
}

// --- posting -------------------------------------------------------------

void TZorIBDataSet::Post() {
    const bool savedNeedsRefresh = NeedsRefresh();
    bool restoreRefresh = false;
    if (!CampoCausante.empty()) {
        TCampo* entry = FindCampoEnDataSet(*this, CampoCausante);
        if (entry != nullptr && !entry->Refrescar) {
            SetNeedsRefresh(false);
            restoreRefresh = true;
        }
    }
    CampoCausante.clear();
    const bool inserting = State() == DataSetState::Insert;
    try {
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
    if (CommitOnPost && Transaction() != nullptr && Transaction()->Active())
        Transaction()->CommitRetaining();
    if (inserting && !CampoInc.empty() && !IncGenerador) ReopenDataSet(*this, true);
}

}  // namespace zor
