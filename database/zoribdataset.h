#pragma once
// TZorIBDataSet: the editable dataset behind every data-entry form. Each
// open reads (when needed) and applies the data dictionary of its table;
// scrolling keeps conditional field protection current; inserting numbers
// keys and lines from a generator, a procedure or in memory; posting runs
// the record initialisation first and commits retaining after.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/zorcontador.h"
#include "database/zordbdic.h"
#include "database/zordicapply.h"
#include "database/zordiccatalogue.h"
#include "database/zordicproperties.h"
#include "database/zoribfieldprops.h"
#include "database/zoribsettings.h"
#include "database/zorleedicint.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

class TZorIBDataSet : public FbDataSet,
                      public TZorIBSettings,
                      public DicPublished,
                      public DicDataSet,
                      public DicOwnedDataSet,
                      public TZorTableNamed {
public:
    TZorIBDataSet();
    ~TZorIBDataSet() override;

    // Copies the statements, events and settings of another Firebird dataset
    // (and of another TZorIBDataSet its own); database and transaction stay.
    void Assign(const FbDataSet& source);

    const std::string& CondicionCampo() const { return condicionCampo_; }
    virtual void SetCondicionCampo(const std::string& value);
    std::string GetTableName() const override { return tableName_; }
    virtual void SetTableName(const std::string& value);
    const std::string& CampoIncValor() const { return campoIncValor_; }
    bool IncGenerador = false;
    TZorIBDataSet* DataSetCabecera = nullptr;
    // Lines "FIELD=expression": the server defaults a new record takes for
    // fields its insert statement writes, so that writing the column does
    // not lose its default (evaluated by the server when the record is
    // made; dictionary defaults come after them).
    StringList ServerDefaults;

    // The dictionary's default filter of a field; empty without one.
    virtual std::string GetFiltroPorDefecto(const std::string& fieldName) const;
    TDicInterno* Dic() const { return dynamic_cast<TDicInterno*>(DicInterno()); }

    void SetActive(bool value) override;
    void Post() override;
    FieldClass GetFieldClass(FieldType type) const override;

    // DicPublished
    bool HasDicProperty(std::string_view name) const override;
    Variant GetDicProperty(std::string_view name) const override;
    bool SetDicProperty(std::string_view name, const Variant& value) override;
    // DicDataSet
    TRels* Relations() override { return &rels_; }
    void ClearProtectedFields() override { protected_.clear(); }
    void AddProtectedField(const std::string& condition, const std::string& fieldName) override {
        protected_.emplace_back(condition, fieldName);
    }
    // DicOwnedDataSet
    std::string OwnerDesignName() const override { return OwnerName; }
    std::string OwnTitle() const override { return Titulo; }
    DescribedCatalogue* KeptCatalogue() override { return &described_; }

    // The generator or procedure name found ("-": not searched yet).
    const std::string& GeneratorName() const { return generator_; }

protected:
    // The dictionary's catalogue rows serve the client layer too: the open
    // reads each table's catalogue once.
    std::map<std::string, RelationFacts> ReadRelationFacts(
        const std::vector<std::string>& relations) override {
        return described_.Read(*Transaction(), relations);
    }
    void InternalOpen() override;
    void InternalClose() override;
    void DoAfterOpen() override;
    void DoAfterScroll() override;
    void DoAfterRefresh() override;
    void DoAfterDelete() override;
    void DoAfterInsert() override;
    void DoAfterCancel() override;
    void DoAfterClose() override;
    void DoAfterPost() override;
    void DoBeforeInsert() override;
    void DoOnNewRecord() override;

private:
    void Protect(bool all);
    void ApplyServerDefaults();

    bool dicRead_ = false;
    std::string condicionCampo_;
    std::string tableName_;
    std::string campoIncValor_;
    std::string generator_ = "-";
    TRels rels_;
    std::vector<std::pair<std::string, std::string>> protected_;  // condition, field
    DescribedCatalogue described_;
};

// Labels from the data, once: with a dictionary, comprobarEtiqueta set and a
// record, the flag is cleared and every field whose entry names a label
// column of the dataset takes that column's text (when not empty) as label.
void EtiquetasDesdeDatos(FbDataSet& dataSet, bool& comprobarEtiqueta);

}  // namespace zor
