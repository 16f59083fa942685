#include "reportdist/comandodocumento.h"

#include "foundation/zortokenizer.h"
#include "platform/firebird/fbidentifiers.h"

namespace zor {

namespace {

constexpr char kPuntoYComa[] = "\"0:;\"";

// A label as a quoted parameter name: inner double quotes doubled.
std::string NombreEntreComillas(const std::string& label) {
    std::string quoted = "\"";
    for (char c : label) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace

std::vector<std::string> SepararComandos(std::string_view text) {
    TokenList tokens;
    std::string rest;
    TokenizeOptions options;
    options.trim = true;
    options.keepLiterals = kLiteralQuoted | kLiteralComments;
    TokenizeStr(text, kPuntoYComa, options, tokens, rest);
    std::vector<std::string> statements;
    for (int i = 0; i < tokens.Count(); ++i)
        if (!tokens[i].empty()) statements.push_back(tokens[i]);
    return statements;
}

std::string ComandoProcedimiento(const std::string& procedimiento,
                                 const std::vector<TParametroProcedimiento>& parametros) {
    std::string lista;
    for (const TParametroProcedimiento& parametro : parametros) {
        if (!lista.empty()) lista += ",";
        lista += ":" + (parametro.Etiqueta.empty() ? QuoteStoredIdentifier(parametro.Nombre)
                                                   : NombreEntreComillas(parametro.Etiqueta));
    }
    return "select * from " + QuoteStoredIdentifier(procedimiento) + "(" + lista + ")";
}

}  // namespace zor
