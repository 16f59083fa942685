/*
 * Reads a command text into the fields of a TZorComando and composes those fields back into text.
 * Parsing takes off a prefix, splits the rest into entries, copies the command that ID_COMANDO
 * names in the model and lets the other entries write over that copy. Composing looks the same
 * command up again and writes only what differs from it. The composed text is kept until a setter
 * changes a value. Both directions share the key names, and the quotes written have to suit the
 * splitter.
 */
#include "framework/commands/zorcomando.h"

#include "foundation/zortext.h"
#include "foundation/zortokens.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr std::string_view kIdComando = "ID_COMANDO";
constexpr std::string_view kApp = "APP";
constexpr std::string_view kForm = "FORM";
constexpr std::string_view kComp = "COMP";
constexpr std::string_view kFormTipo = "FORM_TIPO";
constexpr std::string_view kNombreTabla = "NOMBRE_TABLA";
constexpr std::string_view kSQL = "SQL";
constexpr std::string_view kSoloLectura = "SOLO_LECTURA";
constexpr std::string_view kMostrarTodo = "MOSTRAR_TODO";

// Only the first "=" divides an entry: "A=B=1" has the name "A" and the value "B=1". An entry
// without one is all name, and ValueOf gives it an empty value.
std::string NameOf(const std::string& entry) {
    const auto equals = entry.find('=');
    return equals == std::string::npos ? entry : entry.substr(0, equals);
}

std::string ValueOf(const std::string& entry) {
    const auto equals = entry.find('=');
    return equals == std::string::npos ? std::string() : entry.substr(equals + 1);
}

// Reads 64 bits and then checks the range, so that "3000000000" gives nothing instead of wrapping
// to a negative number.
std::optional<int32_t> ToInt32(std::string_view text) {
    const std::optional<int64_t> value = TryStrToInt64(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*value);
}

// Values written in double quotes, inner ones doubled: blanks or controls
// at either end (so that the text shows them), and what the splitter would
// not give back as it stands: a ";" that would end the entry, a leading
// quote that would open a quoted token.
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) return false;
    return Trim(value).size() != value.size() || value.find(';') != std::string_view::npos ||
           value.front() == '"' || value.front() == '\'';
}

std::string Quoted(std::string_view value) {
    std::string quoted = "\"";
    // Only the double quote is doubled, as it is the one that encloses the text: a"b becomes
    // "a""b", and a single quote stays single.
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

void AddItem(std::string& text, std::string_view item) {
    if (!text.empty()) text += ';';
    text += item;
}

}  // namespace

// Repeated entries stay in text order, which Parse relies on: of two FORM entries the later one
// wins.
void SplitCommandText(std::string_view text, StringList& list) {
    StringToList(text, list,
                 {.ClearFirst = true,
                  .AllowDuplicates = true,
                  .Delimiters = ";",
                  .QuoteChars = "\"'",
                  .NameValueDelim = '=',
                  .Trim = false});
}

TZorComando::TZorComando(const IComandos* modelo) : modelo_(modelo) {}

TZorComando::TZorComando(const IComandos* modelo, std::string_view text) : modelo_(modelo) {
    Parse(text);
}

void TZorComando::Limpiar() {
    id_ = -1;
    app_.clear();
    form_.clear();
    comp_.clear();
    Parametros.Clear();
    formTipo_ = 0;
    nombreTabla_.clear();
    sql_.clear();
    soloLectura_ = false;
    mostrarTodo_ = false;
    textoCompuesto_.clear();
}

void TZorComando::Assign(const TZorComando& source) {
    // Copying onto itself would lose the parameters, since Parametros is cleared before the lines
    // of source are read.
    if (&source == this) return;
    id_ = source.id_;
    app_ = source.app_;
    form_ = source.form_;
    comp_ = source.comp_;
    Parametros.Clear();
    for (const std::string& line : source.Parametros) Parametros.Add(line);
    formTipo_ = source.formTipo_;
    nombreTabla_ = source.nombreTabla_;
    sql_ = source.sql_;
    soloLectura_ = source.soloLectura_;
    mostrarTodo_ = source.mostrarTodo_;
    textoCompuesto_.clear();
}

void TZorComando::SetIdDelModelo(int32_t id) {
    Store(id_, id);
}

// The setters go through here, so that a composed text does not outlive the values it was made
// from. Setting an equal value keeps it. Parse and Assign write the fields directly and clear the
// text themselves.
template <class T>
void TZorComando::Store(T& field, const T& value) {
    if (field == value) return;
    field = value;
    textoCompuesto_.clear();
}

void TZorComando::SetApp(const std::string& value) {
    Store(app_, value);
}
void TZorComando::SetForm(const std::string& value) {
    Store(form_, value);
}
void TZorComando::SetComp(const std::string& value) {
    Store(comp_, value);
}
void TZorComando::SetFormTipo(uint8_t value) {
    Store(formTipo_, value);
}
void TZorComando::SetNombreTabla(const std::string& value) {
    Store(nombreTabla_, value);
}
void TZorComando::SetSQL(const std::string& value) {
    Store(sql_, value);
}
void TZorComando::SetSoloLectura(bool value) {
    Store(soloLectura_, value);
}
void TZorComando::SetMostrarTodo(bool value) {
    Store(mostrarTodo_, value);
}

void TZorComando::Parse(std::string_view text) {
    Limpiar();
    std::string rest(text);
    std::string prefix;
    // A quote in front opens a quoted first name (a name such as ":T" is
    // written so), never a prefix.
    if (rest.size() >= 2 && rest[1] == ':' && rest[0] != '"' && rest[0] != '\'') {
        prefix = Utf8UpperCase(rest.substr(0, 2));
        if (prefix != "T:" && prefix != "G:")
            throw EComandoIndicador("Indicador " + prefix + " no soportado");
        rest.erase(0, 2);
        // "T:SS_LOTE" names the table: the first word holds no "=".
        const std::string firstWord = rest.substr(0, rest.find(';'));
        // "T:SS_LOTE;A=1" becomes "NOMBRE_TABLA=SS_LOTE;A=1", while "T:FORM=X" already starts with
        // an entry and stays as it is. The same goes for "G:".
        if (firstWord.find('=') == std::string::npos) rest = std::string(kNombreTabla) + "=" + rest;
    }

    StringList entries;
    SplitCommandText(rest, entries);

    // The model's command first; the entries of the text then override it.
    for (const std::string& entry : entries) {
        // Only the first ID_COMANDO is looked up. When its number cannot be read, or there is no
        // model or no such command in it, id_ stays -1 and the other fields start from their
        // initial values.
        if (!Utf8SameText(NameOf(entry), kIdComando)) continue;
        const std::optional<int32_t> id = ToInt32(ValueOf(entry));
        if (id && modelo_ != nullptr) {
            if (const TZorComando* known = modelo_->GetComando(*id)) Assign(*known);
        }
        break;
    }

    // This stands after Assign, which would overwrite the type, and before the loop below, so that
    // a FORM_TIPO entry wins over the prefix: "T:FORM_TIPO=1" ends with type 1.
    if (prefix == "G:") formTipo_ = kFormTipoInforme;
    if (prefix == "T:") formTipo_ = kFormTipoCabLinDet;

    // Key names must match in case here: "form=X" is no key and goes to Parametros.
    for (const std::string& entry : entries) {
        const std::string name = NameOf(entry);
        const std::string value = ValueOf(entry);
        if (name == kIdComando) continue;
        if (name == kApp) {
            app_ = value;
        } else if (name == kForm) {
            form_ = value;
        } else if (name == kComp) {
            comp_ = value;
        } else if (name == kNombreTabla) {
            nombreTabla_ = value;
        } else if (name == kSQL) {
            sql_ = value;
        } else if (name == kFormTipo) {
            // A number that cannot be read leaves the type given by the prefix or by the model's
            // command.
            if (const std::optional<int32_t> tipo = ToInt32(value))
                formTipo_ = static_cast<uint8_t>(*tipo);
        } else if (name == kSoloLectura) {
            // Only "S" means true; any other value, an empty one too, turns off a flag copied from
            // the model's command.
            soloLectura_ = value == "S";
        } else if (name == kMostrarTodo) {
            mostrarTodo_ = value == "S";
        } else {
            Parametros.Add(entry);
        }
    }
    textoCompuesto_.clear();
}

// If the model's command 7 has the form A and the parameter X=1, a command with id 7, form B and
// the parameters X=1 and Y=2 gives "ID_COMANDO=7;FORM=B;Y=2". Parsing that copies command 7 and
// then applies the rest.
std::string TZorComando::ComponerTexto(bool formTipoComoPrefijo) {
    // An empty text stands for "not composed", so a command with nothing to write goes through all
    // of this at each call.
    if (!textoCompuesto_.empty()) return textoCompuesto_;
    const TZorComando* reference =
        modelo_ != nullptr && id_ >= 0 ? modelo_->GetComando(id_) : nullptr;
    if (reference == this) {
        textoCompuesto_ = std::string(kIdComando) + "=" + std::to_string(id_);
        return textoCompuesto_;
    }

    std::string text;
    auto differs = [&](const std::string& value, const std::string& theirs) {
        return !value.empty() && (reference == nullptr || value != theirs);
    };
    // A value that the splitter would not give back as it stands is quoted,
    // or "FORM=a;b" would read back as the form "a" and a parameter "b".
    auto addText = [&](std::string_view key, const std::string& value, const std::string& theirs) {
        if (differs(value, theirs)) AddItem(text, std::string(key) + "=" + (NeedsQuotes(value) ? Quoted(value) : value));
    };
    if (reference != nullptr) AddItem(text, std::string(kIdComando) + "=" + std::to_string(id_));
    addText(kApp, app_, reference ? reference->app_ : std::string());
    addText(kForm, form_, reference ? reference->form_ : std::string());
    addText(kComp, comp_, reference ? reference->comp_ : std::string());
    // Type 0 is not written. A prefix has to be the first two characters, so it goes before what
    // is already there instead of through AddItem: "ID_COMANDO=7;FORM=B" becomes
    // "G:ID_COMANDO=7;FORM=B".
    if (formTipo_ != 0 && (reference == nullptr || formTipo_ != reference->formTipo_)) {
        if (!formTipoComoPrefijo) {
            AddItem(text, std::string(kFormTipo) + "=" + std::to_string(formTipo_));
        } else if (formTipo_ == kFormTipoInforme) {
            text = "G:" + text;
        } else if (formTipo_ == kFormTipoCabLinDet) {
            text = "T:" + text;
        }
    }
    addText(kNombreTabla, nombreTabla_, reference ? reference->nombreTabla_ : std::string());
    if (soloLectura_ && (reference == nullptr || !reference->soloLectura_))
        AddItem(text, std::string(kSoloLectura) + "=S");
    if (mostrarTodo_ && (reference == nullptr || !reference->mostrarTodo_))
        AddItem(text, std::string(kMostrarTodo) + "=S");
    for (const std::string& line : Parametros) {
        // Parameters are compared as whole lines, without regard to case: against "A=1", the line
        // "a=1" is inherited and left out, while "A=2" is written.
        if (reference != nullptr) {
            bool inherited = false;
            for (const std::string& theirs : reference->Parametros)
                inherited = inherited || Utf8SameText(line, theirs);
            if (inherited) continue;
        }
        // Without an "=" equals is npos, and substr(0, equals) below takes the whole line as the
        // name.
        const auto equals = line.find('=');
        const std::string_view value = equals == std::string::npos
                                           ? std::string_view()
                                           : std::string_view(line).substr(equals + 1);
        // A name the splitter would cut or unquote goes in quotes, and so
        // does the name of a first entry whose second character is ":"
        // ("c:x", or "=:x" with no name), which would read as a prefix.
        const std::string name = line.substr(0, equals);
        const bool readsAsPrefix = text.empty() && line.size() >= 2 && line[1] == ':';
        const std::string shownName = NeedsQuotes(name) || readsAsPrefix ? Quoted(name) : name;
        if (equals != std::string::npos && value.empty()) {
            // The splitter drops an "=" with nothing after it ("A=" reads
            // back as "A"): the whole entry goes in quotes, "=" inside.
            AddItem(text, Quoted(line));
        } else if (NeedsQuotes(value)) {
            AddItem(text, shownName + "=" + Quoted(value));
        } else {
            AddItem(text, shownName + (equals == std::string::npos ? std::string() : line.substr(equals)));
        }
    }
    if (differs(sql_, reference ? reference->sql_ : std::string())) {
        // differs has ruled out an empty statement, so front() is valid. Unlike NeedsQuotes, this
        // test does not quote for blanks at the ends.
        const bool quote =
            sql_.find(';') != std::string::npos || sql_.front() == '"' || sql_.front() == '\'';
        AddItem(text, std::string(kSQL) + "=" + (quote ? Quoted(sql_) : sql_));
    }
    textoCompuesto_ = text;
    return textoCompuesto_;
}

}  // namespace zor
