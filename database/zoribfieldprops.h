#pragma once
// The persistent properties of the dictionary-driven fields, grouped by the
// classes that publish them. The dictionary application sets a property only
// on a field that publishes it: it asks for the group with dynamic_cast and
// skips a field that lacks it.
//
//   group               string memo integer float date-time
//   TZorFieldHelp         x     x     x      x      x
//   TZorFieldDelayPost    x     x     x             x
//   TZorLookupProps       x     x     x      x
//   TZorDescLookupProps   x     x     x
//   TZorTextProps         x     x
// (EsContrasena is the string field's own; OnSeleccionOk is also the float
// field's.)
//
// Most of these are only stored: the form framework and the data source act
// on them. What the fields do themselves is in the setters below.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/stringlist.h"
#include "platform/data/field.h"
#include "platform/data/filtertraits.h"

namespace zor {

class DataSet;
struct FbQueryParam;
class FbTransaction;
class TZorDataSource;
class TZorOjear;

using FieldNotifyEvent = std::function<void(Field&)>;
// A search by the form framework: the text to find, and whether it was.
using MetodoBusquedaEvent = std::function<void(const std::string& aBuscar, bool& encontrado)>;
// Hands the caller a lookup query's parameter that the field cannot fill.
using OjearParamEvent = std::function<void(FbQueryParam&)>;

// Implemented by the dictionary-driven datasets: the table their dictionary
// was read for, which the text fields' description statement looks up.
class TZorTableNamed {
public:
    virtual ~TZorTableNamed() = default;
    virtual std::string GetTableName() const = 0;
};

class TZorFieldHelp {
public:
    virtual ~TZorFieldHelp() = default;
    std::string Ayuda;
};

class TZorFieldDelayPost {
public:
    virtual ~TZorFieldDelayPost() = default;
    bool DelayPost = false;
};

// Choosing the value from a table, a query or a fixed list of options
// ("Ojear").
class TZorLookupProps {
public:
    TZorLookupProps();
    virtual ~TZorLookupProps();
    TZorLookupProps(const TZorLookupProps&) = delete;
    TZorLookupProps& operator=(const TZorLookupProps&) = delete;

    // "A:"/"P:" + procedure texts are evaluated by the dictionary
    // application; a plain text is the value itself.
    std::string ValorPorDefecto;
    std::int32_t Salto = 0;
    FieldNotifyEvent OnSeleccion;
    // The field's free mark as OnSeleccion reads it: -1 when the lookup
    // was asked for with its filter ("Ojear y filtrar").
    int Tag = 0;

    const std::string& OjearTabla() const { return ojearTabla_; }
    // A different table also drops the description query.
    virtual void SetOjearTabla(const std::string& value);
    bool OjearAjuste = false;
    bool OjearEditable = false;
    std::string OjearTitulo;
    // The query, or the fixed options as name=description lines.
    const StringList& OjearSQL() const { return ojearSQL_; }
    void SetOjearSQL(const StringList& lines);
    void SetOjearSQLText(std::string_view text);
    StringList OjearUpdate;
    StringList OjearInsert;
    std::string OjearExcluir;
    std::string OjearDatos;
    std::string OjearCampo;

    // The field's lookup query and table (zorojear.h), made on first need.
    TZorOjear& Ojear();

protected:
    // Called after OjearSQL changed.
    virtual void OjearSQLChange() {}
    // Copies every property above, OjearTabla through its setter.
    void AssignBaseLookupProps(const TZorLookupProps& source);

private:
    std::string ojearTabla_;
    StringList ojearSQL_;
    std::unique_ptr<TZorOjear> ojear_;
};

// The description shown beside the value: a column of the lookup table
// (OjearDescCampo) fetched by a statement built from the lookup settings.
class TZorDescLookupProps : public TZorLookupProps {
public:
    void SetOjearTabla(const std::string& value) override;
    // Prepares the data the user chooses the field's value from and binds it
    // to the field's own data source (zorojear.h, PrepararOjear). The form
    // framework passes tableOnly false.
    bool PrepararOjear(DataSet*& lookupDataSet, TZorDataSource*& lookupSource, bool tableOnly,
                       const OjearParamEvent& onParam);

    const std::string& OjearDescCampo() const { return ojearDescCampo_; }
    virtual void SetOjearDescCampo(const std::string& value);
    std::int32_t OjearDescAnchura = 0;

    // The description statement as last built; the fields' GetOjearDescSql
    // builds it when needed.
    const StringList& OjearDescSqlLines() const { return ojearDescSql_; }
    virtual void SetOjearDescSql(const StringList& lines);
    // Whether the description is shown: only with a description column.
    bool VerDescripcion() const { return verDescripcion_; }
    virtual void SetVerDescripcion(bool value);

protected:
    // Change handler of the description statement's lines.
    virtual void OjearDescSqlChange();
    // The lookup query changed: its description statement no longer holds.
    void OjearSQLChange() override;
    // Empties the description statement (firing its change handler).
    void ClearOjearDescSql();
    // Copies the lookup and description properties of another field; the
    // copy's description statement is left empty.
    void AssignLookupProps(const TZorDescLookupProps& source);
    // The description statement for the field on tableName: rebuilt when
    // it is not shown or was built for another table, and only with a
    // transaction (CrearOjearDescSql; its server errors pass on).
    const StringList& BuildOjearDescSql(FbTransaction* transaction, const std::string& tableName,
                                        const std::string& fieldName);

    // The table the description statement was built for.
    std::string descTable_;

private:
    std::string ojearDescCampo_;
    StringList ojearDescSql_;
    bool verDescripcion_ = false;
};

// Code and yes/no normalisation, the tax-id check, and the settings the form
// framework reads from text fields.
class TZorTextProps : public CodeMarkedField {
public:
    bool Codigo() const override { return codigo_; }
    void SetCodigo(bool value) { codigo_ = value; }
    bool SiNo = false;
    bool EsCif = false;
    bool CorregirCif = false;
    bool ForzarPostAlInsertar = false;
    bool ForzarPostAlModificar = false;
    std::string OjearMultiSelDelim;
    std::string OjearMultiMultiSelDelim;
    FieldNotifyEvent OnSeleccionOk;
    FieldNotifyEvent OnFicha;
    int HelpContext = 0;
    MetodoBusquedaEvent MetodoBusqueda;

protected:
    void AssignTextProps(const TZorTextProps& source) { *this = source; }

private:
    bool codigo_ = false;
};

// The platform part of a field's definition, common to every class:
// alignment, constraints, default expression, label, width, kind, name,
// lookup settings, origin, provider flags, read-only, required, visible and
// size.
void AssignFieldDefinition(Field& target, const Field& source);

}  // namespace zor
