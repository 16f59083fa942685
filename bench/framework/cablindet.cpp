// PgDn held for 10 s on the header/lines form: a header of 10,000 records
// scrolled a page of 20 records every 33 ms (about 30 scrolls a second),
// with the real level timers. The lines re-open at most once per 300 ms
// (about 34 times in 10 s) however fast the header moves; reported are the
// re-openings and the time each took (BeforeOpen to AfterOpen: the
// statement run and its rows fetched). Beside it, the floor: the same lines statement opened and
// closed by a bare dataset with the parameter set by hand.

#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/scratchdatabase.h"
#include "database/zoribdataset.h"
#include "framework/forms/unitformcablindet.h"
#include "platform/widgets/formfactory.h"

using namespace zor;

namespace {

constexpr int kHeaderRows = 10000;
constexpr int kLinesPerHeader = 5;
constexpr int kPage = 20;
constexpr int kScrollEveryMs = 33;
constexpr int kHeldMs = 10000;

constexpr const char* kLinesSelect = "select COD_CAB, NRO, NOMBRE from LIN where COD_CAB = :ID order by NRO";

// The scratch database with the header and its lines, made at first use
// and dropped at the end of main, while the client library's per-thread
// state still lives.
std::unique_ptr<bench::ScratchDatabase> db;

bench::ScratchDatabase& Database() {
    if (!db) {
        db = std::make_unique<bench::ScratchDatabase>("cablindet");
        db->Run(
            "create table CAB (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(15,2), "
            "STAMP timestamp, FLAG char(1), NOTE varchar(40))");
        db->Run(
            "create table LIN (COD_CAB integer not null, NRO integer not null, NOMBRE varchar(40), "
            "primary key (COD_CAB, NRO))");
        db->FillSixColumns("CAB", kHeaderRows);
        db->Run("execute block as declare i integer = 0; declare n integer; begin while (i < " +
                std::to_string(kHeaderRows) + ") do begin n = 0; while (n < " + std::to_string(kLinesPerHeader) +
                ") do begin insert into LIN values (:i, :n, 'Línea ' || :n); n = n + 1; end i = i + 1; end end");
    }
    return *db;
}

// The form over CAB and LIN, timing each opening of the lines.
class TFormPgDn : public TFormCabLinDet {
public:
    explicit TFormPgDn(QWidget* owner) : TFormCabLinDet(owner) {
        bench::ScratchDatabase& db = Database();
        IBT().SetDefaultDatabase(&db.database);
        Cab.SetDatabase(&db.database);
        Lin.SetDatabase(&db.database);
        Cab.SetSelectSQL("select ID, NAME, AMOUNT from CAB order by ID");
        Lin.SetSelectSQL(kLinesSelect);
        Lin.BeforeOpen = [this](DataSet&) { reloj.start(); };
        Lin.AfterOpen = [this](DataSet&) {
            const double ms = static_cast<double>(reloj.nsecsElapsed()) / 1e6;
            ++aperturas;
            total += ms;
            peor = std::max(peor, ms);
        };
    }
    QElapsedTimer reloj;
    int aperturas = 0;
    double total = 0;
    double peor = 0;
};

void BM_PgDnHeld10s_LinesReopenings(benchmark::State& state) {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (!factory.IsRegistered("TFormPgDn"))
        factory.Register<TFormPgDn>("TFormPgDn",
                                    {"TFormPgDn", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    for (auto _ : state) {
        std::unique_ptr<TFormPgDn> form(static_cast<TFormPgDn*>(factory.Create("TFormPgDn", nullptr)));
        form->show();
        // The opening of the form itself is not counted.
        QTest::qWait(800);
        form->aperturas = 0;
        form->total = form->peor = 0;
        int scrolls = 0;
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < kHeldMs) {
            form->Cab.MoveBy(kPage);
            ++scrolls;
            QTest::qWait(kScrollEveryMs);
        }
        QTest::qWait(2 * TFormCabLinDet::kIntervaloNivel);
        state.counters["scrolls"] = scrolls;
        state.counters["header_row"] = form->Cab.RecNo();
        state.counters["reopenings"] = form->aperturas;
        state.counters["ms_per_reopening"] = form->aperturas > 0 ? form->total / form->aperturas : 0;
        state.counters["ms_worst_reopening"] = form->peor;
    }
}
BENCHMARK(BM_PgDnHeld10s_LinesReopenings)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LinesOpenBare(benchmark::State& state) {
    bench::ScratchDatabase& db = Database();
    TZorIBDataSet lines;
    lines.SetDatabase(&db.database);
    lines.SetTransaction(&db.transaction);
    lines.SetSelectSQL(kLinesSelect);
    if (!db.transaction.Active()) db.transaction.StartTransaction();
    int id = 0;
    for (auto _ : state) {
        lines.ParamByName("ID").SetAsInteger(id);
        lines.Open();
        benchmark::DoNotOptimize(lines.RecordCount());
        lines.Close();
        id = (id + kPage) % kHeaderRows;
    }
    db.transaction.Commit();
}
BENCHMARK(BM_LinesOpenBare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return zor::bench::RunOffscreenBenchmarks(argc, argv, [] { db.reset(); });
}
