#pragma once
// TFormConsultaSQL, the administrator's query tool ("Consultas SQL"): the
// user types a table, view or procedure name, a "T:" or "G:" prefix before
// a table name, or a statement; the accept button opens a grid form on it
// (the query/report form when parameters must be asked) or, for a statement
// that returns nothing, executes it after asking and commits.

#include <string>

#include "framework/forms/unitformcablindet.h"

class QPlainTextEdit;

namespace zor {

inline constexpr const char* kConsultaSQLTipoDesconocido = "No se reconoce el tipo (tabla o proc.) de ";
inline constexpr const char* kConsultaSQLEjecutar = "¿Quiere ejecutar la instrucción?";

// What the classification needs of the database.
class IMetadatosConsultaSQL {
public:
    enum class Tipo { Ninguno, Tabla, Procedimiento };
    struct Objeto {
        Tipo tipo = Tipo::Ninguno;
        bool conParametros = false;  // a procedure's inputs
        bool conCampos = false;      // a procedure's outputs
        std::string execProc;        // its "execute procedure" statement
    };
    virtual ~IMetadatosConsultaSQL() = default;
    // The number of parameters of the prepared statement (raises the
    // server's error when it does not prepare).
    virtual int ParametrosSentencia(const std::string& sql) = 0;
    virtual Objeto Metadatos(const std::string& name) = 0;
};

// The outcome for a text: a parameter text to open a form with, or a
// statement to execute; with conParametros the form is the query/report one.
struct TConsultaSQL {
    std::string parametros;
    std::string sentencia;
    bool conParametros = false;
};

// The text classified by the tool's rules; an unknown single word raises
// "No se reconoce el tipo (tabla o proc.) de " + the word. A statement put
// in the command text has its double quotes doubled, so that the text's
// parser gives it back whole.
TConsultaSQL ClasificarConsultaSQL(const std::string& texto, IMetadatosConsultaSQL& metadatos);

class TFormConsultaSQL : public TFormCabLinDet {
public:
    explicit TFormConsultaSQL(QWidget* owner);

    QPlainTextEdit* MemoSql;

    void FormCreate() override;
    void BtnAceptarClick();
};

// Registers the form under "TFormConsultaSQL".
void RegistrarFormConsultaSQL();

}  // namespace zor
