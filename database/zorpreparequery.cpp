#include "database/zorpreparequery.h"

#include <string_view>

#include "foundation/trace.h"
#include "foundation/zordates.h"
#include "foundation/zortokenizer.h"
#include "foundation/zortokens.h"
#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbquery.h"

namespace zor {
namespace {

constexpr std::string_view kMacro = ":_FE";
constexpr std::string_view kMacroParam = "$FE";

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

// Whether the text at pos continues a name (so what ends before pos is only
// the start of a longer name).
bool NameContinues(std::string_view text, std::size_t pos) {
    return pos < text.size() && IsNameChar(text[pos]);
}

struct DateMacro {
    std::string Text;   // as written, e.g. ":_FE(+0/-1/+0)"
    std::string Value;  // what ParseFecha reads, e.g. "FE(+0)"
};

// The first macro of sql: ":_FE" directly followed by "(" (with its
// arguments) or by no name character. Occurrences inside longer names, such
// as ":_FECHA", are passed over.
bool FindDateMacro(std::string_view sql, DateMacro& macro) {
    std::size_t from = 0;
    while (true) {
        const std::size_t found = sql.find(kMacro, from);
        if (found == std::string_view::npos)
            return false;
        const std::size_t after = found + kMacro.size();
        if (after < sql.size() && sql[after] == '(') {
            TokenList args;
            int start = 0;
            int end = 0;
            GetCommandArgs(kMacro, sql.substr(found), args, start, end);
            macro.Text = std::string(sql.substr(found, static_cast<std::size_t>(end - 1)));
            macro.Value = args.Count() > 0 ? "FE(" + args[0] + ")" : "FE";
            return true;
        }
        if (!NameContinues(sql, after)) {
            macro.Text = std::string(kMacro);
            macro.Value = "FE";
            return true;
        }
        from = after;
    }
}

// Every occurrence of text that is not the start of a longer name nor, for
// a bare ":_FE", the head of a bracketed macro.
std::string ReplaceMacro(const std::string& sql, const std::string& text, const std::string& by) {
    std::string result;
    std::size_t from = 0;
    while (true) {
        const std::size_t found = sql.find(text, from);
        if (found == std::string::npos)
            break;
        const std::size_t after = found + text.size();
        const bool bracketFollows = after < sql.size() && sql[after] == '(';
        const bool wholeName =
            !IsNameChar(text.back()) || (!NameContinues(sql, after) && !bracketFollows);
        result.append(sql, from, found - from);
        result += wholeName ? by : text;
        from = after;
    }
    result.append(sql, from, std::string::npos);
    return result;
}

bool IsPositionalWithValue(const std::string& name, std::size_t valueCount) {
    if (name.size() < 2 || name[0] != '_')
        return false;
    const auto number = TryStrToInt64(std::string_view(name).substr(1));
    return number && *number >= 0 && static_cast<std::size_t>(*number) < valueCount;
}

// The list's own comparison decides, as its name lookup does everywhere: a
// list that ignores case (the default) takes "nombre=x" for NOMBRE.
bool NamedHas(const StringList* named, const std::string& upperName) {
    return named != nullptr && named->IndexOfName(upperName) >= 0;
}

}  // namespace

void PrepareQuery(FbQuery& query, const std::string& sql, const std::vector<Variant>& values,
                  const StringList* named, bool allowMissing, TDateTime baseDate) {
    ZTRACE(tlTrace, "PrepareQuery " + query.Name + ": " + sql);
    ZTRACE(tlTrace, sql);
    if (baseDate == 0)
        baseDate = Now();

    std::string newSql = sql;
    std::vector<DateMacro> macros;
    DateMacro macro;
    while (FindDateMacro(newSql, macro)) {
        const std::string param = std::string(kMacroParam) + std::to_string(macros.size());
        newSql = ReplaceMacro(newSql, macro.Text, ":" + param);
        macros.push_back(macro);
    }
    ZTRACE(tlTrace, "...sql cambiado:");
    ZTRACE(tlTrace, newSql);
    ZTRACE(tlTrace, std::string("q.SQL.Text: (") + query.ClassName() + ")");

    query.SetSQL(newSql);
    query.Prepare();
    for (FbQueryParam& param : query.Params())
        param.Clear();

    for (std::size_t i = 0; i < macros.size(); ++i) {
        TDateTime date = baseDate;  // a bare ":_FE" is the base date
        std::string iso;
        ParseFecha(macros[i].Value, date, "FE", baseDate, iso);
        ZTRACE(tlTrace, "Setting parameter " + macros[i].Text.substr(1) + " to " +
                            FormatDateTime("yyyy-mm-dd hh:nn:ss", date));
        query.ParamByName(std::string(kMacroParam) + std::to_string(i)).SetAsDateTime(date);
    }

    for (std::size_t i = 0; i < values.size(); ++i)
        if (FbQueryParam* param = query.FindParam("_" + std::to_string(i)))
            param->Value = values[i];

    const CharSet quotes("\"'");
    if (named != nullptr)
        for (int i = 0; i < named->Count(); ++i)
            if (FbQueryParam* param = query.FindParam(named->Names(i)))
                param->SetAsString(GetNVValue((*named)[i], quotes));

    if (!allowMissing)
        for (const FbQueryParam& param : query.Params()) {
            if (param.Name.starts_with(kMacroParam))
                continue;
            if (NamedHas(named, Utf8UpperCase(param.Name)) ||
                IsPositionalWithValue(param.Name, values.size()))
                continue;
            throw Exception("No hay valor para el parametro '" + param.Name + "' en el sql '" + newSql + "'");
        }
    ZTRACE(tlTrace, "...PrepareQuery " + query.Name);
}

}  // namespace zor
