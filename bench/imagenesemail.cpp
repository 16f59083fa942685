// The task form's post of a changed e-mail body: a body of about 1 MB that
// references 50 pictures of 200 KB, synchronised into the task's image rows
// on the embedded demo database and committed, beside the floor any such
// post pays: the same 50 files read and written into the same rows by one
// prepared statement, without reading the HTML or looking the rows up.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/benchdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "reportdist/imagenesemail.h"

namespace {

namespace fs = std::filesystem;

// Builds one set of picture files and one HTML body, then times two ways of storing those files in
// the database. Both benchmarks share one static data object, made on first use and removed at
// exit, and each opens its own demo database before its timed loop. Every iteration ends in one
// retaining commit, which keeps the transaction open for the next.
constexpr int kImagenes = 50;
constexpr std::size_t kBytesImagen = 200 * 1024;
constexpr std::size_t kBytesCuerpo = 1024 * 1024;

struct Datos {
    fs::path folder = fs::temp_directory_path() / ("zorbench-imagenes-" + std::to_string(getpid()));
    std::vector<std::string> files;
    zor::TareaEmail tarea;

    Datos() {
        fs::create_directories(folder);
        std::string body = "<html><body>";
        for (int i = 0; i < kImagenes; ++i) {
            const fs::path file = folder / ("imagen " + std::to_string(i) + ".png");
            // The temporary stream closes at the end of the statement, so the file is complete on
            // disk before anything reads it. Letters repeat after 26 files: pictures 0 and 26 both
            // hold only 'a' and differ just in name.
            std::ofstream(file, std::ios::binary) << std::string(kBytesImagen, static_cast<char>('a' + i % 26));
            files.push_back(file.string());
            body += "<p>Párrafo " + std::to_string(i) + "</p><img src=\"file://" + file.string() + "\">";
        }
        // Whole paragraphs are appended, so the body passes 1 MB by less than one filler before
        // the closing tags.
        const std::string filler = "<p>Texto del informe con <b>negritas</b> y enlaces.</p>\n";
        while (body.size() < kBytesCuerpo) body += filler;
        body += "</body></html>";
        // The same key stands as the literals '1' and 10000 in the direct statement's SQL; change
        // both together or the benchmarks write to different tasks.
        tarea.CodLote = "1";
        tarea.NroLinea = 10000;
        tarea.Cuerpos[1] = body;
    }
    ~Datos() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Datos& LosDatos() {
    static Datos datos;
    return datos;
}

void BM_SincronizarImagenesEmail(benchmark::State& state) {
    Datos& datos = LosDatos();
    zor::bench::DemoDatabase demo(zor::bench::Access::Embedded);
    for (auto _ : state) {
        zor::SincronizarImagenesEmail(demo.database, demo.transaction, datos.tarea, {"EMAIL_CUERPO"}, nullptr);
        demo.transaction.CommitRetaining();
    }
    // Counts pictures only, 50 x 204,800 = 10,240,000 bytes an iteration; the HTML is left out so
    // that both rates compare.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImagenes * kBytesImagen);
}
BENCHMARK(BM_SincronizarImagenesEmail)->Unit(benchmark::kMillisecond);

void BM_EscribirImagenesDirecto(benchmark::State& state) {
    Datos& datos = LosDatos();
    zor::bench::DemoDatabase demo(zor::bench::Access::Embedded);
    zor::FbStatement save(&demo.database, &demo.transaction);
    // With no MATCHING clause Firebird looks for an existing row by primary key, so repeated
    // iterations can write the same keys.
    save.SetSQL(
        "update or insert into SS_TAREA_EMAIL_IMAGENES (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE_FICHERO, "
        "CONTENIDO) values ('1', 10000, :NRO_LINEA, :NOMBRE_FICHERO, :CONTENIDO)");
    save.Prepare();
    for (auto _ : state) {
        for (int i = 0; i < kImagenes; ++i) {
            std::ifstream file(datos.files[static_cast<std::size_t>(i)], std::ios::binary);
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            // Numbers the rows 10000, 20000 and so on up to 500000.
            save.ParamByName("NRO_LINEA").SetAsInteger((i + 1) * 10000);
            save.ParamByName("NOMBRE_FICHERO").SetAsString(datos.files[static_cast<std::size_t>(i)]);
            save.ParamByName("CONTENIDO").SetAsBytes(std::move(bytes));
            save.ExecQuery();
            save.Close();
        }
        demo.transaction.CommitRetaining();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImagenes * kBytesImagen);
}
BENCHMARK(BM_EscribirImagenesDirecto)->Unit(benchmark::kMillisecond);

}  // namespace
