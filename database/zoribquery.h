#pragma once
// TZorIBQuery: the read-mostly query with the dictionary of its table. It
// reads the dictionary before its first open (and again after its statement
// changes), applies it at every open, creates the dictionary-driven field
// classes and, by default, commits retaining right after opening, so that a
// query that only reads leaves no work pending. Lookup fields use one for
// their choices; forms for read-only lists.

#include <string>

#include "database/zordbdic.h"
#include "database/zordicapply.h"
#include "database/zordicproperties.h"
#include "database/zoribfieldprops.h"
#include "database/zorleedicint.h"
#include "platform/firebird/fbquery.h"

namespace zor {

class TZorIBQuery : public FbQuery,
                    public DicPublished,
                    public DicDataSet,
                    public DicOwnedDataSet,
                    public TZorTableNamed {
public:
    TZorIBQuery() = default;
    ~TZorIBQuery() override;

    // Copies the statement, parameters and settings of another query (and of
    // another TZorIBQuery its own); database and transaction stay.
    void Assign(const FbQuery& source);

    const std::string& CondicionCampo() const { return condicionCampo_; }
    // Also runs the after-open step again on an open query.
    void SetCondicionCampo(const std::string& value);
    std::string GetTableName() const override { return tableName_; }
    // A name set here survives later changes of the statement.
    void SetTableName(const std::string& value);
    std::string Titulo;
    bool CommitAlAbrir = true;
    bool ComprobarEtiqueta = false;

    // The dictionary's default filter of a field; empty without one.
    std::string GetFiltroPorDefecto(const std::string& fieldName) const;
    TDicInterno* Dic() const { return dynamic_cast<TDicInterno*>(DicInterno()); }
    // Whether the dictionary was read for the current statement.
    bool DicLeido() const { return dicRead_; }

    FieldClass GetFieldClass(FieldType type) const override;
    const char* ClassName() const override { return "TZorIBQuery"; }

    // DicPublished
    bool HasDicProperty(std::string_view name) const override;
    Variant GetDicProperty(std::string_view name) const override;
    bool SetDicProperty(std::string_view name, const Variant& value) override;
    // DicDataSet: a query keeps no protected fields.
    TRels* Relations() override { return &rels_; }
    void ClearProtectedFields() override {}
    void AddProtectedField(const std::string&, const std::string&) override {}
    // DicOwnedDataSet
    std::string OwnerDesignName() const override { return OwnerName; }
    std::string OwnTitle() const override { return Titulo; }
    // The design name of the form that owns the query.
    std::string OwnerName;

protected:
    void InternalOpen() override;
    void DoAfterOpen() override;
    void SelectSQLChanged() override;

private:
    bool dicRead_ = false;
    bool tableNameSet_ = false;
    std::string condicionCampo_;
    std::string tableName_;
    TRels rels_;
};

}  // namespace zor
