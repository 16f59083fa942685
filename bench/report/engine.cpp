// The report layer on a large list: 10,000 records over about 220 pages of
// the basic_list reference design, prepared by the band engine and written
// to PDF, and the whole road (prepare + PDF) at 10,000 and 100,000 records; the same with a QR symbol per record drawn by the report
// extension (10,000 encodes, one per distinct value: the cache's peer is
// zint encoding every record). Peers in the same run: the evaluator alone
// expanding each row's memos (what preparing adds to the expressions), and
// QPdfWriter drawing the same texts with bare drawText calls (what the
// renderer adds to writing the PDF). Peak memory is the counter "peak_MB".

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <zint.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"
#include "platform/report/barcodesymbols.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/zorlrhelper.h"

namespace {

using namespace zor;
using namespace zor::report;

constexpr int kRecords = 10000;

std::string ReadDesign() {
    std::ifstream in(std::filesystem::path(ZOR_REPORT_REFERENCE_DIR) / "basic_list" / "design.xml",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Fixture {
    explicit Fixture(int records = kRecords)
        : settings(SpanishFormatSettings()), design(ReportDesign::FromText(ReadDesign())) {
        data.GetFieldDefs().Add("CODIGO", FieldType::Integer, 0);
        data.GetFieldDefs().Add("NOMBRE", FieldType::String, 60);
        data.GetFieldDefs().Add("CIUDAD", FieldType::String, 60);
        data.Open();
        for (int code = 1; code <= records; ++code) {
            data.Append();
            data.Fields(0).SetValue(Variant(code));
            data.Fields(1).SetValue(Variant("Cliente número " + std::to_string(code)));
            data.Fields(2).SetValue(Variant(std::string("Logroño")));
            data.Post();
        }
        dataSets.Add("LinDatos", &data);
        dataSets.AddReportDataSet("frDBDSetDatos", &data);
    }

    // A picture of a QR symbol of each record's name in the data band.
    void AddQr() {
        pugi::xml_node page = design.Pages().front().Node();
        pugi::xml_node copy = page.append_copy(design.FindObject("Memo6").Node());
        copy.set_name("Object100");
        copy.child("Name").attribute("Value").set_value("Picture1");
        copy.child("ClassName").attribute("Value").set_value("TfrPictureView");
        DesignObject picture(copy);
        picture.SetBounds(620, 121, 18, 18);
        picture.SetMemo("CODIGOBARRA:[LinDatos.NOMBRE],QR\n");
    }

    ScopedFormatSettings settings;
    ReportDesign design;
    MemoryData data;
    ReportDataSets dataSets;
    QtTextMetrics metrics;
};

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Prepare(benchmark::State& state) {
    Fixture fixture;
    if (state.range(0)) fixture.AddQr();
    int pages = 0;
    for (auto _ : state) {
        ReportEngine engine(fixture.design, fixture.dataSets, fixture.metrics);
        TZorLRHelper helper(&engine);
        pages = static_cast<int>(engine.Prepare().pages.size());
    }
    state.counters["pages"] = pages;
    PeakMemory(state);
}
BENCHMARK(BM_Prepare)->Arg(0)->Arg(1)->ArgName("qr")->Unit(benchmark::kMillisecond);

// Peer of BM_Prepare: the evaluator alone on the same memos, row by row.
void BM_ExpandMemosOnly(benchmark::State& state) {
    Fixture fixture;
    ReportContext context;
    context.dataSets = &fixture.dataSets;
    Evaluator evaluator(context);
    const std::string memos[] = {fixture.design.FindObject("Memo5").Memo(),
                                 fixture.design.FindObject("Memo6").Memo(),
                                 fixture.design.FindObject("Memo7").Memo()};
    for (auto _ : state) {
        for (fixture.data.First(); !fixture.data.Eof(); fixture.data.Next())
            for (const std::string& memo : memos) benchmark::DoNotOptimize(evaluator.ExpandMemo(memo, 556));
    }
}
BENCHMARK(BM_ExpandMemosOnly)->Unit(benchmark::kMillisecond);

void BM_WritePdf(benchmark::State& state) {
    Fixture fixture;
    if (state.range(0)) fixture.AddQr();
    ReportEngine engine(fixture.design, fixture.dataSets, fixture.metrics);
    TZorLRHelper helper(&engine);
    const PreparedReport report = engine.Prepare();
    const std::string file = (std::filesystem::temp_directory_path() / "bench_report.pdf").string();
    for (auto _ : state) ExportPdf(report, file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    PeakMemory(state);
}
BENCHMARK(BM_WritePdf)->Arg(0)->Arg(1)->ArgName("qr")->Unit(benchmark::kMillisecond);

// What a user waits for: the report prepared and written to PDF, at 10,000
// and 100,000 records.
void BM_PrepareAndPdf(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    const std::string file = (std::filesystem::temp_directory_path() / "bench_report_road.pdf").string();
    int pages = 0;
    for (auto _ : state) {
        ReportEngine engine(fixture.design, fixture.dataSets, fixture.metrics);
        TZorLRHelper helper(&engine);
        const PreparedReport report = engine.Prepare();
        pages = static_cast<int>(report.pages.size());
        ExportPdf(report, file);
    }
    state.counters["pages"] = pages;
    std::filesystem::remove(file);
    PeakMemory(state);
}
BENCHMARK(BM_PrepareAndPdf)->Arg(10000)->Arg(100000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// Peer of BM_WritePdf: the same lines of text drawn straight on a PDF.
void BM_DrawTextPdfOnly(benchmark::State& state) {
    Fixture fixture;
    ReportEngine engine(fixture.design, fixture.dataSets, fixture.metrics);
    const PreparedReport report = engine.Prepare();
    const std::string file = (std::filesystem::temp_directory_path() / "bench_report_peer.pdf").string();
    const QFont font = ReportFont(report.pages[0].objects[0].font);
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(file));
        QPainter painter(&writer);
        painter.scale(writer.width() / 752.0, writer.height() / 1071.0);
        painter.setFont(font);
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i) writer.newPage();
            for (const PreparedObject& object : report.pages[i].objects)
                for (const PreparedTextLine& line : object.lines)
                    painter.drawText(QPointF(line.x, line.y + 12), QString::fromStdString(line.text));
        }
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_DrawTextPdfOnly)->Unit(benchmark::kMillisecond);

// The symbol cache against zint encoding every record.
void BM_QrEncodeCached(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeSymbol(SymbolType::QR, "Cliente número " + std::to_string(i++ % 100)));
}
BENCHMARK(BM_QrEncodeCached);

void BM_QrEncodeZintEveryTime(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        const std::string text = "Cliente número " + std::to_string(i++ % 100);
        zint_symbol* symbol = ZBarcode_Create();
        symbol->symbology = BARCODE_QRCODE;
        symbol->input_mode = UNICODE_MODE;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        ZBarcode_Buffer_Vector(symbol, 0);
        benchmark::DoNotOptimize(symbol->vector);
        ZBarcode_Delete(symbol);
    }
}
BENCHMARK(BM_QrEncodeZintEveryTime);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
