// The program's start, process start to "main window ready" (the trace line
// the main window writes once it is placed on its main data module), on its
// embedded default database: the steady start, and the first start after a
// version change, when every form registers itself again. The peer is
// isql-fb opening the same database and running one query: the engine's
// start and the attachment every start pays for.
//
// Needs a display-free Qt (QT_QPA_PLATFORM=offscreen is set here).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kListo = "Ventana principal preparada.";

std::string Leer(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A HOME and XDG tree of its own, with start options holding the login
// for the embedded database and the trace on.
class Instalacion {
public:
    Instalacion() : raiz_(fs::temp_directory_path() / ("zor-bench-arranque-" + std::to_string(::getpid()))) {
        for (const char* sub : {"config", "share", "cache", "etc-xdg/zorvopdf", "runtime"})
            fs::create_directories(raiz_ / sub);
        fs::permissions(raiz_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(raiz_ / "etc-xdg/zorvopdf/zorvopdf.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
               "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"embebida\" />\n"
               "  <DEBUG NivelDebug=\"trace\" />\n</CONFIG>\n";
        ::setenv("HOME", raiz_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (raiz_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (raiz_ / "share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (raiz_ / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (raiz_ / "etc-xdg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (raiz_ / "runtime").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    ~Instalacion() {
        std::error_code ignored;
        fs::remove_all(raiz_, ignored);
    }
    fs::path Traza() const { return raiz_ / "share/zorvopdf/INS/zorvopdf.log"; }
    fs::path BaseDeDatos() const { return raiz_ / "share/zorvopdf/INS/ruzins.fdb"; }

private:
    fs::path raiz_;
};

pid_t Lanzar(const std::vector<std::string>& argumentos) {
    std::vector<char*> argv;
    for (const std::string& argumento : argumentos) argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (error != 0) throw std::runtime_error("no se pudo lanzar " + argumentos[0]);
    return pid;
}

int Esperar(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// isql-fb on the database with the script given: the engine's start, the
// attachment and the statements.
void Isql(const Instalacion& instalacion, const std::string& sql) {
    const fs::path script = instalacion.BaseDeDatos().parent_path() / "bench.sql";
    std::ofstream(script) << sql << "\n";
    if (Esperar(Lanzar({"isql-fb", "-q", "-user", "SYSDBA", "-i", script.string(),
                        instalacion.BaseDeDatos().string()})) != 0)
        throw std::runtime_error("isql-fb falló");
}

// One start up to the ready line; the program is then ended with SIGTERM
// (not timed). The seconds it took.
double Arrancar(const Instalacion& instalacion) {
    std::error_code ignored;
    fs::remove(instalacion.Traza(), ignored);
    const Clock::time_point inicio = Clock::now();
    const pid_t pid = Lanzar({ZOR_PROGRAM});
    while (Leer(instalacion.Traza()).find(kListo) == std::string::npos) {
        if (Clock::now() - inicio > std::chrono::seconds(120)) {
            ::kill(pid, SIGKILL);
            Esperar(pid);
            throw std::runtime_error("el programa no llegó a la ventana principal");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double segundos = std::chrono::duration<double>(Clock::now() - inicio).count();
    ::kill(pid, SIGTERM);
    if (Esperar(pid) != 0) throw std::runtime_error("el programa no terminó bien");
    return segundos;
}

Instalacion& Comun() {
    static Instalacion instalacion;
    static const bool creada = [] {
        Arrancar(instalacion);  // creates the database and registers the forms
        return true;
    }();
    (void)creada;
    return instalacion;
}

void BM_ArranqueEstable(benchmark::State& state) {
    Instalacion& instalacion = Comun();
    for (auto _ : state) state.SetIterationTime(Arrancar(instalacion));
}
BENCHMARK(BM_ArranqueEstable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The stored component versions are dropped before each start, as a new
// program version finds them.
void BM_ArranqueTrasCambioDeVersion(benchmark::State& state) {
    Instalacion& instalacion = Comun();
    for (auto _ : state) {
        Isql(instalacion, "delete from Z_REGISTRO where NOMBRE_VALOR = 'VersionComponentes'; commit;");
        state.SetIterationTime(Arrancar(instalacion));
    }
}
BENCHMARK(BM_ArranqueTrasCambioDeVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: isql-fb opening the same database for one query.
void BM_IsqlAbreLaBaseDeDatos(benchmark::State& state) {
    Instalacion& instalacion = Comun();
    for (auto _ : state) Isql(instalacion, "select count(*) from EMPRESA;");
}
BENCHMARK(BM_IsqlAbreLaBaseDeDatos)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
