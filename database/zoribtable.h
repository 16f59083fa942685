#pragma once
// TZorIBTable: the table dataset with the dictionary behaviour of
// TZorIBDataSet (dictionary read and applied at open, commit retaining after
// changes, counters and line numbers on insert, new-record initialisation,
// labels from the data), plus excluded columns: fixed values of some columns
// forced into the WHERE, hidden, read-only and given as defaults; and a
// descending order for chosen index fields. Lookup fields restrict one to
// the other columns of a composite key; filter panels use it too.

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
#include "platform/firebird/fbtable.h"

namespace zor {

class TZorIBTable : public FbTable,
                    public TZorIBSettings,
                    public DicPublished,
                    public DicDataSet,
                    public DicOwnedDataSet,
                    public TZorTableNamed {
public:
    TZorIBTable() = default;
    ~TZorIBTable() override;

    // Copies the table, events and settings of another table (and of another
    // TZorIBTable its own); database and transaction stay.
    void Assign(const FbTable& source);

    const std::string& CondicionCampo() const { return condicionCampo_; }
    virtual void SetCondicionCampo(const std::string& value);
    const std::string& CampoIncValor() const { return campoIncValor_; }

    // ";"-separated names of the excluded columns and their values, in the
    // same order. A change takes effect at the next open.
    const std::string& ExcluirCampos() const { return excluirCampos_; }
    void SetExcluirCampos(const std::string& value);
    const std::string& ExcluirValores() const { return excluirValores_; }
    void SetExcluirValores(const std::string& value);
    int GetNroExcluir() const;
    // Whether the column is one of ExcluirCampos (case-sensitive).
    virtual bool EsCampoExcluido(const std::string& fieldName) const;
    // The excluded value of the column; empty when it is not excluded.
    std::string GetValorExcluido(const std::string& fieldName) const;
    // ";"-separated index field names sorted descending; an open table
    // re-opens at once in the new order.
    const std::string& DescFieldNames() const { return descFieldNames_; }
    virtual void SetDescFieldNames(const std::string& value);

    // The dictionary's default filter of a field; empty without one.
    virtual std::string GetFiltroPorDefecto(const std::string& fieldName) const;
    TDicInterno* Dic() const { return dynamic_cast<TDicInterno*>(DicInterno()); }
    bool IncGenerador() const { return incGenerador_; }
    // The generator or procedure name found ("-": not searched yet).
    const std::string& GeneratorName() const { return generator_; }
    // Marks the dictionary as not read, so the next open reads it again.
    void OlvidarDiccionario() { dicRead_ = false; }
    bool DicLeido() const { return dicRead_; }

    std::string GetTableName() const override { return TableName(); }
    void SetActive(bool value) override;
    void Post() override;
    FieldClass GetFieldClass(FieldType type) const override;
    const char* ClassName() const override { return "TZorIBTable"; }

    // DicPublished
    bool HasDicProperty(std::string_view name) const override;
    Variant GetDicProperty(std::string_view name) const override;
    bool SetDicProperty(std::string_view name, const Variant& value) override;
    // DicDataSet: a table keeps no protected fields.
    TRels* Relations() override { return &rels_; }
    void ClearProtectedFields() override {}
    void AddProtectedField(const std::string&, const std::string&) override {}
    void DefaultInInsert(const std::string& fieldName, const std::string& value) override {
        insertDefaults_.emplace_back(fieldName, value);
    }
    // DicOwnedDataSet
    std::string OwnerDesignName() const override { return OwnerName; }
    std::string OwnTitle() const override { return Titulo; }
    DescribedCatalogue* KeptCatalogue() override { return &described_; }

protected:
    // The dictionary's catalogue rows serve the client layer too: the open
    // reads each table's catalogue once.
    std::map<std::string, RelationFacts> ReadRelationFacts(
        const std::vector<std::string>& relations) override {
        return described_.Read(*Transaction(), relations);
    }
    void StatementsGenerated() override;
    void InternalOpen() override;
    void DoAfterOpen() override;
    void DoAfterScroll() override;
    void DoAfterRefresh() override;
    void DoAfterDelete() override;
    void DoAfterInsert() override;
    void DoBeforeInsert() override;
    void DoOnNewRecord() override;

private:
    std::string ExclusionCondition() const;
    std::string DescendingOrder() const;
    // With conValores, also the columns the new record holds a value for.
    std::string QuickInsert(bool conValores = false);
    // The quick insert with the dictionary's defaults it takes.
    std::string InsertConDefectos(bool conValores);

    bool dicRead_ = false;
    bool incGenerador_ = false;
    std::string condicionCampo_;
    std::string campoIncValor_;
    std::string generator_ = "-";
    std::string excluirCampos_;
    std::string excluirValores_;
    std::string descFieldNames_;
    TRels rels_;
    DescribedCatalogue described_;
    // The dictionary's defaults the insert statement writes (field, value):
    // each new insert statement takes them again.
    std::vector<std::pair<std::string, std::string>> insertDefaults_;
};

// The SQL form of an excluded value, given as its field writes it: a text
// literal with its apostrophes doubled for a text column; a date or time as
// an ISO literal and a decimal number with "." when they read as such under
// the format settings; the number itself for a numeric column (an empty
// value stays empty, which the server refuses); anything else as a quoted
// literal, which the server converts or refuses.
std::string ValorExcluidoSQL(const std::string& value, FieldType type);

}  // namespace zor
