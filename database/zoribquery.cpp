/*
 * Runs a query together with the dictionary of its table. An open prepares the statement, reads
 * the dictionary if dicRead_ is still false, opens the cursor and applies what was read; the
 * after-open step then commits and sets the labels. A change of statement clears dicRead_, so the
 * next open reads again. The dictionary in turn reads and writes the query's own settings by name.
 */
#include "database/zoribquery.h"

#include "database/zoribdataset.h"
#include "database/zoribfieldclass.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

// Closing comes first, while rels_ and the other members still exist; once this body ends, virtual
// calls from the base destructor no longer reach this class.
TZorIBQuery::~TZorIBQuery() {
    CloseWhileDestroying();
    rels_.Clear();
}

void TZorIBQuery::Assign(const FbQuery& source) {
    BufferChunks = source.BufferChunks;
    SetParamCheck(source.ParamCheck());
    // ParamCheck is set before the statement and the parameter values after it, so the values land
    // on the parameters of the new statement.
    SetSQL(source.SQL());
    Params() = source.Params();
    // Copies the contents, not the pointer, so each query keeps its own update object; nothing
    // happens unless both have one.
    if (UpdateObject != nullptr && source.UpdateObject != nullptr)
        *UpdateObject = *source.UpdateObject;
    SetFiltered(source.Filtered());
    BeforeTransactionEnd = source.BeforeTransactionEnd;
    AfterTransactionEnd = source.AfterTransactionEnd;
    TransactionFree = source.TransactionFree;
    OnFilterRecord = source.OnFilterRecord;
    auto* zor = dynamic_cast<const TZorIBQuery*>(&source);
    if (zor == nullptr) return;
    // Written straight to the members after SetSQL: a changed statement clears a table name that
    // was not set explicitly, and SetCondicionCampo could run the after-open step.
    condicionCampo_ = zor->condicionCampo_;
    tableName_ = zor->tableName_;
    tableNameSet_ = zor->tableNameSet_;
    Titulo = zor->Titulo;
    CommitAlAbrir = zor->CommitAlAbrir;
}

void TZorIBQuery::SetCondicionCampo(const std::string& value) {
    condicionCampo_ = value;
    // The commit of the after-open step needs the open query's transaction.
    if (Active()) DoAfterOpen();
}

void TZorIBQuery::SetTableName(const std::string& value) {
    if (value == tableName_) return;
    tableName_ = value;
    tableNameSet_ = true;
}

std::string TZorIBQuery::GetFiltroPorDefecto(const std::string& fieldName) const {
    TCampo* entry = FindCampoEnDataSet(*this, fieldName);
    return entry == nullptr ? std::string() : entry->FiltroPorDefecto;
}

DataSet::FieldClass TZorIBQuery::GetFieldClass(FieldType type) const {
    return ZorFieldClass(type);
}

bool TZorIBQuery::HasDicProperty(std::string_view name) const {
    // These names must match the branches of GetDicProperty and SetDicProperty; a new setting
    // needs all three.
    for (const char* published :
         {"CondicionCampo", "TableName", "Titulo", "CommitAlAbrir", "ComprobarEtiqueta"})
        if (Utf8SameText(name, published)) return true;
    return false;
}

Variant TZorIBQuery::GetDicProperty(std::string_view name) const {
    if (Utf8SameText(name, "CondicionCampo")) return Variant(condicionCampo_);
    if (Utf8SameText(name, "TableName")) return Variant(tableName_);
    if (Utf8SameText(name, "Titulo")) return Variant(Titulo);
    if (Utf8SameText(name, "CommitAlAbrir")) return Variant(CommitAlAbrir);
    if (Utf8SameText(name, "ComprobarEtiqueta")) return Variant(ComprobarEtiqueta);
    // An unknown name gives an empty Variant, so HasDicProperty is the way to tell it from a known
    // one.
    return Variant();
}

bool TZorIBQuery::SetDicProperty(std::string_view name, const Variant& value) {
    if (Utf8SameText(name, "CondicionCampo")) {
        // Goes through the setter, so on an open query this runs DoAfterOpen again.
        SetCondicionCampo(value.AsString());
    } else if (Utf8SameText(name, "TableName")) {
        // The dictionary's table name: a new statement forgets it again.
        tableName_ = value.AsString();
    } else if (Utf8SameText(name, "Titulo")) {
        Titulo = value.AsString();
    } else if (Utf8SameText(name, "CommitAlAbrir")) {
        CommitAlAbrir = value.AsBoolean();
    } else if (Utf8SameText(name, "ComprobarEtiqueta")) {
        ComprobarEtiqueta = value.AsBoolean();
    } else {
        return false;
    }
    return true;
}

// Unlike the dataset, the query reads its dictionary before the cursor
// opens: the statement is prepared first, so the analysis sees its columns.
void TZorIBQuery::InternalOpen() {
    if (!Prepared()) Prepare();
    if (!dicRead_ || (Dic() != nullptr && Dic()->LeerSiempre)) {
        PrepararDicInterno(*this);
        // Set only once the read has returned: if it throws, the next open tries again.
        dicRead_ = true;
    }
    FbQuery::InternalOpen();
    AplicarDicInterno(*this);
    AplicarOrdenCampos(*this);
}

void TZorIBQuery::DoAfterOpen() {
    FbQuery::DoAfterOpen();
    // A retaining commit keeps the transaction context, so the cursor just opened can still be
    // fetched from.
    if (CommitAlAbrir && Transaction() != nullptr) Transaction()->CommitRetainingIfNeeded();
    EtiquetasDesdeDatos(*this, ComprobarEtiqueta);
}

void TZorIBQuery::SelectSQLChanged() {
    FbQuery::SelectSQLChanged();
    // A name that came from the dictionary belonged to the old statement; one given through
    // SetTableName stays.
    if (!tableNameSet_) tableName_.clear();
    dicRead_ = false;
}

}  // namespace zor
