#pragma once
// TZorComando: one command (open a form by its code, a generic form over a
// table or a statement, or click a component of an open form) and its text,
// "[T:|G:]NAME=value;NAME=value...". The same syntax is the parameter text
// every framework form is opened with: the names that are not keys stay as
// parameters, which the forms apply as filters.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/exception.h"
#include "platform/core/stringlist.h"

namespace zor {

class TZorComando;

// Where a command text's "ID_COMANDO" is looked up: the command and menu
// model. A command only needs this much of it.
class IComandos {
public:
    virtual ~IComandos() = default;
    // The command numbered id, or null.
    virtual TZorComando* GetComando(int32_t id) const = 0;
};

// "Indicador X: no soportado": a text whose second character is ":" and
// whose prefix is neither "T:" nor "G:" (a file path such as "C:\...").
class EComandoIndicador : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EComandoIndicador"; }
};

class TZorComando {
public:
    // Form types: 1 the model's report form type, 2 its header/lines/detail
    // form type; in a text the prefixes "G:" and "T:".
    static constexpr uint8_t kFormTipoInforme = 1;
    static constexpr uint8_t kFormTipoCabLinDet = 2;

    explicit TZorComando(const IComandos* modelo = nullptr);
    // Parses text (raises EComandoIndicador and the splitter's errors).
    TZorComando(const IComandos* modelo, std::string_view text);
    static TZorComando CreateTexto(const IComandos* modelo, std::string_view text) {
        return TZorComando(modelo, text);
    }

    // Every field to its initial value; Modelo stays.
    void Limpiar();
    // Copies every field but Modelo, and forgets the composed text.
    void Assign(const TZorComando& source);

    const IComandos* Modelo() const { return modelo_; }
    void SetModelo(const IComandos* modelo) { modelo_ = modelo; }

    // The model sets the number when it loads a command; -1 means none.
    int32_t Id() const { return id_; }
    void SetIdDelModelo(int32_t id);

    const std::string& App() const { return app_; }
    const std::string& Form() const { return form_; }
    const std::string& Comp() const { return comp_; }
    uint8_t FormTipo() const { return formTipo_; }
    const std::string& NombreTabla() const { return nombreTabla_; }
    const std::string& SQL() const { return sql_; }
    bool SoloLectura() const { return soloLectura_; }
    bool MostrarTodo() const { return mostrarTodo_; }

    // A different value is stored and forgets the composed text.
    void SetApp(const std::string& value);
    void SetForm(const std::string& value);
    void SetComp(const std::string& value);
    void SetFormTipo(uint8_t value);
    void SetNombreTabla(const std::string& value);
    void SetSQL(const std::string& value);
    void SetSoloLectura(bool value);
    void SetMostrarTodo(bool value);

    // The entries that are not keys, as name=value lines in text order.
    // Changing them keeps the composed text: change them before asking.
    StringList Parametros;

    // The text with the form type as the entry "FORM_TIPO=n".
    std::string GetTexto() { return ComponerTexto(false); }
    // The text with the form type as the prefix "G:" or "T:".
    std::string GetTextoCompleto() { return ComponerTexto(true); }
    // The text composed last is kept until a field changes and returned
    // whatever the flag.
    std::string ComponerTexto(bool formTipoComoPrefijo);
    const std::string& TextoCompuesto() const { return textoCompuesto_; }

private:
    void Parse(std::string_view text);
    template <class T>
    void Store(T& field, const T& value);

    const IComandos* modelo_ = nullptr;
    int32_t id_ = -1;
    std::string app_;
    std::string form_;
    std::string comp_;
    uint8_t formTipo_ = 0;
    std::string nombreTabla_;
    std::string sql_;
    bool soloLectura_ = false;
    bool mostrarTodo_ = false;
    std::string textoCompuesto_;
};

// The splitter's settings for command texts and form parameters: ";"
// between entries, "=" inside them, both quotes, nothing trimmed, every
// entry kept.
void SplitCommandText(std::string_view text, StringList& list);

}  // namespace zor
