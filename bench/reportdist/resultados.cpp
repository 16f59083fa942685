// The results form over 1,000,000 results on the loopback server, newest
// first: the time to its first screen (the form made, its header opened
// with the dictionary's default filter, shown) with the descending index
// on SS_RESULTADO.ID and with that index switched off, and the filter on
// one batch applied to the open form. Beside them, isql-fb fetching the
// same first 50 rows, and isql-fb attaching and running an empty query
// (the part of its time that is only its start and its attachment).
//
// Needs the loopback server and ZOR_FB_PASSWORD (the README's server).

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/benchdatabase.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "platform/widgets/formfactory.h"
#include "reportdist/unitformresultado.h"

using namespace zor;

namespace {

constexpr int kResultados = 1000000;
constexpr int kLotes = 50;
constexpr const char* kIndiceDesc = "IX_SS_RESULTADO_ID_DESC";

bench::DemoDatabase* Base(benchmark::State& state) {
    std::string error;
    bench::DemoDatabase* demo = bench::Demo(bench::Access::Loopback, error);
    if (demo == nullptr) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    static bool lleno = false;
    if (!lleno) {
        lleno = true;
        // One failed run in ten, as the batch processor leaves them.
        demo->Run("execute block as declare i integer = 0; begin while (i < " + std::to_string(kResultados) +
                  ") do begin insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, FECHA_EJEC, RESULTADO, "
                  "RESULTADO_ENVIO) values (mod(:i, " + std::to_string(kLotes) +
                  "), 10000, dateadd(:i second to timestamp '2020-01-01 00:00:00'), "
                  "dateadd(:i second to timestamp '2020-01-01 00:00:00'), iif(mod(:i, 10) = 0, 'Error', "
                  "'Correcto'), 'Enviado'); i = i + 1; end end");
        demo->Run("set statistics index " + std::string(kIndiceDesc));
    }
    return demo;
}

void Indice(bench::DemoDatabase& demo, bool activo) {
    demo.Run("alter index " + std::string(kIndiceDesc) + (activo ? " active" : " inactive"));
}

bench::DemoDatabase* demoActual = nullptr;

// The results form on the benchmark's database.
class TFormResultadoBench : public TFormResultado {
public:
    explicit TFormResultadoBench(QWidget* owner) : TFormResultado(owner) {
        IBT().SetDefaultDatabase(&demoActual->database);
        Cab.SetDatabase(&demoActual->database);
    }
};

std::unique_ptr<TFormResultado> AbrirResultados() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (!factory.IsRegistered("TFormResultadoBench"))
        factory.Register<TFormResultadoBench>(
            "TFormResultadoBench",
            {"TFormResultadoBench", "TFormResultado", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase",
             "TForm"});
    std::unique_ptr<TFormResultado> form(
        static_cast<TFormResultado*>(factory.Create("TFormResultadoBench", nullptr)));
    form->show();
    QApplication::processEvents();
    return form;
}

void BM_ResultadosPrimeraPantalla(benchmark::State& state) {
    bench::DemoDatabase* demo = Base(state);
    if (demo == nullptr) return;
    demoActual = demo;
    const bool conIndice = state.range(0) == 1;
    Indice(*demo, conIndice);
    for (auto _ : state) {
        std::unique_ptr<TFormResultado> form = AbrirResultados();
        benchmark::DoNotOptimize(form->Cab.FieldByName("ID").AsInteger());
    }
    if (!conIndice) Indice(*demo, true);
    state.SetLabel(conIndice ? "con índice descendente" : "sin índice descendente");
}
BENCHMARK(BM_ResultadosPrimeraPantalla)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ResultadosFiltroLote(benchmark::State& state) {
    bench::DemoDatabase* demo = Base(state);
    if (demo == nullptr) return;
    demoActual = demo;
    std::unique_ptr<TFormResultado> form = AbrirResultados();
    int lote = 0;
    for (auto _ : state) {
        form->DSCab.AddFiltro("COD_LOTE", "=" + std::to_string(lote));
        benchmark::DoNotOptimize(form->Cab.FieldByName("ID").AsInteger());
        state.PauseTiming();
        form->DSCab.AddFiltro("COD_LOTE", "");
        lote = (lote + 7) % kLotes;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResultadosFiltroLote)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// isql-fb on the same database through the same server, the query read
// from a script; its output is thrown away.
void Isql(benchmark::State& state, const std::string& query) {
    bench::DemoDatabase* demo = Base(state);
    if (demo == nullptr) return;
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("zorbench-isql-" + std::to_string(getpid()) + ".sql");
    std::ofstream(script) << query << "\n";
    const std::string command = "isql-fb -q -user SYSDBA -password '" + std::string(std::getenv("ZOR_FB_PASSWORD")) +
                                "' -i " + script.string() + " " + demo->ConnectionString() + " >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("isql-fb falló");
    std::filesystem::remove(script);
}

void BM_IsqlPrimeras50(benchmark::State& state) {
    Isql(state, "select first 50 * from SS_RESULTADO order by ID desc;");
}
BENCHMARK(BM_IsqlPrimeras50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_IsqlSoloConexion(benchmark::State& state) { Isql(state, "select 1 from rdb$database;"); }
BENCHMARK(BM_IsqlSoloConexion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return zor::bench::RunOffscreenBenchmarks(argc, argv); }
