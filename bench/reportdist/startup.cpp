// The program's start, process start to "main window ready" (the trace line
// the main window writes once it is placed on its main data module), on the
// embedded default database and on a copy of it that the loopback server
// holds: the steady start, and the first start after a version change, when
// every form registers itself again. The peer is isql-fb opening the same
// database (embedded, or through the server) and running one query: the
// engine's start or the server's attachment, which every start pays for.
//
// Needs a display-free Qt (QT_QPA_PLATFORM=offscreen is set here). The
// loopback variants need the server on 127.0.0.1 and its SYSDBA password in
// ZOR_FB_PASSWORD (scripts/lib/fbserver.sh); without them they report an
// error instead of a time.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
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
// (the embedded default database, or the connection given) and the trace on.
// The program finds its folders in the environment: Activar points it there.
class Instalacion {
public:
    static fs::path RaizDe(const std::string& nombre) {
        return fs::temp_directory_path() / ("zor-bench-arranque-" + std::to_string(::getpid()) + "-" + nombre);
    }
    Instalacion(const std::string& nombre, const std::string& conexion, const std::string& contrasena)
        : raiz_(RaizDe(nombre)),
          conexion_(conexion.empty() ? BaseDeDatos().string() : conexion),
          contrasena_(contrasena) {
        for (const char* sub : {"config", "share/zorvopdf/INS", "cache", "etc-xdg/zorvopdf", "runtime"})
            fs::create_directories(raiz_ / sub);
        fs::permissions(raiz_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(raiz_ / "etc-xdg/zorvopdf/zorvopdf.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
               "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\""
            << contrasena_ << "\" />\n  <DEBUG NivelDebug=\"trace\" />\n</CONFIG>\n";
        // The built-in installation's own options name the database the
        // program opens, as an installation's options do.
        if (!conexion.empty())
            std::ofstream(raiz_ / "share/zorvopdf/INS/zorvopdf.xml")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <BASE_DE_DATOS Conexion=\"" << conexion
                << "\" />\n</CONFIG>\n";
    }
    ~Instalacion() {
        std::error_code ignored;
        fs::remove_all(raiz_, ignored);
    }
    void Activar() const {
        ::setenv("HOME", raiz_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (raiz_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (raiz_ / "share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (raiz_ / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (raiz_ / "etc-xdg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (raiz_ / "runtime").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    fs::path Raiz() const { return raiz_; }
    fs::path Traza() const { return raiz_ / "share/zorvopdf/INS/zorvopdf.log"; }
    // The built-in installation's database, made by the first start.
    fs::path BaseDeDatos() const { return raiz_ / "share/zorvopdf/INS/ruzins.fdb"; }
    // What the program and isql-fb attach to, and the password isql-fb
    // gives (none for the embedded engine).
    const std::string& Conexion() const { return conexion_; }
    const std::string& Contrasena() const { return contrasena_; }
    bool Servidor() const { return conexion_ != BaseDeDatos().string(); }

private:
    fs::path raiz_;
    std::string conexion_;
    std::string contrasena_;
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

// isql-fb on the database with the script given: the engine's start or the
// server's attachment, and the statements.
void Isql(const Instalacion& instalacion, const std::string& sql) {
    const fs::path script = instalacion.Raiz() / "bench.sql";
    std::ofstream(script) << sql << "\n";
    std::vector<std::string> argumentos = {"isql-fb", "-q", "-user", "SYSDBA"};
    if (instalacion.Servidor()) argumentos.insert(argumentos.end(), {"-password", instalacion.Contrasena()});
    argumentos.insert(argumentos.end(), {"-i", script.string(), instalacion.Conexion()});
    if (Esperar(Lanzar(argumentos)) != 0) throw std::runtime_error("isql-fb falló");
}

// When the trace wrote the ready line: its time stamp, local time to the
// millisecond ("2026/12/13 08:01:02.345 (trace, 00000): ...").
std::optional<std::chrono::system_clock::time_point> MomentoListo(const std::string& traza) {
    const std::size_t listo = traza.find(kListo);
    if (listo == std::string::npos) return std::nullopt;
    const std::size_t inicio = traza.rfind('\n', listo);
    const std::string linea = traza.substr(inicio == std::string::npos ? 0 : inicio + 1, listo);
    static const std::regex sello(R"((\d{4})/(\d{2})/(\d{2}) (\d{2}):(\d{2}):(\d{2})\.(\d{3}))");
    std::smatch partes;
    if (!std::regex_search(linea, partes, sello)) return std::nullopt;
    std::tm campos{};
    campos.tm_year = std::stoi(partes[1]) - 1900;
    campos.tm_mon = std::stoi(partes[2]) - 1;
    campos.tm_mday = std::stoi(partes[3]);
    campos.tm_hour = std::stoi(partes[4]);
    campos.tm_min = std::stoi(partes[5]);
    campos.tm_sec = std::stoi(partes[6]);
    campos.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&campos)) + std::chrono::milliseconds(std::stoi(partes[7]));
}

// One start up to the ready line; the program is then ended with SIGTERM
// (not timed). The seconds from just before the process was made to the
// ready line's time stamp.
double Arrancar(const Instalacion& instalacion) {
    instalacion.Activar();
    std::error_code ignored;
    fs::remove(instalacion.Traza(), ignored);
    const auto lanzado = std::chrono::system_clock::now();
    const Clock::time_point inicio = Clock::now();
    const pid_t pid = Lanzar({ZOR_PROGRAM});
    std::optional<std::chrono::system_clock::time_point> listo;
    while (!(listo = MomentoListo(Leer(instalacion.Traza())))) {
        if (Clock::now() - inicio > std::chrono::seconds(120)) {
            ::kill(pid, SIGKILL);
            Esperar(pid);
            throw std::runtime_error("el programa no llegó a la ventana principal");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGTERM);
    if (Esperar(pid) != 0) throw std::runtime_error("el programa no terminó bien");
    // The stamp counts whole milliseconds: a start under one is never 0.
    return std::max(std::chrono::duration<double>(*listo - lanzado).count(), 0.0005);
}

Instalacion& Embebida() {
    static Instalacion instalacion("embebida", "", "embebida");
    static const bool creada = [] {
        Arrancar(instalacion);  // creates the database and registers the forms
        return true;
    }();
    (void)creada;
    return instalacion;
}

// The server runs as user firebird: it must be able to write the folder and
// the file.
void EntregarAlServidor(const fs::path& ruta) {
    if (::geteuid() == 0) {
        const passwd* cuenta = ::getpwnam("firebird");
        if (cuenta == nullptr || ::chown(ruta.c_str(), cuenta->pw_uid, cuenta->pw_gid) != 0)
            throw std::runtime_error("no se pudo entregar " + ruta.string() + " al usuario firebird");
        return;
    }
    fs::permissions(ruta, fs::perms::all, fs::perm_options::add);
}

// A copy of the embedded start's database, held by the loopback server;
// null (and the reason) without the server's password.
Instalacion* Servidor(std::string& error) {
    static std::string motivo;
    static std::unique_ptr<Instalacion> instalacion = []() -> std::unique_ptr<Instalacion> {
        const char* contrasena = std::getenv("ZOR_FB_PASSWORD");
        if (contrasena == nullptr || *contrasena == 0) {
            motivo = "ZOR_FB_PASSWORD no está puesta: arranque antes el servidor local";
            return nullptr;
        }
        try {
            const Instalacion& embebida = Embebida();
            const fs::path carpeta = Instalacion::RaizDe("servidor") / "servidor";
            const fs::path base = carpeta / "ruzsrv.fdb";
            const std::string conexion = "localhost/3050:" + base.string();
            auto made = std::make_unique<Instalacion>("servidor", conexion, contrasena);
            fs::create_directories(carpeta);
            fs::copy_file(embebida.BaseDeDatos(), base, fs::copy_options::overwrite_existing);
            EntregarAlServidor(carpeta);
            EntregarAlServidor(base);
            Arrancar(*made);
            // The start went through the server, not to a database of its own.
            if (Leer(made->Traza()).find(conexion) == std::string::npos)
                throw std::runtime_error("el programa no abrió " + conexion);
            return made;
        } catch (const std::exception& problema) {
            motivo = problema.what();
            return nullptr;
        }
    }();
    error = motivo;
    return instalacion.get();
}

// Args: 0 embedded, 1 the loopback server.
Instalacion* DeArgumento(benchmark::State& state) {
    if (state.range(0) == 0) return &Embebida();
    std::string error;
    Instalacion* servidor = Servidor(error);
    if (servidor == nullptr) state.SkipWithError(error.c_str());
    return servidor;
}

void BM_ArranqueEstable(benchmark::State& state) {
    Instalacion* instalacion = DeArgumento(state);
    if (instalacion == nullptr) return;
    for (auto _ : state) state.SetIterationTime(Arrancar(*instalacion));
}
BENCHMARK(BM_ArranqueEstable)->ArgName("servidor")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The stored component versions are dropped before each start, as a new
// program version finds them.
void BM_ArranqueTrasCambioDeVersion(benchmark::State& state) {
    Instalacion* instalacion = DeArgumento(state);
    if (instalacion == nullptr) return;
    for (auto _ : state) {
        Isql(*instalacion, "delete from Z_REGISTRO where NOMBRE_VALOR = 'VersionComponentes'; commit;");
        state.SetIterationTime(Arrancar(*instalacion));
    }
}
BENCHMARK(BM_ArranqueTrasCambioDeVersion)->ArgName("servidor")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: isql-fb opening the same database for one query.
void BM_IsqlAbreLaBaseDeDatos(benchmark::State& state) {
    Instalacion* instalacion = DeArgumento(state);
    if (instalacion == nullptr) return;
    for (auto _ : state) Isql(*instalacion, "select count(*) from EMPRESA;");
}
BENCHMARK(BM_IsqlAbreLaBaseDeDatos)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
