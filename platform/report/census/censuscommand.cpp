#include "platform/report/census/censuscommand.h"

#include <cstdlib>

#include "platform/core/exception.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/report/census/designdbscan.h"
#include "platform/report/designcensus.h"

namespace zor::report {
namespace {

constexpr const char* kUsage = "Uso: zorreportcensus [-u usuario] [-p contraseña] <base de datos>\n";

std::string Environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

int RunCensusCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string user = Environment("ISC_USER", "SYSDBA");
    std::string password = Environment("ISC_PASSWORD", "");
    std::string databaseName;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if ((argument == "-u" || argument == "-p") && i + 1 < arguments.size()) {
            (argument == "-u" ? user : password) = arguments[++i];
        } else if (!argument.empty() && argument[0] != '-' && databaseName.empty()) {
            databaseName = argument;
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (databaseName.empty()) {
        err << kUsage;
        return 2;
    }
    try {
        FbDatabase database;
        database.SetDatabaseName(databaseName);
        database.SetLoginPrompt(false);
        database.AddParam("user_name=" + user);
        if (!password.empty()) database.AddParam("password=" + password);
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
        DesignCensus census;
        ScanDatabaseDesigns(database, census);
        database.Close();
        out << "Censo de diseños de " << databaseName << "\n\n";
        census.Write(out);
        return 0;
    } catch (const std::exception& error) {
        err << "No se pueden leer los diseños de " << databaseName << ": " << error.what() << '\n';
        return 1;
    }
}

}  // namespace zor::report
