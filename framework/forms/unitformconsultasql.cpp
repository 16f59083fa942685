/*
 * Sorts the text typed in the query tool into one of two outcomes, opening a form on it or
 * executing it, and then carries that out. Accepting passes the memo's text to
 * ClasificarConsultaSQL, which asks the database through IMetadatosConsultaSQL where the text
 * alone does not decide. MetadatosForm answers with a query object that lives for a single step. A
 * filled parametros opens a form; otherwise sentencia is executed and committed once the user
 * agrees.
 */
#include "framework/forms/unitformconsultasql.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/zordb.h"
#include "database/zoribfbtable.h"
#include "foundation/zortext.h"
#include "framework/controls/zorbuttons.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/unitformconsulta.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

constexpr const char* kClase = "TFormConsultaSQL";
// The caption of a statement's rows, which have no title of their own.
constexpr const char* kTituloResultado = "Resultado de la consulta";

bool Empieza(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The statement as one value of the command text: between double quotes,
// each inner one doubled.
std::string Entrecomillado(const std::string& sql) {
    // SELECT "A" FROM T becomes "SELECT ""A"" FROM T", so that the inner quotes do not end the
    // value early.
    std::string quoted = "\"";
    for (char c : sql) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The form's database, through a query object on its transaction freed at
// the end (committing what it started).
class MetadatosForm : public IMetadatosConsultaSQL {
public:
    MetadatosForm(TDM& dm, FbTransaction& transaction) : dm_(dm) {
        FbTransaction* tr = &transaction;
        query_ = dm_.Sesion()->GetROQueryTr(tr);
    }
    ~MetadatosForm() override {
        // An exception that left a destructor would end the program, so freeing the query goes
        // through the guard.
        widgets::GuardedInDestructor("TFormConsultaSQL.BtnAceptarClick", [this] { dm_.Sesion()->FreeROQueryTr(query_); });
    }
    // A copy would hold the same query_ and free it a second time.
    MetadatosForm(const MetadatosForm&) = delete;
    MetadatosForm& operator=(const MetadatosForm&) = delete;

    int ParametrosSentencia(const std::string& sql) override {
        // Only prepares, so the parameters are counted without running the statement. When Prepare
        // raises, the exception goes to the caller and the destructor still frees the query.
        query_->SetSQL(sql);
        query_->Prepare();
        const int count = query_->ParamCount();
        query_->SetSQL("");
        return count;
    }
    Objeto Metadatos(const std::string& name) override {
        // This lookup goes through IBDBProd, not through query_. A kind other than table or
        // procedure keeps tipo at Ninguno, which the classification turns into an exception.
        const TIBFBTable metadatos(&dm_.IBDBProd(), name);
        Objeto objeto;
        if (metadatos.Kind() == kIBFBTable) {
            objeto.tipo = Tipo::Tabla;
        } else if (metadatos.Kind() == kIBFBProcedure) {
            objeto.tipo = Tipo::Procedimiento;
            objeto.conParametros = metadatos.GetParamCount() > 0;
            objeto.conCampos = metadatos.GetFieldCount() > 0;
            objeto.execProc = metadatos.GetExecProcSQL();
        }
        return objeto;
    }
    void Ejecutar(const std::string& sql) {
        query_->SetSQL(sql);
        query_->ExecQuery();
        query_->Close();
    }

private:
    TDM& dm_;
    FbStatement* query_ = nullptr;
};

}  // namespace

TConsultaSQL ClasificarConsultaSQL(const std::string& texto, IMetadatosConsultaSQL& metadatos) {
    std::string t(Trim(texto));
    // Only this upper-case copy has its line breaks and tabs made blanks: it serves to recognise
    // the prefixes and the first word, while t keeps the user's own text for the result. A SELECT
    // followed by a line break is thus still found as a word.
    std::string u = Utf8UpperCase(t);
    for (char& c : u)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    TConsultaSQL result;
    // g:clientes gives NOMBRE_TABLA=clientes for the query and report form; t:clientes adds
    // TIPO_FORM=REJILLA and opens the plain one. Neither asks the database about the table.
    if (Empieza(u, "G:")) {
        result.conParametros = true;
        result.parametros = "NOMBRE_TABLA=" + t.substr(2);
    } else if (Empieza(u, "T:")) {
        result.parametros = "NOMBRE_TABLA=" + t.substr(2) + ";TIPO_FORM=REJILLA";
    } else if (const std::size_t blank = u.find(' '); blank != std::string::npos) {
        const std::string word = u.substr(0, blank);
        if (word != "SELECT" && word != "EXECUTE") {
            result.sentencia = t;
        } else {
            // A SELECT opens a form with or without parameters. An EXECUTE does so just to have
            // its parameters asked; with none it becomes a statement to execute.
            result.conParametros = metadatos.ParametrosSentencia(t) > 0;
            if (word == "SELECT" || result.conParametros)
                result.parametros = "SQL=" + Entrecomillado(t) + ";TIPO_FORM=REJILLA;MOSTRAR_TODO=S";
            else
                result.sentencia = t;
        }
    } else {
        const IMetadatosConsultaSQL::Objeto objeto = metadatos.Metadatos(t);
        switch (objeto.tipo) {
            case IMetadatosConsultaSQL::Tipo::Tabla:
                result.parametros = "NOMBRE_TABLA=" + t + ";TIPO_FORM=REJILLA;MOSTRAR_TODO=S";
                break;
            case IMetadatosConsultaSQL::Tipo::Procedimiento:
                // Output fields decide first: a procedure that has them is opened by name, like a
                // table. Without them, its inputs lead to the form that asks for values, and a
                // procedure with neither is executed.
                result.conParametros = objeto.conParametros;
                if (objeto.conCampos)
                    result.parametros = "NOMBRE_TABLA=" + t + ";MOSTRAR_TODO=S";
                else if (objeto.conParametros)
                    result.parametros = "SQL=" + objeto.execProc;
                else
                    result.sentencia = objeto.execProc;
                break;
            case IMetadatosConsultaSQL::Tipo::Ninguno:
                throw Exception(kConsultaSQLTipoDesconocido + t);
        }
    }
    return result;
}

TFormConsultaSQL::TFormConsultaSQL(QWidget* owner) : TFormCabLinDet(owner) {
    setObjectName(QStringLiteral("FormConsultaSQL"));
    setWindowTitle(QStringLiteral("Consultas SQL"));
    Titulo = "Consultas SQL";
    PanelBottom->show();
    widgets::SetAlign(PanelCab, widgets::Align::Client);
    PCCab->SetTabVisible(TSCabGeneral, false);
    auto* layout = new QVBoxLayout(TSCabGeneral);
    layout->setContentsMargins(0, 0, 0, 0);
    MemoSql = new QPlainTextEdit(TSCabGeneral);
    MemoSql->setObjectName(QStringLiteral("MemoSql"));
    layout->addWidget(MemoSql);
    // Drops the connections this button already has to the form, or one click would also run the
    // earlier handler. It has to come before the connect below, which it would otherwise undo.
    QObject::disconnect(BtnAceptar, &QPushButton::clicked, this, nullptr);
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { widgets::Guarded([this] { BtnAceptarClick(); }); });
}

void TFormConsultaSQL::FormCreate() {
    TFormCabLinDet::FormCreate();
    SetListaAlInicio(false);
}

void TFormConsultaSQL::BtnAceptarClick() {
    TDM* dm = GetDM();
    if (dm == nullptr || dm->Sesion() == nullptr) return;
    // The statement the server is asked about is taken anew for each step:
    // a reconnection (met here, or while the question waits) frees it.
    TConsultaSQL consulta;
    HacerTrasReconectar([&] {
        MetadatosForm metadatos(*dm, IBT());
        consulta = ClasificarConsultaSQL(MemoSql->toPlainText().toStdString(), metadatos);
    });
    if (!consulta.parametros.empty()) {
        if (consulta.conParametros) RegistrarFormConsulta();
        QWidget* abierta =
            AbrirForm(this, consulta.conParametros ? "TFormConsulta" : "TFormCabLinDet", 0, consulta.parametros);
        // The cast gives null when no form was opened or it is of another class. A form opened on
        // a table name, or one that already has a title, keeps its own.
        auto* form = dynamic_cast<TZorFormBase*>(abierta);
        if (form != nullptr && form->Titulo.empty() && consulta.parametros.rfind("SQL=", 0) == 0) {
            form->Titulo = kTituloResultado;
            form->PonerTitulo();
        }
    } else if (!consulta.sentencia.empty() && widgets::CurrentPrompter().MsgSiNo(kConsultaSQLEjecutar)) {
        HacerTrasReconectar([&] {
            MetadatosForm metadatos(*dm, IBT());
            metadatos.Ejecutar(consulta.sentencia);
            IBT().Commit();
        });
    }
}

void RegistrarFormConsultaSQL() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // A second call changes nothing. The base form is registered before the class that extends it.
    if (factory.IsRegistered(kClase)) return;
    RegistrarFormCabLinDet();
    factory.Register<TFormConsultaSQL>(kClase,
                                       {kClase, "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
