// The self-update: the copy in the installation folder works as a launcher.
// When the table EJECUTABLES holds a newer version of the program, the newer
// executable and the listed files go into the per-installation folder of the
// user, the program is started from there with "-x", and this instance ends.
//
// On Linux a running executable may be replaced: the new file is written
// beside the old one and renamed over it, and the running process keeps its
// own copy. So there is never a moment without a runnable file, and no old
// copy to keep under another name.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "database/actualizarfichero.h"
#include "database/zordbcomponents.h"
#include "foundation/zorbaseutils.h"
#include "foundation/zorprocess.h"
#include "foundation/zortokens.h"
#include "framework/shell/shellfolders.h"
#include "framework/shell/unitinitappbase.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/core/variant.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSelectNewest =
    "select a.EJEC_NOMBRE, a.EJEC_VERSION from EJECUTABLES a left join Z_CONTROL_VERSION b on "
    "a.DEPENDE_DE_VERSION = b.NOMBRE where upper(a.EJEC_NOMBRE) = :ejecNombre and "
    "((a.DEPENDE_DE_VERSION is null) or (b.NOMBRE is not null))";
constexpr const char* kUpdateFailed = "Error al actualizar el ejecutable: ";
constexpr const char* kStartFailed = "Error al arrancar la aplicación actualizada.";

const char* Flag(bool value) { return value ? "1" : "0"; }

// The components of the update's own connection, freed however it ends.
struct UpdateConnection {
    FbDatabase* database = nullptr;
    FbTransaction* transaction = nullptr;
    FbStatement* query = nullptr;
    ~UpdateConnection() {
        CloseAndFree(query);
        CloseAndFree(transaction);
        CloseAndFree(database);
    }
};

std::vector<std::string> NamesToCopy(std::string list) {
    std::vector<std::string> names;
    std::string name;
    while (GetTokenS(list, name, ";", '"'))
        if (!name.empty()) names.push_back(name);
    return names;
}

// A listed file goes to the per-installation folder when it is missing
// there or older than the installation's.
void CopyListedFile(const std::string& name, const std::string& from, const std::string& to) {
    const fs::path source = fs::path(from) / name;
    const fs::path destination = fs::path(to) / name;
    std::error_code error;
    if (!fs::is_regular_file(source, error)) return;
    if (fs::exists(destination, error) &&
        fs::last_write_time(destination) >= fs::last_write_time(source))
        return;
    fs::create_directories(destination.parent_path());
    if (fs::exists(destination, error)) {
        Trace(tlWarning,
              "El fichero " + name + " ya existe en el destino. Se borra antes de copiarlo.");
        fs::remove(destination);
    }
    fs::copy_file(source, destination);
    Trace(tlInfo, "Fichero copiado: " + source.string() + "->" + destination.string());
}

}  // namespace

bool TInitAppBase::Actualizar() {
    Trace(tlTrace, "Actualizar programa...");
    const std::string& target = CarpetaConfigUsr();
    const bool desarrollando = PrgOpt().DEBUG().Desarrollando;
    if (desarrollando || ArrancadoPorActualizacion() ||
        !SameFolder(CarpetaInstal(), CarpetaPrograma())) {
        Trace(tlTrace, std::string("...salir, porque estamos desarrollando (") + Flag(desarrollando) +
                           "), hemos sido llamado por nosotros mismos (" +
                           Flag(ArrancadoPorActualizacion()) + "), nuestra carpeta (" +
                           CarpetaPrograma() + ") es distinta a la de instalación (" +
                           CarpetaInstal() + ")");
        return false;
    }

    const TZorAppOptBaseDeDatos& baseDeDatos = PrgOpt().BASE_DE_DATOS();
    bool restart = false;
    {
        UpdateConnection connection;
        CreateDBComponents(ConexionInicial(), baseDeDatos.Usuario, baseDeDatos.Grupo, baseDeDatos.Contrasena,
                           connection.database, connection.transaction, connection.query, false,
                           true, true, "");
        if (!connection.transaction->Active()) connection.transaction->StartTransaction();
        FbStatement& query = *connection.query;
        query.SetSQL(kSelectNewest);
        query.ParamByName("ejecNombre").SetAsString(Utf8UpperCase(NombrePrograma()));
        query.ExecQuery();
        const std::string stored = query.Eof() ? std::string() : query.Fields(1).AsString();
        const bool newer = !query.Eof() && CompareVersions(AppVersion(), stored) == -1;
        query.Close();

        if (newer) {
            Trace(tlTrace, "La versión en la base de datos es más nueva que la mía.");
            restart = true;
            bool update = true;
            const std::string targetProgram = target + NombrePrograma();
            bool unreadable = false;
            if (!SameFolder(target, CarpetaPrograma()) && fs::exists(targetProgram)) {
                // A copy whose version cannot be read (broken, or not ours)
                // is replaced, not started again and again.
                const int compared = CompareVersions(GetFileVers(targetProgram), stored);
                unreadable = compared == -2;
                update = compared == -1 || unreadable;
                if (update)
                    Trace(tlTrace, "La versión en la base de datos es más nueva que la de la "
                                   "carpeta de arranque (" + target + ").");
                else
                    Trace(tlTrace, "El ejecutable de la carpeta de arranque (" + target +
                                       ") es actual.");
            }
            if (update) {
                try {
                    fs::create_directories(target);
                    // The writer compares a file without a version by date
                    // and could find a broken copy current.
                    if (unreadable) fs::remove(targetProgram);
                    if (ActualizarFichero(NombrePrograma(), "", target, *connection.transaction,
                                          false, true) < 0)
                        throw Exception("No existe el ejecutable " + NombrePrograma() +
                                        " en la tabla EJECUTABLES.");
                    for (const std::string& name : NamesToCopy(PrgOpt().INSTALACION().FicherosCopiar))
                        CopyListedFile(name, CarpetaInstal(), target);
                } catch (const std::exception& error) {
                    Trace(tlError, kUpdateFailed + std::string(error.what()));
                    MostrarError(kUpdateFailed + std::string(error.what()));
                }
            }
        }
        connection.transaction->Commit();
    }

    if (!restart) {
        Trace(tlTrace, "Actualizar: No tenemos que hacer nada, seguimos funcionando.");
        return false;
    }
    const std::string targetProgram = target + NombrePrograma();
    if (!fs::exists(targetProgram)) {
        std::error_code error;
        const fs::path source = CarpetaPrograma() + NombrePrograma();
        fs::copy_file(source, targetProgram, error);
        if (!error) fs::last_write_time(targetProgram, fs::last_write_time(source), error);
        if (error)
            throw Exception("No se puede copiar el programa " + source.string() + " a " +
                            targetProgram + ".");
    }
    std::vector<Variant> arguments{Variant("-x"), Variant(IniFileName())};
    if (NivelTraceInicio() != tlNone) arguments.emplace_back("-d");
    Trace(tlTrace, "Arrancando: " + targetProgram + " -x \"" + IniFileName() + "\"" +
                       (NivelTraceInicio() != tlNone ? " -d" : ""));
    if (!ExecProgram(NombrePrograma(), target, VarArrayOf(arguments), true, false))
        throw Exception(kStartFailed);
    return true;
}

}  // namespace zor
