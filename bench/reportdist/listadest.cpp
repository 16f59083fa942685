// A dynamic recipient list over 200,000 third parties, on the recipient-list
// form, offscreen, demo database (embedded):
// - open: the list's statement prepared and opened by the form
//   (AplicarTipoLista), the grid showing its first rows;
// - to the end: the same, then the last row made current in the grid
//   (every row fetched), with the memory the rows take (resident set
//   before and after, per row);
// beside them the floor: the same statement fetched by a bare statement,
// every column read as text.

#include <QAbstractItemModel>
#include <QTest>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/benchdatabase.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "foundation/zorappopt.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/grid/zordbgrid.h"
#include "framework/mainwindow/unitformprincipal.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/formfactory.h"
#include "reportdist/unitformlistadest.h"

using namespace zor;

namespace {

constexpr int kTerceros = 200000;
// Prepared() stores this text as the list's own SQL and BM_BareFetch runs it directly, so both
// read the same rows. It is placed between single quotes in an update, so it must not contain one
// itself.
constexpr const char* kSelect = "select TIPO, CODIGO, RAZON_SOCIAL, CIF_NIF, CORREO_E, POBLACION from TERCERO";

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// socket is closed before returning, so the port is not reserved for the caller.
int FreeUdpPort() {
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size);
    close(handle);
    return ntohs(address.sin_port);
}

// The second figure in statm is the resident size in pages: 25,600 pages of 4,096 bytes give 100
// MB. If the file can't be read the result is 0.
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The smart pointers own their objects; form and demo are plain pointers, and main deletes the
// form. A non-empty error means other members may be unset, so the benchmarks test it before
// touching the form.
struct Lista {
    OptionPtr<TZorAppOpt> options;
    std::unique_ptr<TFormPrincipal> window;
    std::unique_ptr<TDMPrincipal> principal;
    TFormListaDest* form = nullptr;
    bench::DemoDatabase* demo = nullptr;
    std::string error;
};

// Made once: the third parties, the list over them, the form on it.
Lista& Prepared() {
    // A failed setup is kept like a good one: it is not tried again, and each benchmark skips with
    // the stored message.
    static Lista lista = [] {
        Lista made;
        made.demo = bench::Demo(bench::Access::Embedded, made.error);
        if (made.demo == nullptr) return made;
        try {
            // The two port numbers are picked now and written into the procedure's text, so every
            // call returns the same two rows.
            made.demo->Run("create or alter procedure UT_GET_PUERTOS_ESCUCHA returns (S_PUERTO integer) as begin "
                           "S_PUERTO = " + std::to_string(FreeUdpPort()) + "; suspend; S_PUERTO = " +
                           std::to_string(FreeUdpPort()) + "; suspend; end");
            // Row 4, for instance, becomes type CL, code T0000004 and town Población 4. Every
            // third row, from 0 on, is a PR, and the 500 towns get 400 rows each.
            made.demo->Run("execute block as declare i integer = 0; begin while (i < " + std::to_string(kTerceros) +
                           ") do begin insert into TERCERO (TIPO, CODIGO, RAZON_SOCIAL, CIF_NIF, CORREO_E, POBLACION) "
                           "values (iif(mod(:i, 3) = 0, 'PR', 'CL'), 'T' || lpad(:i, 7, '0'), "
                           "'Tercero número ' || :i || ', S.L.', 'B' || lpad(:i, 8, '0'), "
                           "'correo' || :i || '@example.com', 'Población ' || mod(:i, 500)); i = i + 1; end end");
            made.demo->Run(std::string("update SS_LISTA_DEST set SELECT_SQL = '") + kSelect +
                           "', CONFIRMADO = 'N' where CODIGO = '2'");
            auto& factory = widgets::FormFactory::Instance();
            factory.Register<TFormPrincipal>("TFormPrincipal", {"TFormPrincipal", "TZorFormBase", "TForm"});
            RegistrarFormListaDest();
            made.options = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvobench", &TZorAppOpt::StaticClass(), ".spx");
            made.options->BASE_DE_DATOS().Conexion = made.demo->ConnectionString();
            made.options->BASE_DE_DATOS().Usuario = "SYSDBA";
            made.options->BASE_DE_DATOS().Contrasena = "embedded";
            made.window.reset(static_cast<TFormPrincipal*>(factory.Create("TFormPrincipal", nullptr)));
            TEntornoDM entorno;
            // Only the address is handed over: the options stay owned by the returned object, so
            // they have to outlive the data module.
            entorno.Opciones = made.options.get();
            entorno.CodApp = "PDF";
            entorno.AppVersion = "1.0.0.1";
            entorno.DBConnected = true;
            made.principal = std::make_unique<TDMPrincipal>(entorno);
            made.principal->SetVentanaPrincipal(made.window.get());
            made.principal->DataModuleCreate();
            made.window->SetDataModule(made.principal->DM(0));
            made.form = static_cast<TFormListaDest*>(AbrirForm(made.window.get(), "TFormListaDest", 0, ""));
            made.form->show();
            // Several lists open in the list view, where the lines wait.
            QApplication::processEvents();
            made.form->SetModoLista(false);
            // Runs the event loop for half a second, so that work the form has queued or put on
            // timers can happen before the next step.
            QTest::qWait(500);
            made.form->Cab.Last();
            QTest::qWait(500);
            // Without this check the benchmarks could time a list that is not on LinDinamica at
            // all.
            if (made.form->DSLinDinEstat.GetDataSet() != &made.form->LinDinamica)
                made.error = "the list did not become dynamic";
        } catch (const std::exception& problem) {
            made.error = problem.what();
        }
        return made;
    }();
    return lista;
}

// The form opens the list's statement again, as when the list is chosen.
void Reabrir(TFormListaDest& form) {
    // Closing the dataset and emptying its SQL makes AplicarTipoLista start with no statement in
    // place.
    form.LinDinamica.Close();
    form.LinDinamica.SetSQL("");
    form.AplicarTipoLista();
    QApplication::processEvents();
}

void BM_ListaDinamica_Abrir(benchmark::State& state) {
    Lista& lista = Prepared();
    if (!lista.error.empty()) return state.SkipWithError(lista.error.c_str());
    for (auto _ : state) Reabrir(*lista.form);
    state.counters["rows_fetched"] = lista.form->LinDinamica.RowCount();
}
BENCHMARK(BM_ListaDinamica_Abrir)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListaDinamica_HastaElFinal(benchmark::State& state) {
    Lista& lista = Prepared();
    if (!lista.error.empty()) return state.SkipWithError(lista.error.c_str());
    TFormListaDest& form = *lista.form;
    // The first fetch of every row grows the process; later ones reuse
    // what the allocator kept: the largest growth is the rows' memory.
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous rows are dropped with the clock stopped and before the first memory
        // reading, so the growth is measured from a closed list.
        form.LinDinamica.Close();
        form.LinDinamica.SetSQL("");
        QApplication::processEvents();
        const double before = ResidentMB();
        state.ResumeTiming();
        form.AplicarTipoLista();
        form.GridLinGeneral->setFocus();
        QTest::keyClick(form.GridLinGeneral, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        growth = std::max(growth, ResidentMB() - before);
    }
    const int rows = form.LinDinamica.RowCount();
    state.counters["rows"] = rows;
    // Either sign of the end gives 1; a 0 tells that the cursor did not get to the last row.
    state.counters["at_last"] = form.LinDinamica.Eof() || form.LinDinamica.RecNo() == rows;
    state.counters["grid_rows"] = form.GridLinGeneral->model()->rowCount();
    state.counters["model_MB"] = growth;
    // 100 MB over 200,000 rows would give about 524 bytes; no rows gives 0 instead of a division
    // by zero.
    state.counters["bytes_per_row"] = rows > 0 ? growth * 1024 * 1024 / rows : 0;
}
BENCHMARK(BM_ListaDinamica_HastaElFinal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareFetch(benchmark::State& state) {
    Lista& lista = Prepared();
    if (!lista.error.empty()) return state.SkipWithError(lista.error.c_str());
    bench::DemoDatabase& demo = *lista.demo;
    // The transaction belongs to the shared demo database and may already be running; the commit
    // after the loop ends it either way.
    if (!demo.transaction.Active()) demo.transaction.StartTransaction();
    long rows = 0;
    for (auto _ : state) {
        FbStatement statement(&demo.database, &demo.transaction);
        statement.SetSQL(kSelect);
        statement.ExecQuery();
        // Reset on each pass, so the counter reports one fetch and not the sum of three.
        rows = 0;
        for (; !statement.Eof(); statement.Next()) {
            for (int i = 0; i < statement.FieldCount(); ++i) benchmark::DoNotOptimize(statement.Fields(i).AsString());
            ++rows;
        }
        statement.Close();
    }
    demo.transaction.Commit();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BareFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return zor::bench::RunOffscreenBenchmarks(argc, argv, [] {
        // The form goes first, then the data module that was given the window, then the window
        // itself. Left to the static object, the last two would be destroyed only after main
        // returned. After a failed setup the pointers may be null, which delete and reset accept.
        Lista& lista = Prepared();
        delete lista.form;
        lista.principal.reset();
        lista.window.reset();
    });
}
