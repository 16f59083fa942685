// Filter texts from anywhere, typed into every kind of column, against an
// embedded Firebird database made at start. Whatever is typed, the
// translation is either refused ("Filtro incorrecto.", or the variable
// syntax error of the substitution) or gives a condition that runs; and
// with the literals taken out, the condition is made only of the column,
// the joiners, the operators and checked numbers, so no typed text can
// change the statement's structure.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include "database/zorfilter.h"
#include "foundation/zorvariables.h"
#include "platform/core/cp1252.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Column {
    const char* sql;
    zor::FilterColumn column;
};

const Column kColumns[] = {
    {"NOMBRE", {zor::FieldType::String, 40, false, true}},
    {"CODIGO", {zor::FieldType::String, 10, true, true}},
    {"IMPORTE", {zor::FieldType::BCD, 2, false, true}},
    {"T.N", {zor::FieldType::Integer, 0, false, true}},
    {"FECHA", {zor::FieldType::Date, 0, false, true}},
    {"ALTA", {zor::FieldType::DateTime, 0, false, true}},
    {"HORA", {zor::FieldType::Time, 0, false, true}},
    {"NOTAS", {zor::FieldType::Memo, 0, false, true}},
};

class Database {
public:
    Database() {
        char folder[] = "/tmp/fuzz_zorfilter_XXXXXX";
        Check(mkdtemp(folder) != nullptr);
        folder_ = folder;
        // Removed at exit, after the engine has shut down: its exit handlers,
        // registered later, run first. The database object itself is never
        // destroyed, since dropping a database from an exit handler calls into
        // a client library that is already going.
        static std::string removed;
        removed = folder_.c_str();
        std::atexit([] { std::filesystem::remove_all(removed); });
        database_.SetDatabaseName(folder_ + "/fuzz.fdb");
        database_.SetLoginPrompt(false);
        database_.AddParam("user_name=SYSDBA");
        database_.AddParam("lc_ctype=WIN1252");
        database_.AddParam("set_db_charset=WIN1252");
        database_.CreateDatabase();
        Execute(
            "create table T (ID integer, NOMBRE varchar(40), CODIGO varchar(10), IMPORTE "
            "numeric(15,2), "
            "N integer, FECHA date, ALTA timestamp, HORA time, NOTAS blob sub_type text)");
        Execute(
            "insert into T values (1, 'O''Brien', 'A1', 10.5, 1, '2026-02-01', '2026-02-01 "
            "09:05:00', "
            "'09:05:00', 'nota ñ €')");
        Execute(
            "insert into T values (2, '€uro “caro” Š Œ ž', 'B''2', -3, 2, '0001-01-01', null, "
            "null, null)");
        Execute("insert into T values (3, null, null, null, null, null, null, null, 'Ñandú')");
        reader_.SetDefaultDatabase(&database_);
        reader_.StartTransaction();
    }


    void Run(const std::string& condition) {
        zor::FbStatement query(&database_, &reader_);
        query.SetSQL("select count(*) from T where " + condition);
        query.ExecQuery();
    }

private:
    void Execute(const std::string& sql) {
        zor::FbTransaction transaction;
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
        zor::FbStatement statement(&database_, &transaction);
        statement.SetSQL(sql);
        statement.ExecQuery();
        transaction.Commit();
    }

    std::string folder_;
    zor::FbDatabase database_;
    zor::FbTransaction reader_;
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// The condition with every quoted literal as "L" and the column, in either
// form, as "C".
std::string Skeleton(const std::string& sql, const Column& column, bool ignoreCase) {
    // The collated form is the column's text around the name, literals of
    // its own included; find it from a filter whose condition is known and
    // take it out first.
    const std::string known = zor::FiltroToSQL(column.column, column.sql, "?x", ignoreCase);
    const std::string collated = known.substr(0, known.find(" LIKE '%x%'"));
    const std::string text = Replace(sql, collated, "C");
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != '\'') {
            result += text[index];
            continue;
        }
        for (++index; index < text.size(); ++index) {
            if (text[index] != '\'') continue;
            if (index + 1 < text.size() && text[index + 1] == '\'') {
                ++index;
                continue;
            }
            break;
        }
        Check(index < text.size());  // every literal is closed
        result += 'L';
    }
    return Replace(result, column.sql, "C");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Database& database = *new Database;
    static const bool ready = [] {
        zor::SetVariable("EMPRESA", "O'Neil, 1) or (1=1");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const Column& column = kColumns[data[0] % std::size(kColumns)];
    const bool ignoreCase = (data[0] & 0x80) != 0;
    const std::string text =
        zor::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    std::string sql;
    try {
        sql = zor::FiltroToSQL(column.column, column.sql, text, ignoreCase);
    } catch (const zor::Exception& error) {
        if (error.Message() == zor::kFiltroIncorrecto) return 0;
        // Otherwise only the substitution may refuse the text.
        bool substitutionFails = false;
        try {
            zor::ReplaceVariables(text, zor::UnknownVariable::Keep);
        } catch (const zor::Exception&) {
            substitutionFails = true;
        }
        Check(substitutionFails);
        return 0;
    }
    if (sql.empty()) return 0;

    // Term by term: one regular expression over a long text would recurse
    // once per character.
    static const std::regex term(
        "C(?: IS NULL| IS NOT NULL| LIKE L| NOT LIKE "
        "L|(?:<=|>=|<>|<|>|=)(?:L|-?(?:[0-9]+(?:\\.[0-9]+)?|\\.[0-9]+)))");
    const std::string skeleton = Skeleton(sql, column, ignoreCase);
    std::size_t start = 0;
    while (true) {
        const std::size_t andAt = skeleton.find(" and ", start);
        const std::size_t orAt = skeleton.find(" or ", start);
        const std::size_t end = std::min(andAt, orAt);
        Check(std::regex_match(skeleton.substr(start, end == std::string::npos ? end : end - start),
                               term));
        if (end == std::string::npos) break;
        start = end + (end == andAt ? 5 : 4);
    }

    try {
        database.Run(sql);
    } catch (const zor::Exception& error) {
        std::fprintf(stderr, "%s\n%s\n", sql.c_str(), error.Message().c_str());
        Check(false);  // a condition given back must run
    }
    return 0;
}

// The client library and the embedded engine keep their character-set
// converters (iconv, ICU for the collations) and login numbers to the end of
// the process; nothing of ours uses those libraries.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: the sanitizer's hook
    return "leak:__gconv_open\nleak:__gconv_lookup_cache\nleak:libtommath.so\nleak:libicuuc.so\n"
           "leak:libicui18n.so\nleak:libEngine12.so\n";
}
