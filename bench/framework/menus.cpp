// The command and menu model and the form registration on the demo
// database, embedded (argument 0) and through the loopback server (1):
// - loading the model from 5,000 Z_GET_MENUS rows over 200 forms, beside a
//   bare fetch of the same rows (the model indexes entries by code, so the
//   load stays linear in the rows);
// - ProtocolizarFormulario's first run for a form of 50 and of 300 buttons
//   (time per form; statements per component as a counter, counted in the
//   registration's trace on one extra run).

#include <benchmark/benchmark.h>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/benchdatabase.h"
#include "database/zordb.h"
#include "foundation/trace.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorappmenus.h"
#include "platform/firebird/fbstatement.h"

using namespace zor;
using namespace zor::bench;

namespace {

constexpr int kForms = 200;
constexpr int kEntriesPerForm = 25;

std::string Password(Access access) {
    const char* password = std::getenv("ZOR_FB_PASSWORD");
    return access == Access::Loopback && password != nullptr ? password : "";
}

// The connection objects are closed at the end of main, while the client
// library's per-thread state still lives.
std::unique_ptr<TZorDB> connections[2];

// The demo database with the menus of 200 forms, and a connection object
// registered for the application "PDF"; made once per access.
TZorDB* MenuDatabase(Access access, std::string& error) {
    DemoDatabase* demo = Demo(access, error);
    if (demo == nullptr) return nullptr;
    std::unique_ptr<TZorDB>& db = connections[access == Access::Embedded ? 0 : 1];
    if (db) return db.get();
    demo->Run(
        "execute block as declare f integer = 0; declare e integer; begin "
        "while (f < " +
        std::to_string(kForms) +
        ") do begin "
        "insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, ES_FIJO, NOMBRE_CLASE) "
        "values ('PDF', 'FORMMENU' || :f, 'FormMenu' || :f, 'S', 'TFormMenu' || :f); "
        "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, ES_FIJO, ORDEN) "
        "values ('PDF', 'FORMMENU' || :f, 'MAINMENU', 'MainMenu', 'S', 0); "
        "e = 1; while (e < " +
        std::to_string(kEntriesPerForm) +
        ") do begin "
        "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, PERTENECE_A, "
        "ES_FIJO, "
        "ETIQUETA, ORDEN, SHORTCUT) values ('PDF', 'FORMMENU' || :f, 'ITEM' || :e, 'Item' || :e, "
        "'MAINMENU', "
        "'N', 'Elemento ' || :e, :e, iif(mod(:e, 5) = 0, 'Ctrl+F' || mod(:e, 12), null)); "
        "e = e + 1; end f = f + 1; end end");
    db = TZorDB::CreateFromParams(demo->ConnectionString(), "SYSDBA", "", Password(access), "PDF",
                                  true);
    return db.get();
}

void BM_MenuModelLoad(benchmark::State& state) {
    const Access access = AccessOf(state.range(0));
    std::string error;
    TZorDB* db = MenuDatabase(access, error);
    if (db == nullptr) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        TZorAppMenus model(*db);
        benchmark::DoNotOptimize(model.FormMenusCount());
    }
    state.SetLabel(AccessName(access));
    state.counters["rows"] = kForms * kEntriesPerForm;
}
BENCHMARK(BM_MenuModelLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer: the same rows fetched and read column by column, nothing kept.
void BM_MenuRowsBareFetch(benchmark::State& state) {
    const Access access = AccessOf(state.range(0));
    std::string error;
    TZorDB* db = MenuDatabase(access, error);
    if (db == nullptr) return state.SkipWithError(error.c_str());
    for (auto _ : state) {
        TZorQuery* query = db->GetFreeROQuery();
        query->SetSQL("select * from Z_GET_MENUS(null) ");
        query->ExecQuery();
        size_t bytes = 0;
        while (!query->Eof()) {
            for (int i = 0; i < query->FieldCount(); ++i)
                bytes += query->Fields(i).AsString().size();
            query->Next();
        }
        query->Close();
        db->FreeROQuery(query);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(AccessName(access));
}
BENCHMARK(BM_MenuRowsBareFetch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

struct ButtonForm {
    QWidget form;
    explicit ButtonForm(int buttons) {
        form.setObjectName("FormBench");
        for (int i = 0; i < buttons; ++i) new QPushButton("Botón " + QString::number(i), &form);
        int i = 0;
        for (QObject* child : form.children()) child->setObjectName("Btn" + QString::number(i++));
    }
};

void Forget(TZorDB& db) {
    TZorQuery& query = *db.DefaultRWQuery();
    query.SetSQL("delete from Z_FORM where COD_APLICACION = 'PDF' and CODIGO = 'FORMBENCH'");
    query.ExecQuery();
    query.Close();
    db.RWTransaction()->Commit();
}

int CountStatements(TZorDB& db, QWidget& form, int components) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / "zorbench-registro.log";
    std::filesystem::remove(log);
    TraceSettings settings;
    settings.Level = tlAll;
    settings.FileName = log.string();
    SetTrace(settings);
    Forget(db);
    TZorRegistroForms(db, "PDF", "contar", nullptr).ProtocolizarFormulario(&form);
    SetTrace(TraceSettings{});
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    std::filesystem::remove(log);
    const std::string all = text.str();
    int statements = 0;
    for (size_t at = all.find("ProtocolizarFormulario: "); at != std::string::npos;
         at = all.find("ProtocolizarFormulario: ", at + 1))
        ++statements;
    return statements / (components + 1);
}

void BM_ProtocolizarFormularioFirstRun(benchmark::State& state) {
    const int buttons = static_cast<int>(state.range(0));
    const Access access = AccessOf(state.range(1));
    std::string error;
    TZorDB* db = MenuDatabase(access, error);
    if (db == nullptr) return state.SkipWithError(error.c_str());
    ButtonForm f(buttons);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Forget(*db);
        const std::string version = "bench-" + std::to_string(++run);
        state.ResumeTiming();
        TZorRegistroForms(*db, "PDF", version, nullptr).ProtocolizarFormulario(&f.form);
    }
    state.counters["statements_per_component"] = CountStatements(*db, f.form, buttons);
    state.SetLabel(AccessName(access));
}
BENCHMARK(BM_ProtocolizarFormularioFirstRun)
    ->Args({50, 0})
    ->Args({300, 0})
    ->Args({50, 1})
    ->Args({300, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunOffscreenBenchmarks(argc, argv, [] {
        for (auto& connection : connections) connection.reset();
    });
}
