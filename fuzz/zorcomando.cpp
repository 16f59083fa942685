// Command texts both ways. A text from anywhere is parsed (or refused with
// one of the system's errors), composed, and the composed text parses to a
// command that composes the same. And a command whose fields the fuzzer
// fills (separated in the input by the byte 0x1F) composes, with the form
// type as an entry and as a prefix, to texts that parse back to the very
// same fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/commands/zorcomando.h"
#include "platform/core/exception.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameFields(const zor::TZorComando& a, const zor::TZorComando& b) {
    if (a.App() != b.App() || a.Form() != b.Form() || a.Comp() != b.Comp() || a.FormTipo() != b.FormTipo() ||
        a.NombreTabla() != b.NombreTabla() || a.SQL() != b.SQL() || a.SoloLectura() != b.SoloLectura() ||
        a.MostrarTodo() != b.MostrarTodo() || a.Parametros.Count() != b.Parametros.Count())
        return false;
    // A parameter is its name and value: "N=" and "N" are the same one.
    const auto pair = [](const std::string& line) {
        const std::size_t equals = line.find('=');
        return equals == std::string::npos ? std::pair(line, std::string())
                                           : std::pair(line.substr(0, equals), line.substr(equals + 1));
    };
    for (int index = 0; index < a.Parametros.Count(); ++index)
        if (pair(a.Parametros[index]) != pair(b.Parametros[index])) return false;
    return true;
}

// A parameter's name as forms use them: letters, digits and "_", and none
// of the command's own keys.
bool ParameterName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    for (const char* key : {"ID_COMANDO", "APP", "FORM", "COMP", "FORM_TIPO", "NOMBRE_TABLA", "SQL", "SOLO_LECTURA",
                            "MOSTRAR_TODO"})
        if (name == key) return false;
    return true;
}

void TextRoundTrip(std::string_view text) {
    std::string composed;
    try {
        zor::TZorComando command(nullptr, text);
        composed = command.GetTexto();
    } catch (const zor::Exception&) {
        return;
    }
    zor::TZorComando again(nullptr, composed);
    Check(again.GetTexto() == composed);
}

void FieldsRoundTrip(std::string_view input) {
    std::vector<std::string> pieces(1);
    for (const char c : input) {
        if (c == '\x1F') pieces.emplace_back();
        else pieces.back() += c;
    }
    pieces.resize(8);
    zor::TZorComando command(nullptr);
    command.SetApp(pieces[0]);
    command.SetForm(pieces[1]);
    command.SetComp(pieces[2]);
    command.SetNombreTabla(pieces[3]);
    command.SetSQL(pieces[4]);
    const std::string& flags = pieces[7];
    const uint8_t tipo = flags.empty() ? 0 : static_cast<uint8_t>(flags[0]);
    command.SetSoloLectura(flags.size() > 1 && (flags[1] & 1));
    command.SetMostrarTodo(flags.size() > 1 && (flags[1] & 2));
    const std::size_t equals = pieces[5].find('=');
    if (equals != std::string::npos && ParameterName(std::string_view(pieces[5]).substr(0, equals)))
        command.Parametros.Add(pieces[5]);
    if (ParameterName(pieces[6])) command.Parametros.Add(pieces[6] + "=");

    command.SetFormTipo(tipo);
    zor::TZorComando asEntry(nullptr, command.GetTexto());
    Check(SameFields(asEntry, command));
    // As a prefix only the two form types a prefix names are written.
    command.SetFormTipo(tipo % 3);
    zor::TZorComando asPrefix(nullptr, command.GetTextoCompleto());
    Check(SameFields(asPrefix, command));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) FieldsRoundTrip(input);
    else TextRoundTrip(input);
    return 0;
}
