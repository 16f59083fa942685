/*
 * Keeps a field's lookup settings and the description statement derived from them in step.
 * Changing the lookup table, its query or the description column empties the statement, and the
 * change handler then switches verDescripcion_ off. BuildOjearDescSql takes that flag, together
 * with descTable_, as the sign of whether the statement can be reused. Setters call one another
 * through virtual methods, so the order of assignments matters when settings are copied.
 */
#include "database/zoribfieldprops.h"

#include "database/zoribtable.h"
#include "database/zorlookupsql.h"
#include "database/zorojear.h"

namespace zor {

// --- TZorLookupProps ---------------------------------------------------------

TZorLookupProps::TZorLookupProps() = default;
// Defined here because the header only declares TZorOjear, and destroying the unique_ptr needs the
// complete type.
TZorLookupProps::~TZorLookupProps() = default;

TZorOjear& TZorLookupProps::Ojear() {
    if (!ojear_) ojear_ = std::make_unique<TZorOjear>();
    return *ojear_;
}

void TZorLookupProps::SetOjearTabla(const std::string& value) {
    if (value == ojearTabla_) return;
    ojearTabla_ = value;
    // Read again for the new table at the lookup's next open.
    if (ojear_) ojear_->Table().OlvidarDiccionario();
}

void TZorLookupProps::SetOjearSQL(const StringList& lines) {
    // Unlike the table's setter, this one does not compare first: assigning the same lines still
    // fires OjearSQLChange.
    ojearSQL_ = lines;
    OjearSQLChange();
}

void TZorLookupProps::SetOjearSQLText(std::string_view text) {
    ojearSQL_.SetText(text);
    OjearSQLChange();
}

void TZorLookupProps::AssignBaseLookupProps(const TZorLookupProps& source) {
    ValorPorDefecto = source.ValorPorDefecto;
    Salto = source.Salto;
    OnSeleccion = source.OnSeleccion;
    SetOjearTabla(source.OjearTabla());
    OjearAjuste = source.OjearAjuste;
    OjearEditable = source.OjearEditable;
    OjearTitulo = source.OjearTitulo;
    SetOjearSQL(source.OjearSQL());
    OjearUpdate = source.OjearUpdate;
    OjearInsert = source.OjearInsert;
    OjearExcluir = source.OjearExcluir;
    OjearDatos = source.OjearDatos;
    OjearCampo = source.OjearCampo;
}

// --- TZorDescLookupProps -----------------------------------------------------

bool TZorDescLookupProps::PrepararOjear(DataSet*& lookupDataSet, TZorDataSource*& lookupSource,
                                        bool tableOnly, const OjearParamEvent& onParam) {
    // This class does not derive from Field, so the cast goes across to the Field part of the
    // complete object and gives null if there is none. The zor:: below is needed because this
    // method hides the free function of the same name.
    auto* field = dynamic_cast<Field*>(this);
    return field != nullptr &&
           zor::PrepararOjear(*field, *this, lookupDataSet, lookupSource, tableOnly, onParam);
}

void TZorDescLookupProps::SetOjearTabla(const std::string& value) {
    // Repeats the base's test, because the base returns silently for an equal value and the
    // statement would then be cleared for nothing.
    if (value == OjearTabla()) return;
    TZorLookupProps::SetOjearTabla(value);
    ClearOjearDescSql();
    SetVerDescripcion(false);
}

void TZorDescLookupProps::SetOjearDescCampo(const std::string& value) {
    if (value == ojearDescCampo_) return;
    ojearDescCampo_ = value;
    ClearOjearDescSql();
    if (!value.empty()) SetVerDescripcion(false);
}

void TZorDescLookupProps::SetOjearDescSql(const StringList& lines) {
    if (lines.Lines() == ojearDescSql_.Lines()) return;
    ojearDescSql_ = lines;
    OjearDescSqlChange();
}

void TZorDescLookupProps::SetVerDescripcion(bool value) {
    if (value == verDescripcion_) return;
    // Switching on is ignored while there is no description column; switching off is always
    // accepted.
    if (!value || !ojearDescCampo_.empty()) verDescripcion_ = value;
}

void TZorDescLookupProps::OjearDescSqlChange() {
    SetVerDescripcion(!ojearDescSql_.Text().empty());
}

void TZorDescLookupProps::OjearSQLChange() {
    ClearOjearDescSql();
    SetVerDescripcion(false);
}

void TZorDescLookupProps::ClearOjearDescSql() {
    ojearDescSql_.Clear();
    OjearDescSqlChange();
}

void TZorDescLookupProps::AssignLookupProps(const TZorDescLookupProps& source) {
    // Goes first, since setting the table and the query clears the description statement. The
    // final clearing also switches verDescripcion_ off, so the copy builds its own statement on
    // the next BuildOjearDescSql.
    AssignBaseLookupProps(source);
    SetOjearDescCampo(source.OjearDescCampo());
    OjearDescAnchura = source.OjearDescAnchura;
    SetOjearDescSql(source.OjearDescSqlLines());
    SetVerDescripcion(source.VerDescripcion());
    ClearOjearDescSql();
}

const StringList& TZorDescLookupProps::BuildOjearDescSql(FbTransaction* transaction,
                                                         const std::string& tableName,
                                                         const std::string& fieldName) {
    if (verDescripcion_ && tableName == descTable_) return ojearDescSql_;
    descTable_ = tableName;
    ClearOjearDescSql();
    // Returns before showAtEnd exists, so the flag stays off and a later call with a transaction
    // tries again.
    if (transaction == nullptr) return ojearDescSql_;
    // Sets the flag on leaving, also when CrearOjearDescSql throws. An empty result needs it too:
    // SetOjearDescSql sees no change then and would leave the flag off.
    struct ShowAtEnd {
        TZorDescLookupProps& props;
        ~ShowAtEnd() { props.SetVerDescripcion(true); }
    } showAtEnd{*this};
    std::string sql;
    CrearOjearDescSql(*transaction, tableName, fieldName, OjearTabla(), OjearSQL().Text(),
                      ojearDescCampo_, sql);
    StringList lines;
    lines.SetText(sql);
    SetOjearDescSql(lines);
    return ojearDescSql_;
}

// --- definition ----------------------------------------------------------------

void AssignFieldDefinition(Field& target, const Field& source) {
    // Copies the definition only, not the field's value; label, display width and name go through
    // their setters.
    target.FieldAlignment = source.FieldAlignment;
    target.ConstraintErrorMessage = source.ConstraintErrorMessage;
    target.CustomConstraint = source.CustomConstraint;
    target.DefaultExpression = source.DefaultExpression;
    target.SetDisplayLabel(source.DisplayLabel());
    target.SetDisplayWidth(source.DisplayWidth());
    target.Kind = source.Kind;
    target.SetFieldName(source.FieldName());
    target.ImportedConstraint = source.ImportedConstraint;
    target.LookupDataSet = source.LookupDataSet;
    target.KeyFields = source.KeyFields;
    target.LookupKeyFields = source.LookupKeyFields;
    target.LookupResultField = source.LookupResultField;
    target.LookupCache = source.LookupCache;
    target.Origin = source.Origin;
    target.Flags = source.Flags;
    target.ReadOnly = source.ReadOnly;
    target.Required = source.Required;
    target.Visible = source.Visible;
    target.Size = source.Size;
}

}  // namespace zor
