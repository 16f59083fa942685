#include "database/zordatasource.h"

#include "database/ezorparser.h"
#include "database/zorfilter.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zoribtable.h"
#include "database/zoribtextfields.h"
#include "database/zorsqlparam.h"
#include "foundation/trace.h"
#include "foundation/zorvariables.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbidentifiers.h"

namespace zor {

namespace {

constexpr std::string_view kEntryName = "USR";
constexpr std::string_view kKeyViolation = "Key violation.";
// The server's unique and primary-key violations: "violation of PRIMARY or
// UNIQUE KEY constraint" and "attempt to store duplicate value".
constexpr intptr_t kUniqueKeyViolation = 335544665;
constexpr intptr_t kNoDuplicate = 335544349;

std::string Upper(std::string_view text) {
    return Utf8UpperCase(text);
}

// Runs a rewrite of the dataset's select: a refusal raises refusedMessage,
// a statement the tokenizer cannot read the analysis error.
template <typename Rewrite>
void RewriteSelect(Rewrite rewrite, std::string_view refusedMessage) {
    bool accepted = false;
    try {
        accepted = rewrite();
    } catch (const EZorParser& error) {
        throw Exception(std::string(kErrorAnalizar) + "\r\n" + error.Message());
    }
    if (!accepted) throw Exception(std::string(refusedMessage));
}

// Runs a step of the way back from a refused filter; the refusal the user
// sees is already decided, so the step's own failure is only traced.
template <typename Step>
void Attempt(Step step, std::string_view what) {
    try {
        step();
    } catch (const Exception& error) {
        ZTRACE(tlError, "TZorDataSource: " + std::string(what) + ": " + error.Message());
    }
}

bool IsKeyViolation(const Exception& error) {
    if (error.Message() == kKeyViolation) return true;
    auto* server = dynamic_cast<const FbError*>(&error);
    return server != nullptr &&
           (server->GdsCode() == kUniqueKeyViolation || server->GdsCode() == kNoDuplicate);
}

// A filter's condition usable as the default of new records: "=code" or a
// plain value; comparisons, ranges, lists and "''" are no value.
std::string DefaultFromCondition(std::string value) {
    if (value.find_first_of(".<>&|") != std::string::npos || value == "''") return {};
    const std::size_t equals = value.find('=');
    if (equals != std::string::npos && equals != 0) return {};
    if (equals == 0) value.erase(0, 1);
    return value;
}

}  // namespace

TZorDataSource::~TZorDataSource() {
    SetLinkedSource(nullptr);
}

void TZorDataSource::SetLinkedSource(TZorDataSource* source) {
    if (source == linked_) return;
    TZorDataSource* previous = linked_;
    linked_ = source;
    if (previous != nullptr && previous->linked_ == this) previous->linked_ = nullptr;
    if (source != nullptr && source->linked_ != this) {
        // The refusal clears the filters of both sides; the partner, never
        // linked, keeps its own, which its rows are still filtered by.
        const TFiltrosList partnerFiltros = source->filtros_;
        const TFiltrosList partnerFiltrosSQL = source->filtrosSQL_;
        try {
            AssignFiltros(*source);
        } catch (...) {
            // Refused: the partner never links back, so no link is left
            // that would outlive it.
            linked_ = nullptr;
            source->filtros_ = partnerFiltros;
            source->filtrosSQL_ = partnerFiltrosSQL;
            throw;
        }
        source->SetLinkedSource(this);
    }
}

void TZorDataSource::NotifyDataSetChanged() {
    for (DataLink* link : std::vector<DataLink*>(DataLinks()))
        link->NotifyEvent(DataEvent::DataSetChange, nullptr, 0);
}

void TZorDataSource::DoStateChange() {
    DataSet* dataSet = GetDataSet();
    if (dataSet != nullptr && dataSet->State() == DataSetState::Browse && dataSet != prepared_) {
        prepared_ = dataSet;
        if (linked_ != nullptr) {
            AssignFiltros(*linked_);
        } else {
            auto* dictionary = dynamic_cast<TZorIBDataSet*>(dataSet);
            auto* query = dynamic_cast<TZorIBQuery*>(dataSet);
            auto* table = dynamic_cast<TZorIBTable*>(dataSet);
            // Names first: applying a filter reopens the dataset and makes
            // its fields again.
            std::vector<std::string> names;
            if (dictionary != nullptr || query != nullptr || table != nullptr)
                for (Field* field : dataSet->FieldList()) names.push_back(field->FieldName());
            for (const std::string& name : names) {
                std::string filter = dictionary != nullptr ? dictionary->GetFiltroPorDefecto(name)
                                     : query != nullptr    ? query->GetFiltroPorDefecto(name)
                                                           : table->GetFiltroPorDefecto(name);
                if (!filter.empty()) AddFiltro(name, filter, false, false);
            }
        }
    }
    DataSource::DoStateChange();
}

void TZorDataSource::AddFiltro(const std::string& fieldName, const std::string& condition,
                               bool fromLinked, bool ignoreCase) {
    // What a refused filter restores, here and on the linked source.
    const TFiltrosList filtrosBefore = filtros_;
    const TFiltrosList filtrosSQLBefore = filtrosSQL_;
    TZorDataSource* const linked = fromLinked ? nullptr : linked_;
    const TFiltrosList linkedBefore = linked ? linked->filtros_ : TFiltrosList();
    const TFiltrosList linkedSQLBefore = linked ? linked->filtrosSQL_ : TFiltrosList();
    if (linked != nullptr) linked->AddFiltro(fieldName, condition, true, ignoreCase);
    const std::string value = ReplaceVariables(condition);
    if (condition == "=@EMPRESA" && value == "=") return;
    const std::string sqlName = GetNombreCampoSQL(fieldName);
    if (Upper(sqlName) != Upper(fieldName))
        ZTRACE(tlInfo, "TZorDataSource.AddFiltro: NombreCampo " + fieldName +
                           " se trata internamente como " + sqlName);
    const int index = filtros_.IndexOfName(fieldName);
    const int flag = ignoreCase ? 1 : 0;
    if (index >= 0) {
        if (value.empty()) {
            filtros_.Delete(index);
            filtrosSQL_.Delete(index);
        } else {
            filtros_.Put(index, fieldName + "=" + condition);
            filtros_.Objects(index) = flag;
            filtrosSQL_.Put(index, sqlName + "=" + condition);
            filtrosSQL_.Objects(index) = flag;
        }
    } else if (!value.empty()) {
        filtros_.AddObject(fieldName + "=" + condition, flag);
        filtrosSQL_.AddObject(sqlName + "=" + condition, flag);
    }
    if (fromLinked) return;
    DataSet* const dataSet = GetDataSet();
    const bool wasActive = dataSet != nullptr && dataSet->Active();
    try {
        AplicarFiltros();
    } catch (const Exception& refused) {
        ZTRACE(tlError, "TZorDataSource.AddFiltro(" + fieldName + ", " + condition +
                            "): " + refused.Message());
        // A mistyped filter must not cost the user the filters already set:
        // they come back, and only when even they cannot be applied again
        // does every filter go.
        filtros_ = filtrosBefore;
        filtrosSQL_ = filtrosSQLBefore;
        if (linked != nullptr) {
            linked->filtros_ = linkedBefore;
            linked->filtrosSQL_ = linkedSQLBefore;
        }
        try {
            AplicarFiltros();
        } catch (const Exception&) {
            Attempt([&] { ClearFiltros(false); }, "AddFiltro: clear failed");
        }
        // A dataset is closed to take its filter, and the refused one may
        // have left it so: it opens again on the filters restored.
        if (wasActive && dataSet == GetDataSet() && !dataSet->Active())
            Attempt([&] { dataSet->Open(); }, "AddFiltro: reopen failed");
        throw Exception(std::string(kFiltroIncorrecto));
    }
}

void TZorDataSource::ClearFiltros(bool fromLinked) {
    filtros_.Clear();
    filtrosSQL_.Clear();
    if (fromLinked) return;
    if (linked_ != nullptr) linked_->ClearFiltros(true);
    AplicarFiltros();
}

void TZorDataSource::AssignFiltros(const TZorDataSource& other) {
    if (&other == this) return;
    filtros_ = other.filtros_;
    filtrosSQL_ = other.filtrosSQL_;
    if (GetDataSet() == nullptr || other.GetDataSet() == GetDataSet()) return;
    try {
        AplicarFiltros();
    } catch (const Exception&) {
        Attempt([&] { ClearFiltros(false); }, "AssignFiltros: clear failed");
        throw Exception(std::string(kFiltroIncorrecto));
    }
}

std::string TZorDataSource::GetFiltro(const std::string& fieldName) const {
    const int index = filtros_.IndexOfName(fieldName);
    return index < 0 ? std::string() : filtros_.ValueFromIndex(index);
}

std::string TZorDataSource::GetNombreCampoSQL(const std::string& fieldName) const {
    auto* fb = dynamic_cast<const FbDataSet*>(GetDataSet());
    const Field* field = fb == nullptr ? nullptr : fb->FindField(fieldName);
    if (field == nullptr) return fieldName;
    // The field is named as the server names the column: one that is not a
    // plain upper-case word ("Ciudad", an alias "Población") needs quotes.
    const std::string asSQL = QuoteStoredIdentifier(field->FieldName());
    TDicInterno* dic = GetDicInterno(*fb);
    if (dic == nullptr || dic->SelectedTables().size() < 2) return asSQL;
    const int index = field->FieldNo() - 1;
    if (index < 0 || index >= dic->SelectedFieldCount()) return asSQL;
    const TZorvoFieldDesc& desc = *dic->SelectedFields()[static_cast<std::size_t>(index)];
    if (desc.ColumnName.empty()) return asSQL;
    if (!desc.TableAlias.empty()) return desc.TableAlias + "." + desc.ColumnName;
    if (!desc.TableName.empty()) return desc.TableName + "." + desc.ColumnName;
    return desc.ColumnName;
}

void TZorDataSource::AplicarFiltros() {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr) return;
    std::string text;
    for (int i = 0; i < filtros_.Count(); ++i) {
        const std::string condition =
            FiltroToSQL(*dataSet, filtros_.Names(i), filtrosSQL_.Names(i),
                        filtrosSQL_.ValueFromIndex(i), filtrosSQL_.Objects(i) == 1);
        text += (text.empty() ? "(" : " AND (") + condition + ")";
    }
    for (Field* field : dataSet->FieldList())
        if (auto* string = dynamic_cast<TZorIBStringField*>(field)) string->ValorPorDefecto.clear();

    if (auto* table = dynamic_cast<TZorIBTable*>(dataSet)) {
        const bool open = table->Active();
        table->Close();
        table->SetFiltered(false);
        table->SetFilter(text);
        table->SetFiltered(!text.empty());
        if (open) table->Open();
    } else if (auto* fb = dynamic_cast<FbDataSet*>(dataSet)) {
        {
            ControlsDisabledScope disabled(*fb);
            RewriteSelect([&] { return SetSQLParam(*fb, kParamWhere, kEntryName, text, false); },
                          kFiltroIncorrecto);
        }
        fb->Open();
        NotifyDataSetChanged();
    } else if (!text.empty()) {
        if (auto* memory = dynamic_cast<TZorMemoryTable*>(dataSet))
            memory->SetFiltros(filtros_);
        else
            dataSet->Filter = text;
        dataSet->SetFiltered(true);
    }
    if (text.empty()) dataSet->SetFiltered(false);
    ApplyFilterDefaults(*dataSet);
}

void TZorDataSource::ApplyFilterDefaults(DataSet& dataSet) {
    auto* fb = dynamic_cast<FbDataSet*>(&dataSet);
    for (Field* field : dataSet.FieldList()) {
        auto* string = dynamic_cast<TZorIBStringField*>(field);
        if (string == nullptr) continue;
        const int index = filtros_.IndexOfName(field->FieldName());
        if (index < 0) continue;
        if (fb != nullptr) {
            const StringList& keys = fb->KeyFieldNames;
            // The last key field is the line number of a lines dataset: the
            // filter never makes it a default.
            if (keys.Empty() || Upper(keys[keys.Count() - 1]) == Upper(field->FieldName()))
                continue;
        }
        std::string value = ReplaceVariables(filtros_.ValueFromIndex(index));
        if (string->Codigo()) value = Upper(value);
        string->ValorPorDefecto = DefaultFromCondition(value);
    }
}

void TZorDataSource::SetOrden(const std::string& fieldName, bool ascending) {
    if (auto* dictionary = dynamic_cast<TZorIBDataSet*>(GetDataSet());
        dictionary != nullptr && !dictionary->CampoInc.empty() && !dictionary->IncGenerador &&
        !dictionary->InsertSQL.empty())
        throw Exception(std::string(kOrdenacionFija));
    // A sort the dataset refuses leaves it in the order it had; the list
    // says so too, or every later sort would carry the refused column.
    const StringListT<bool> before = orden_;
    const int index = orden_.IndexOf(fieldName);
    if (index < 0)
        orden_.AddObject(fieldName, ascending);
    else
        orden_.Delete(index);
    try {
        AplicarOrden();
    } catch (...) {
        orden_ = before;
        throw;
    }
}

void TZorDataSource::ClearOrden() {
    orden_.Clear();
    AplicarOrden();
}

void TZorDataSource::AplicarOrden() {
    DataSet* dataSet = GetDataSet();
    if (auto* table = dynamic_cast<TZorIBTable*>(dataSet)) {
        SortTable(*table);
    } else if (auto* fb = dynamic_cast<FbDataSet*>(dataSet)) {
        std::string order;
        for (int i = 0; i < orden_.Count(); ++i)
            order += (order.empty() ? "" : ",") + GetNombreCampoSQL(orden_[i]) +
                     (orden_.Objects(i) ? "" : " DESC");
        auto* dictionary = dynamic_cast<TZorIBDataSet*>(fb);
        const bool userSort = dictionary != nullptr && dictionary->UserSort;
        if (dictionary != nullptr) dictionary->UserSort = !order.empty();
        try {
            ControlsDisabledScope disabled(*fb);
            RewriteSelect([&] { return SetSQLParam(*fb, kParamOrderBy, kEntryName, order, true); },
                          kOrdenacionIncorrecta);
        } catch (...) {
            if (dictionary != nullptr) dictionary->UserSort = userSort;
            throw;
        }
        fb->Open();
    } else if (auto* memory = dynamic_cast<TZorMemoryTable*>(dataSet);
               memory != nullptr && memory->Active()) {
        std::string names;
        std::vector<bool> ascending;
        for (int i = 0; i < orden_.Count(); ++i) {
            names += (names.empty() ? "" : ";") + orden_[i];
            ascending.push_back(orden_.Objects(i));
        }
        memory->SortOnFields(names, true, ascending);
    }
}

// A table sorts by its index fields, after its excluded (fixed) columns;
// the descending ones go to its DescFieldNames.
void TZorDataSource::SortTable(TZorIBTable& table) {
    // What a refused order puts back: the server refuses it only as the
    // table opens again, and by then the table is closed.
    const bool wasActive = table.Active();
    const bool userSort = table.UserSort;
    const std::string indexName = table.IndexName();
    const std::string indexFieldNames = table.IndexFieldNames();
    const std::string descFieldNames = table.DescFieldNames();
    const std::string savedIndexName = savedIndexName_;
    const auto apply = [&] {
        if (orden_.Empty()) {
            table.UserSort = false;
            table.SetDescFieldNames("");
            table.SetIndexFieldNames("");
            if (!savedIndexName_.empty()) table.SetIndexName(savedIndexName_);
        } else {
            table.UserSort = true;
            if (!table.IndexName().empty()) savedIndexName_ = table.IndexName();
            std::string names =
                table.ExcluirCampos().empty() ? std::string() : table.ExcluirCampos() + ";";
            std::string descending;
            // Index field names are SQL names; the descending ones are
            // compared as the catalogue stores them.
            for (int i = 0; i < orden_.Count(); ++i) {
                const std::string sqlName = GetNombreCampoSQL(orden_[i]);
                names += (i == 0 ? "" : ";") + sqlName;
                if (!orden_.Objects(i))
                    descending += (descending.empty() ? "" : ";") + NormalizeIdentifier(sqlName);
            }
            table.SetDescFieldNames(descending);
            table.SetIndexFieldNames(names);
        }
        if (table.Active()) table.Refresh();
    };
    try {
        apply();
    } catch (const Exception&) {
        table.UserSort = userSort;
        savedIndexName_ = savedIndexName;
        try {
            table.Close();
            table.SetDescFieldNames(descFieldNames);
            if (!indexFieldNames.empty())
                table.SetIndexFieldNames(indexFieldNames);
            else
                table.SetIndexName(indexName);
            if (wasActive) table.Open();
        } catch (const Exception& error) {
            ZTRACE(tlError, "TZorDataSource.AplicarOrden: reopen failed: " + error.Message());
        }
        throw;
    }
}

void TZorDataSource::AutoPostField(Field* field, Field* newField) {
    DataSet* dataSet = field == nullptr ? nullptr : field->GetDataSet();
    if (dataSet == nullptr) return;
    const bool inserting = dataSet->State() == DataSetState::Insert;
    if (!inserting && dataSet->State() != DataSetState::Edit) return;
    const bool sameDataSet = newField != nullptr && newField->GetDataSet() == dataSet;
    if (sameDataSet && Upper(newField->FieldName()) == Upper(field->FieldName())) return;
    auto* dictionary = dynamic_cast<TZorIBDataSet*>(dataSet);
    auto* fieldDelay = dynamic_cast<TZorFieldDelayPost*>(field);
    bool delay = fieldDelay != nullptr && fieldDelay->DelayPost;
    if (!delay && dictionary != nullptr) delay = dictionary->DelayPost;
    if (sameDataSet && delay) return;
    auto* text = dynamic_cast<TZorTextProps*>(field);
    const bool force = text != nullptr && text->ForzarPostAlInsertar;
    if (inserting && (field->IsNull() || field->AsString().empty()) && !force) return;
    try {
        dataSet->Post();
        if (auto* fb = dynamic_cast<FbDataSet*>(dataSet);
            fb != nullptr && fb->Transaction() != nullptr)
            fb->Transaction()->CommitRetainingIfNeeded();
    } catch (const Exception& error) {
        if (!IsKeyViolation(error)) throw;
        throw Exception("Clave no válida\rProbablemente " + field->FieldName() + ": " +
                        field->Text() + " ya exista");
    }
}

}  // namespace zor
