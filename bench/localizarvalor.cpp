// Pre-selecting the stored codes of a multi-valued field in a lookup:
// LocalizarValor of 50 paths of three codes ("root/branch/leaf", each step
// found under the key of the one before) on a 100,000-row tree table held
// in the Firebird dataset's cache, against the plain locate of the same 50
// leaves by their key (what a lookup without tree paths costs). The counter
// "ratio" is path time over plain time in the same iteration.
//
// The tree: 100 roots, 10 branches under each, 98,900 leaves spread over
// the branches; a code is unique under its parent only.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/scratchdatabase.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "platform/core/variant.h"
#include "platform/firebird/fbdataset.h"

namespace {

using namespace zor;
using Clock = std::chrono::steady_clock;

constexpr int kFilas = 100000;
constexpr int kRaices = 100;
constexpr int kRamas = 1000;

struct Arbol {
    bench::ScratchDatabase base{"localizarvalor"};
    FbDataSet datos;
    std::vector<std::string> rutas;
    std::vector<int> hojas;

    Arbol() {
        base.Run("create table NODO (ID integer not null primary key, CODIGO varchar(20), PADRE integer)");
        // Roots 0-99, branches 100-1099 (ten under each root), leaves after.
        base.Run("execute block as declare i integer = 0; begin while (i < " + std::to_string(kFilas) +
                 ") do begin insert into NODO values (:i, "
                 "case when :i < 100 then 'R' || :i when :i < 1100 then 'B' || mod(:i, 10) "
                 "else 'L' || (:i / 1000) end, "
                 "case when :i < 100 then null when :i < 1100 then (:i - 100) / 10 "
                 "else 100 + mod(:i, 1000) end); i = i + 1; end end");
        datos.SetDatabase(&base.database);
        datos.SetTransaction(&base.transaction);
        datos.SetSelectSQL("select ID, CODIGO, PADRE from NODO order by ID");
        if (!base.transaction.Active()) base.transaction.StartTransaction();
        datos.Open();
        datos.Last();  // the whole table in the cache
        // 50 leaves spread over the table, with their paths.
        for (int n = 0; n < 50; ++n) {
            const int hoja = kRaices + kRamas + n * ((kFilas - kRaices - kRamas) / 50) + n;
            const int rama = 100 + hoja % 1000;
            const int raiz = (rama - 100) / 10;
            hojas.push_back(hoja);
            rutas.push_back("R" + std::to_string(raiz) + "/B" + std::to_string(rama % 10) + "/L" +
                            std::to_string(hoja / 1000));
        }
    }
};

void BM_LocalizarValorPathsAgainstPlainLocate(benchmark::State& state) {
    static Arbol arbol;
    double conRuta = 0;
    double plano = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (const std::string& ruta : arbol.rutas)
            if (!LocalizarValor(arbol.datos, ruta, "CODIGO", "ID", "PADRE", "/"))
                state.SkipWithError(("not found: " + ruta).c_str());
        conRuta += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (const int hoja : arbol.hojas) benchmark::DoNotOptimize(arbol.datos.Locate("ID", Variant(hoja)));
        plano += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["path_ms"] = benchmark::Counter(conRuta * 1000, benchmark::Counter::kAvgIterations);
    state.counters["plain_ms"] = benchmark::Counter(plano * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = plano > 0 ? conRuta / plano : 0;
}
BENCHMARK(BM_LocalizarValorPathsAgainstPlainLocate)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
