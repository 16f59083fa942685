/*
 * Brings the database's rows for a form in line with the live widgets: it writes rows that differ
 * and deletes fixed rows whose component has gone. ProtocolizarFormulario drives the run: first
 * the version check in the registry, then the form's own row, then RegistrarComponentes for the
 * open command and for each root component, which calls itself for the items below. The codes
 * those calls return build the list that DeleteFixedRowsNotIn spares. Reads use the session's
 * default read-only query and writes its default read-write one, so each helper sets its SQL and
 * parameters afresh and closes what it has read.
 */
#include "framework/commands/protocolizarformulario.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include "database/zordb.h"
#include "database/zorprocedures.h"
#include "database/zorregistry.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "framework/base/componentnames.h"
#include "framework/commands/aplicarmenus.h"
#include "framework/commands/menucomponents.h"
#include "framework/commands/zorappmenus.h"
#include "platform/core/utf8.h"
#include "platform/widgets/formfactory.h"

namespace zor {

namespace {

constexpr const char* kValorVersion = "VersionComponentes";
constexpr const char* kFormAbrir = "SYS_FORMABRIR";
constexpr const char* kNombreAbrir = "ABRIR";
// Z_FORM.NOMBRE_CLASE holds no more; a longer name is stored as NULL.
constexpr size_t kClassNameLength = 60;

constexpr const char* kSelectForm =
    "select * from Z_FORM where COD_APLICACION = :COD_APLICACION and CODIGO = :CODIGO";
// With no MATCHING clause Firebird looks for the existing row by primary key, so one statement
// serves both a new form and a changed one.
constexpr const char* kWriteForm =
    "update or insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, COD_FORM_TIPO, ES_FIJO, "
    "NOMBRE_CLASE ) "
    "values ( :COD_APLICACION, :CODIGO, :NOMBRE, :COD_FORM_TIPO, 'S', :NOMBRE_CLASE)";
// The conditions are plain equalities, so a parameter that SetText clears to NULL matches no row:
// a component with neither name nor label is not found here.
constexpr const char* kSelectComponentByLabel =
    "select * from Z_FORM_COMPONENT where COD_APLICACION = :COD_APLICACION and COD_FORM = "
    ":COD_FORM and "
    "ETIQUETA = :ETIQUETA and PERTENECE_A = :PERTENECE_A and COD_FORM_COMP_TIPO = "
    ":COD_FORM_COMP_TIPO";
constexpr const char* kSelectComponentByCode =
    "select * from Z_FORM_COMPONENT where COD_APLICACION = :COD_APLICACION and COD_FORM = "
    ":COD_FORM and "
    "CODIGO = :CODIGO";
// The kind's parameter is spelled COD_FORM_COD_TIPO here, unlike the column and the select by
// label; RegistrarComponentes has to set it under this same spelling.
constexpr const char* kWriteComponent =
    "update or insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, "
    "PERTENECE_A, "
    "COD_FORM_COMP_TIPO, ES_FIJO, ETIQUETA ) values ( :COD_APLICACION, :COD_FORM, :CODIGO, "
    ":NOMBRE, "
    ":PERTENECE_A, :COD_FORM_COD_TIPO, 'S', :ETIQUETA)";
// Roots need their own statement because PERTENECE_A = NULL is not true for any row. The text
// stops inside the list: DeleteFixedRowsNotIn appends the codes and the closing parenthesis. Rows
// whose ES_FIJO is not 'S' are left alone.
constexpr const char* kDeleteRoots =
    "delete from Z_FORM_COMPONENT where COD_APLICACION = :COD_APLICACION and COD_FORM = :COD_FORM "
    "and "
    "PERTENECE_A is null and ES_FIJO = 'S' and CODIGO not in (";
constexpr const char* kDeleteChildren =
    "delete from Z_FORM_COMPONENT where COD_APLICACION = :COD_APLICACION and COD_FORM = :COD_FORM "
    "and "
    "PERTENECE_A = :PERTENECE_A and ES_FIJO = 'S' and CODIGO not in (";

// Every statement of a registration is traced, so that a run that finds
// its version registered can be seen to read nothing but the registry.
void Run(FbStatement& query) {
    ZTRACE(tlAll, "ProtocolizarFormulario: " + query.SQL());
    query.ExecQuery();
}

// Empty text goes to the database as NULL. In an insert that leaves the column without a value; in
// a condition with "=" it makes the comparison fail for every row.
void SetText(FbStatement& query, std::string_view name, const std::string& value) {
    if (value.empty())
        query.ParamByName(name).Clear();
    else
        query.ParamByName(name).SetAsString(value);
}

std::string Column(FbStatement& query, std::string_view name) {
    return query.FieldByName(name).AsString();
}

// A code as an SQL literal of a "not in" list: a quote inside is doubled,
// so that a code read back from the table cannot end the literal.
std::string Literal(const std::string& code) {
    std::string literal = "'";
    for (char c : code) {
        // The code A'B comes out as 'A''B', and an empty code as a pair of quotes, so a list entry
        // is never blank.
        if (c == '\'') literal += '\'';
        literal += c;
    }
    return literal + "'";
}

void AddToList(std::string& list, const std::string& code) {
    if (!list.empty()) list += ',';
    list += Literal(code);
}

}  // namespace

// FormLote and FormLote_2 both give FormLote; a null form gives an empty name.
std::string NombreFormRegistrado(const QWidget* form) {
    return form == nullptr ? std::string() : RemoveNumSuffix(form->objectName().toStdString(), "_");
}

TZorRegistroForms::TZorRegistroForms(TZorDB& sesion, std::string codAplicacion,
                                     std::string appVersion, const QWidget* mainForm)
    : sesion_(sesion),
      codAplicacion_(std::move(codAplicacion)),
      appVersion_(std::move(appVersion)),
      mainForm_(mainForm) {}

// Returns a condition for Z_FORM_TIPO, not a code; KindCode turns it into one. The first match
// decides, so the order of the tests matters.
std::string TZorRegistroForms::FormKind(const QWidget* form) const {
    const widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // Compared by pointer and tested first, so the main window gets the main kind even when its
    // class descends from one of the bases below.
    if (form == mainForm_) return "ES_PRINCIPAL = 'S'";
    if (factory.InheritsFrom(form, "TFormConsulta")) return "ES_INFORME = 'S'";
    if (factory.InheritsFrom(form, "TFormCabLinDet")) return "ES_CABLINDET = 'S'";
    if (factory.InheritsFrom(form, "TDlgBase")) return "CODIGO = 'DIALOGO'";
    return "CODIGO = 'FORMULARIO'";
}

// Both arguments are joined into the SQL as they stand, so callers pass fixed texts from this
// file. The code of the first row is taken; with no row the result is empty, which SetText later
// stores as NULL.
std::string TZorRegistroForms::KindCode(const std::string& table, const std::string& condition) {
    TZorQuery& query = *sesion_.DefaultROQuery();
    query.SetSQL("select CODIGO from " + table + " where " + condition);
    Run(query);
    const std::string code = query.Eof() ? std::string() : Column(query, "CODIGO");
    query.Close();
    return code;
}

void TZorRegistroForms::ProtocolizarFormulario(QWidget* form) noexcept {
    if (form == nullptr) return;
    // Worked out ahead of the try block because the handlers below name the form in their traces.
    const std::string formName = NombreFormRegistrado(form);
    try {
        // CODIGO is upper-cased while NOMBRE and the registry key keep the case: FormLote_2 is
        // registered with code FORMLOTE and name FormLote.
        const std::string formCode = Utf8UpperCase(formName);
        // The form factory's class name is preferred; a form it has no name for falls back to the
        // name in its Qt meta-object.
        const std::string className = widgets::FormFactory::ClassNameOf(form).empty()
                                          ? std::string(form->metaObject()->className())
                                          : widgets::FormFactory::ClassNameOf(form);
        const std::string key = codAplicacion_ + "\\Formularios\\" + formName;

        FbTransaction& transaction = *sesion_.RWTransaction();
        Variant stored;
        ZTRACE(tlAll, "ProtocolizarFormulario: RegGetValor(" + key + ")");
        RegGetValor(0, key, kValorVersion, stored, transaction);
        // A value that is missing or null counts as empty text, so it differs from any version
        // that has text and the registration goes ahead.
        if ((stored.IsEmpty() || stored.IsNull() ? std::string() : stored.AsString()) ==
            appVersion_)
            return;

        // Looked up before the form is read, because KindCode sets and closes the default
        // read-only query itself.
        const std::string kind = KindCode("Z_FORM_TIPO", FormKind(form));
        const std::string storedClass =
            className.size() > kClassNameLength ? std::string() : className;

        TZorQuery& read = *sesion_.DefaultROQuery();
        read.SetSQL(kSelectForm);
        SetText(read, "COD_APLICACION", codAplicacion_);
        SetText(read, "CODIGO", formCode);
        Run(read);
        // Eof is tested first: without a row there are no columns to compare. An unchanged form
        // causes no write to Z_FORM.
        const bool write = read.Eof() || Column(read, "NOMBRE") != formName ||
                           Column(read, "COD_FORM_TIPO") != kind ||
                           Column(read, "NOMBRE_CLASE") != className ||
                           Column(read, "ES_FIJO") != "S";
        read.Close();
        if (write) {
            TZorQuery& query = *sesion_.DefaultRWQuery();
            query.SetSQL(kWriteForm);
            SetText(query, "COD_APLICACION", codAplicacion_);
            SetText(query, "CODIGO", formCode);
            SetText(query, "NOMBRE", formName);
            SetText(query, "COD_FORM_TIPO", kind);
            SetText(query, "NOMBRE_CLASE", storedClass);
            Run(query);
        }

        std::string codes;
        // Registers one root with an empty parent and notes its code. Roots that return no code,
        // such as dynamic menu items, stay out of the list.
        auto registerRoot = [&](QObject* component) {
            const std::string code = RegistrarComponentes(formCode, std::string(), component);
            if (!code.empty()) AddToList(codes, code);
        };
        // Null stands for the form's open command. It has a fixed code, so the list holds at least
        // that entry even for a form without components.
        registerRoot(nullptr);
        for (QObject* component : FormComponents(form)) {
            // Items further down are skipped here, since RegistrarComponentes reaches them through
            // their parent and needs the parent's code for PERTENECE_A.
            if (EsComponenteRaiz(component)) registerRoot(component);
        }
        if (!codes.empty()) DeleteFixedRowsNotIn(formCode, nullptr, codes);

        Variant results;
        // Called once the component rows have been written and the stale ones deleted, so the
        // procedure works on the finished set.
        ExecProcedure(transaction, "Z_FORM_COMP_ARREGLAR",
                      VarArrayOf({Variant(codAplicacion_), Variant(formCode)}), false, results);
        // The version goes in after all other steps: once it is stored, the check at the top ends
        // later runs of the same version early.
        RegSetValor(0, key, kValorVersion, Variant(appVersion_), transaction);
        if (transaction.Active()) transaction.Commit();
    } catch (const Exception& error) {
        Trace(tlError, "Exception en ProtocolizarFormulario(" + formName + "): " + error.Message());
    } catch (const std::exception& error) {
        Trace(tlError, "Exception en ProtocolizarFormulario(" + formName + "): " + error.what());
    } catch (...) {
        // An exception that leaves a noexcept function ends the program, so this handler takes
        // whatever the two typed ones do not.
        Trace(tlError,
              "Exception en ProtocolizarFormulario(" + formName + "): excepción desconocida");
    }
}

// Works in three steps: it derives name, label and kind from the component's class, compares them
// with the stored row and writes it if needed, then recurses into the items with its own code as
// their parent.
std::string TZorRegistroForms::RegistrarComponentes(const std::string& codForm,
                                                    const std::string& perteneceA,
                                                    QObject* component) {
    std::string name;
    std::string label;
    std::string condition;
    // The null test comes first so that ClaseDeComponente is not asked about a null component. The
    // casts in the cases rely on the class it reports.
    switch (component == nullptr ? ClaseComponente::Ninguna : ClaseDeComponente(component)) {
        case ClaseComponente::MainMenu:
            name = component->objectName().toStdString();
            condition = "ES_MAIN_MENU = 'S'";
            break;
        case ClaseComponente::PopupMenu:
            name = component->objectName().toStdString();
            condition = "ES_POPUP_MENU = 'S'";
            break;
        case ClaseComponente::MenuItem: {
            auto* item = static_cast<QAction*>(component);
            name = NombreDeItem(item);
            label = item->text().toStdString();
            // An entry that is not fixed came from the menu tables, not from the form. Registering
            // it would turn it into a fixed row, so it is left out along with the items below it.
            if (const TZorFormMenuItem* entry = EntradaDeItem(item);
                entry != nullptr && !entry->EsFijo) {
                ZTRACE(tlTrace,
                       "No protocolizamos el menú " + name + "(" + label + ") porque es dinámico.");
                return {};
            }
            condition = "ES_MENU_ITEM = 'S'";
            break;
        }
        case ClaseComponente::Boton:
            name = component->objectName().toStdString();
            label = static_cast<QAbstractButton*>(component)->text().toStdString();
            condition = "ES_BOTON = 'S'";
            break;
        case ClaseComponente::Ninguna:
            // A component of no known class keeps name, label and kind empty; it then matches no
            // row and is not written.
            if (component == nullptr) name = kFormAbrir;
            break;
    }
    // Settled before the component is read, as KindCode uses the default read-only query too.
    const std::string kind =
        condition.empty() ? std::string() : KindCode("Z_FORM_COMPONENT_TIPO", condition);

    name = std::string(Trim(name));
    std::string code = Utf8UpperCase(name);
    // Done after the code is derived, so the open command has code SYS_FORMABRIR but name ABRIR.
    if (name == kFormAbrir) name = kNombreAbrir;

    TZorQuery& read = *sesion_.DefaultROQuery();
    // A component without a name is recognised by label, parent and kind together, so it can match
    // a row that already has a code.
    if (code.empty()) {
        read.SetSQL(kSelectComponentByLabel);
        SetText(read, "ETIQUETA", label);
        SetText(read, "PERTENECE_A", perteneceA);
        SetText(read, "COD_FORM_COMP_TIPO", kind);
    } else {
        read.SetSQL(kSelectComponentByCode);
        SetText(read, "CODIGO", code);
    }
    SetText(read, "COD_APLICACION", codAplicacion_);
    SetText(read, "COD_FORM", codForm);
    Run(read);
    bool write = read.Eof();
    if (!write) {
        write = Column(read, "NOMBRE") != name || Column(read, "PERTENECE_A") != perteneceA ||
                Column(read, "COD_FORM_COMP_TIPO") != kind || Column(read, "ETIQUETA") != label ||
                Column(read, "ES_FIJO") != "S";
        // For a component found by its label, the row supplies the code that the component lacks;
        // its children then hang from that code.
        code = Column(read, "CODIGO");
        name = Column(read, "NOMBRE");
    }
    read.Close();

    // Without a code there is nothing to store the row under, so a nameless component with no
    // matching row is left unregistered.
    if (!code.empty() && write) {
        TZorQuery& query = *sesion_.DefaultRWQuery();
        query.SetSQL(kWriteComponent);
        SetText(query, "COD_APLICACION", codAplicacion_);
        SetText(query, "COD_FORM", codForm);
        SetText(query, "CODIGO", code);
        SetText(query, "NOMBRE", name);
        SetText(query, "PERTENECE_A", perteneceA);
        SetText(query, "COD_FORM_COD_TIPO", kind);
        SetText(query, "ETIQUETA", label);
        Run(query);
    }

    if (component != nullptr) {
        std::string codes;
        bool any = false;
        for (QAction* item : ItemsDe(component)) {
            const std::string child = RegistrarComponentes(codForm, code, item);
            // Empty codes take their place in the list too.
            if (any) codes += ',';
            // With items MNUALTA, a dynamic one and MNUBAJA the list reads 'MNUALTA','','MNUBAJA'.
            codes += Literal(child);
            any = true;
        }
        // A component without items skips the delete, because "not in ()" with nothing between the
        // parentheses is not valid SQL.
        if (any) DeleteFixedRowsNotIn(codForm, &code, codes);
    }
    return code;
}

// A null perteneceA means the root rows, a pointer the children of that code. codes must be a
// non-empty list already quoted by Literal, since it is appended unchanged.
void TZorRegistroForms::DeleteFixedRowsNotIn(const std::string& codForm,
                                             const std::string* perteneceA,
                                             const std::string& codes) {
    TZorQuery& query = *sesion_.DefaultRWQuery();
    query.SetSQL(std::string(perteneceA ? kDeleteChildren : kDeleteRoots) + codes + ")");
    SetText(query, "COD_APLICACION", codAplicacion_);
    SetText(query, "COD_FORM", codForm);
    // The statement for roots has no such parameter, so it is set just for children.
    if (perteneceA) SetText(query, "PERTENECE_A", *perteneceA);
    Run(query);
}

}  // namespace zor
