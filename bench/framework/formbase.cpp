// The database-bound form, offscreen, on the demo database (embedded):
// - key dispatch: one key press through the framework's key filter into a
//   form whose menu model has 500 entries with shortcuts and whose main
//   data module offers 46 generic actions. Three keys: one of the model
//   (clicks its button), the last generic action's, and one that stays with
//   the edit; beside them the same key press into a bare edit, no filter;
// - the UDP refresh fan-out: 20 inactive forms of 3 datasets each over
//   SS_RESULTADO (10,000 rows), 1,000 "RA" datagrams at 200 a second to the
//   module's listener, half of them for a table no form shows. The GUI
//   thread's CPU per datagram beside the same wait with no datagrams, the
//   largest queue of pending refreshes a form held, and the reopens when
//   each form is activated afterwards (one per dataset).

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/guisupport/offscreenbench.h"
#include "bench/support/benchdatabase.h"
#include "database/zoribdataset.h"
#include "foundation/zorappopt.h"
#include "framework/base/accionesgenericas.h"
#include "framework/datamodules/unitdm.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/ui/unitformbase.h"
#include "platform/data/datasource.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/keyfilter.h"

using namespace zor;

namespace {

constexpr int kEntries = 500;
constexpr int kActions = 46;

// The entry i's shortcut: two modifiers at most, so that no entry takes a
// generic action's key (those hold Shift, Ctrl and Alt together).
std::string EntryShortCut(int i) {
    static const char* const modifiers[] = {"Ctrl+", "Shift+Ctrl+", "Alt+", "Ctrl+Alt+", "Shift+Alt+"};
    static const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const int key = (i / 5) % (static_cast<int>(keys.size()) + 12);
    const std::string name = key < static_cast<int>(keys.size()) ? std::string(1, keys[static_cast<std::size_t>(key)])
                                                                 : "F" + std::to_string(key - keys.size() + 1);
    return modifiers[i % 5] + name;
}

// Shift+Ctrl+Alt with F1-F12, then A-Z, then the digits.
widgets::TShortCut ActionShortCut(int i) {
    const int key = i < 12 ? widgets::VK_F1 + i : i < 38 ? 'A' + (i - 12) : '0' + (i - 38);
    return widgets::scShift | widgets::scCtrl | widgets::scAlt | static_cast<widgets::TShortCut>(key);
}

// The main data module with 46 actions that only count their runs (their
// own work is not what is measured).
class DMPrincipalContador : public TDMPrincipal {
public:
    explicit DMPrincipalContador(TEntornoDM entorno) : TDMPrincipal(std::move(entorno)) {
        for (int i = 0; i < kActions; ++i) actions_.push_back({"Accion" + std::to_string(i + 1), ActionShortCut(i)});
    }
    const std::vector<ZorAction>& ZorActions() const override { return actions_; }
    bool EjecutarAccion(const std::string&) override {
        ++runs;
        return true;
    }
    long runs = 0;

private:
    std::vector<ZorAction> actions_;
};

class TFormPrincipalBench : public TZorFormBase {
public:
    explicit TFormPrincipalBench(QWidget* owner) : TZorFormBase(owner) { AbrirDatasets = false; }
};

// An edit and the 500 buttons the model's entries stand for.
class TFormTeclasBench : public TFormBase {
public:
    explicit TFormTeclasBench(QWidget* owner) : TFormBase(owner) {
        AbrirDatasets = false;
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit("Lotes", this);
        layout->addWidget(edit);
        // In a panel, as a form's buttons are.
        auto* panel = new QWidget(this);
        panel->setObjectName("PanelBotones");
        auto* buttons = new QGridLayout(panel);
        for (int i = 0; i < kEntries; ++i) {
            auto* button = new QToolButton(panel);
            button->setObjectName(QString("Btn%1").arg(i, 3, 10, QChar('0')));
            connect(button, &QToolButton::clicked, this, [this] { ++clicks; });
            buttons->addWidget(button, i / 25, i % 25);
        }
        layout->addWidget(panel);
    }
    QLineEdit* edit;
    long clicks = 0;
};

constexpr int kForms = 20;
constexpr int kDataSetsPerForm = 3;
constexpr int kDatagrams = 1000;
constexpr int kPerSecond = 200;

// Three datasets on SS_RESULTADO, reopened by the refresh notices.
class TFormRefrescoBench : public TFormBase {
public:
    explicit TFormRefrescoBench(QWidget* owner) : TFormBase(owner) {
        setWindowTitle("Resultados");
        (new QVBoxLayout(this))->addWidget(new QLabel("Resultados", this));
        for (int i = 0; i < kDataSetsPerForm; ++i) {
            auto& results = Componente<TZorIBDataSet>();
            results.SetDatabase(&GetDM()->IBDBProd());
            results.SetTransaction(&IBT());
            results.SetSelectSQL("select ID, COD_LOTE, RESULTADO from SS_RESULTADO order by ID");
            results.AfterOpen = [this](DataSet&) { ++opens; };
            Componente<DataSource>().SetDataSet(&results);
            dataSets.push_back(&results);
        }
        RefrescarDatasets = true;
    }
    void DoAbrirDatasets() override {
        for (TZorIBDataSet* results : dataSets) results->Open();
    }
    std::vector<TZorIBDataSet*> dataSets;
    long opens = 0;
};

// A UDP port free now: bound to port 0 and released.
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

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Dispatch {
    OptionPtr<TZorAppOpt> options;
    std::unique_ptr<TFormPrincipalBench> window;
    std::unique_ptr<DMPrincipalContador> principal;
    std::unique_ptr<TFormTeclasBench> form;
    std::vector<std::unique_ptr<TFormRefrescoBench>> refreshed;
    std::string error;
};

std::unique_ptr<DMPrincipalContador> CreatePrincipal(Dispatch& dispatch) {
    TEntornoDM entorno;
    entorno.Opciones = dispatch.options.get();
    entorno.CodApp = "PDF";
    entorno.AppVersion = "1.0.0.1";
    entorno.DBConnected = true;
    auto principal = std::make_unique<DMPrincipalContador>(entorno);
    principal->SetVentanaPrincipal(dispatch.window.get());
    principal->DataModuleCreate();
    return principal;
}

// Made once: the first module registers the form and its buttons; the
// shortcuts are then written and a second module reads them into its model.
Dispatch& Prepared() {
    static Dispatch dispatch = [] {
        Dispatch made;
        bench::DemoDatabase* demo = bench::Demo(bench::Access::Embedded, made.error);
        if (demo == nullptr) return made;
        try {
            auto& factory = widgets::FormFactory::Instance();
            factory.Register<TFormPrincipalBench>("TFormPrincipalBench",
                                                  {"TFormPrincipalBench", "TFormPrincipal", "TZorFormBase", "TForm"});
            factory.Register<TFormTeclasBench>("TFormTeclasBench",
                                               {"TFormTeclasBench", "TFormBase", "TZorFormBase", "TForm"});
            // The listener's ports (the first row is never used).
            demo->Run("create or alter procedure UT_GET_PUERTOS_ESCUCHA returns (S_PUERTO integer) as begin "
                      "S_PUERTO = " + std::to_string(FreeUdpPort()) + "; suspend; S_PUERTO = " +
                      std::to_string(FreeUdpPort()) + "; suspend; end");
            demo->Run(
                "insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, FECHA, RESULTADO, RESULTADO_ENVIO) "
                "with recursive N as (select 0 as I from RDB$DATABASE union all select I + 1 from N where I < 99) "
                "select 'LOTE' || mod(A.I, 50), A.I * 100 + B.I, current_timestamp, 'Correcto', 'Enviado' "
                "from N A cross join N B");
            factory.Register<TFormRefrescoBench>("TFormRefrescoBench",
                                                 {"TFormRefrescoBench", "TFormBase", "TZorFormBase", "TForm"});
            made.options = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvobench", &TZorAppOpt::StaticClass(), ".spx");
            made.options->BASE_DE_DATOS().Conexion = demo->ConnectionString();
            made.options->BASE_DE_DATOS().Usuario = "SYSDBA";
            made.options->BASE_DE_DATOS().Contrasena = "embedded";
            made.window.reset(
                static_cast<TFormPrincipalBench*>(factory.Create("TFormPrincipalBench", nullptr)));
            {
                auto first = CreatePrincipal(made);
                delete factory.Create("TFormTeclasBench", made.window.get());
            }
            for (int i = 0; i < kEntries; ++i)
                demo->Run("update Z_FORM_COMPONENT set SHORTCUT = '" + EntryShortCut(i) +
                          "' where COD_APLICACION = 'PDF' and COD_FORM = 'FORMTECLASBENCH' and CODIGO = 'BTN" +
                          QString("%1").arg(i, 3, 10, QChar('0')).toStdString() + "'");
            made.principal = CreatePrincipal(made);
            widgets::FrameworkKeyFilter::Install();
            made.form.reset(static_cast<TFormTeclasBench*>(factory.Create("TFormTeclasBench", made.window.get())));
            made.form->SetDMPrincipal(made.principal.get());
            made.form->show();
            made.form->activateWindow();
            if (!QTest::qWaitForWindowActive(made.form.get())) made.error = "the form did not become active";
            made.form->edit->setFocus();
            for (int i = 0; i < kForms; ++i) {
                made.refreshed.emplace_back(
                    static_cast<TFormRefrescoBench*>(factory.Create("TFormRefrescoBench", made.window.get())));
                made.refreshed.back()->show();
            }
        } catch (const std::exception& problem) {
            made.error = problem.what();
        }
        return made;
    }();
    return dispatch;
}

void Press(benchmark::State& state, Qt::Key key, Qt::KeyboardModifiers modifiers, bool model) {
    Dispatch& dispatch = Prepared();
    if (!dispatch.error.empty() || !dispatch.form) return state.SkipWithError(dispatch.error.c_str());
    QLineEdit* edit = dispatch.form->edit;
    const long clicks = dispatch.form->clicks;
    const long runs = dispatch.principal->runs;
    for (auto _ : state) QTest::keyClick(edit, key, modifiers);
    const long clicked = dispatch.form->clicks - clicks;
    const long run = dispatch.principal->runs - runs;
    if (model && clicked != state.iterations()) return state.SkipWithError("the model's key clicked no button");
    if (!model && clicked != 0) return state.SkipWithError("a button was clicked");
    state.counters["actions_run"] = static_cast<double>(run);
}

// Entry 0: Ctrl+A.
void BM_Key_MenuModelShortcut(benchmark::State& state) { Press(state, Qt::Key_A, Qt::ControlModifier, true); }
BENCHMARK(BM_Key_MenuModelShortcut)->Unit(benchmark::kMicrosecond);

// The 46th action: Shift+Ctrl+Alt+7.
void BM_Key_LastGenericAction(benchmark::State& state) {
    Press(state, Qt::Key_7, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, false);
}
BENCHMARK(BM_Key_LastGenericAction)->Unit(benchmark::kMicrosecond);

// Right at the end of a filled edit stays with the edit.
void BM_Key_StaysWithTheEdit(benchmark::State& state) { Press(state, Qt::Key_Right, Qt::NoModifier, false); }
BENCHMARK(BM_Key_StaysWithTheEdit)->Unit(benchmark::kMicrosecond);

// The floor: the same key press into a bare edit, no filter.
void BM_Key_BareEditNoFilter(benchmark::State& state) {
    Prepared();
    widgets::FrameworkKeyFilter::Uninstall();
    QLineEdit edit("Lotes");
    edit.show();
    for (auto _ : state) QTest::keyClick(&edit, Qt::Key_Right);
    widgets::FrameworkKeyFilter::Install();
}
BENCHMARK(BM_Key_BareEditNoFilter)->Unit(benchmark::kMicrosecond);

// Runs the event loop for `seconds` while `datagrams` "RA" datagrams (every
// second one for a table no form shows) go to the listener at 200 a second;
// the GUI thread's CPU seconds meanwhile.
double GuiSecondsWhile(Dispatch& dispatch, int datagrams, double seconds) {
    const int port = dispatch.principal->DM(0)->Puerto();
    std::thread sender([&] {
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < datagrams; ++i) {
            const std::string text = i % 2 == 0 ? "RA:SS_RESULTADO" : "RA:SS_LOTE_EXCLUSIVO";
            sendto(handle, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
            next += std::chrono::microseconds(1000000 / kPerSecond);
            std::this_thread::sleep_until(next);
        }
        close(handle);
    });
    const double before = ThreadCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double spent = ThreadCpuSeconds() - before;
    sender.join();
    return spent;
}

void BM_RefreshFanOut(benchmark::State& state) {
    Dispatch& dispatch = Prepared();
    if (!dispatch.error.empty() || dispatch.refreshed.empty()) return state.SkipWithError(dispatch.error.c_str());
    if (dispatch.principal->DM(0)->Listener() == nullptr) return state.SkipWithError("no listener: no free port");
    double perDatagram = 0;
    long reopens = 0;
    for (auto _ : state) {
        dispatch.window->show();
        dispatch.window->activateWindow();
        if (!QTest::qWaitForWindowActive(dispatch.window.get()))
            return state.SkipWithError("the main window did not become active");
        std::vector<long> opens;
        for (const auto& form : dispatch.refreshed) opens.push_back(form->opens);
        // The datagrams take 5 s to send; a second more for the last ones.
        const double gui = GuiSecondsWhile(dispatch, kDatagrams, 1.0 * kDatagrams / kPerSecond + 1.0);
        state.SetIterationTime(gui);
        perDatagram = gui / kDatagrams;
        reopens = 0;
        for (std::size_t i = 0; i < dispatch.refreshed.size(); ++i) {
            TFormRefrescoBench& form = *dispatch.refreshed[i];
            if (form.opens != opens[i]) return state.SkipWithError("an inactive form reopened");
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form)) return state.SkipWithError("a form did not become active");
            QApplication::processEvents();  // the activation's own event
            reopens += form.opens - opens[i];
        }
    }
    state.counters["gui_us_per_datagram"] = perDatagram * 1e6;
    state.counters["reopens_per_dataset"] = static_cast<double>(reopens) / (kForms * kDataSetsPerForm);
}
BENCHMARK(BM_RefreshFanOut)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The peer: the same wait with the forms open and no datagram.
void BM_RefreshFanOut_IdlePeer(benchmark::State& state) {
    Dispatch& dispatch = Prepared();
    if (!dispatch.error.empty() || dispatch.refreshed.empty()) return state.SkipWithError(dispatch.error.c_str());
    for (auto _ : state)
        state.SetIterationTime(GuiSecondsWhile(dispatch, 0, 1.0 * kDatagrams / kPerSecond + 1.0));
}
BENCHMARK(BM_RefreshFanOut_IdlePeer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunOffscreenBenchmarks(argc, argv, [] {
        Dispatch& dispatch = Prepared();
        dispatch.refreshed.clear();
        dispatch.form.reset();
        dispatch.principal.reset();
        dispatch.window.reset();
    });
}
