// Loading and saving a large design (about 5 MB, twenty pictures stored as
// hexadecimal data) beside xmllint's plain parse of the same file, which is
// the floor any reader of the text pays (xmllint's time includes starting
// its process, about a millisecond).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/report/reportdesign.h"

// Generates one XML design in memory and measures three things over it: parsing it, parsing it and
// writing it back as text, and a child process reading it from disk. Design() builds the text on
// its first call and keeps it for the whole run, so the benchmarks share one input; DesignFile()
// writes that same text to a temporary file for the child. Each benchmark asks for its input
// before its timing loop, so generating it is not measured, and credits the text's size once per
// iteration.
extern char** environ;

namespace {

// Both strings go into the XML unescaped, so callers pass markup that is already valid. The index
// makes tag, name and position distinct: 1 gives Object1, Objeto1 and a Top of 41.
std::string Object(int index, const std::string& className, const std::string& body) {
    return "        <Object" + std::to_string(index) + ">\n          <Name Value=\"Objeto" + std::to_string(index) +
           "\"/>\n          <ClassName Value=\"" + className +
           "\"/>\n          <Size>\n            <Left Value=\"36\"/>\n            <Top Value=\"" +
           std::to_string(40 + index) + "\"/>\n            <Width Value=\"200\"/>\n            <Height Value=\"18\"/>\n"
           "          </Size>\n" + body + "        </Object" + std::to_string(index) + ">\n";
}

std::string LargeDesign() {
    // The fixed seed gives the same digits, and so the same input, on every run.
    std::mt19937 random(7);
    std::string objects;
    // The index runs on through both loops: pictures take 1 to 20 and memos 21 to 320, so no tag
    // repeats.
    int index = 0;
    for (int picture = 0; picture < 20; ++picture) {
        std::string hex;
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // 240,000 digits stand for 120,000 bytes a picture; twenty pictures make 4.8 million
        // characters, nearly the whole text.
        for (int i = 0; i < 240000; ++i) hex += kDigits[random() % 16];
        objects += Object(++index, "TfrPictureView",
                          "          <Picture>\n            <Type Ext=\"png\" Value=\"255\"/>\n            <Data Value=\"" +
                              hex + "\"/>\n          </Picture>\n");
    }
    for (int memo = 0; memo < 300; ++memo)
        objects += Object(++index, "TfrMemoView",
                          "          <Data>\n            <Format Value=\"556\"/>\n            <Memo Value=\"Línea " +
                              std::to_string(memo) + ": [LinDatos.&quot;CAMPO&quot;]&#xA;\"/>\n          </Data>\n");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n  <LazReport>\n    <Title Value=\"Grande\"/>\n"
           "    <Pages>\n      <Page1>\n        <Name Value=\"Page1\"/>\n" +
           objects + "      </Page1>\n    </Pages>\n  </LazReport>\n</CONFIG>\n";
}

const std::string& Design() {
    static const std::string design = LargeDesign();
    return design;
}

const std::filesystem::path& DesignFile() {
    static const std::filesystem::path file = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("bench_reportdesign_" + std::to_string(getpid()) + ".xml");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone gets its path.
        std::ofstream(path, std::ios::binary) << Design();
        std::atexit([] { std::filesystem::remove(DesignFile()); });
        return path;
    }();
    return file;
}

void DesignLoadSave(benchmark::State& state) {
    const std::string& text = Design();
    for (auto _ : state) {
        const zor::report::ReportDesign design = zor::report::ReportDesign::FromText(text);
        benchmark::DoNotOptimize(design.ToText());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DesignLoadSave)->Unit(benchmark::kMillisecond);

void DesignLoad(benchmark::State& state) {
    const std::string& text = Design();
    for (auto _ : state) benchmark::DoNotOptimize(zor::report::ReportDesign::FromText(text).Title());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DesignLoad)->Unit(benchmark::kMillisecond);

// The reference: xmllint --noout over the same text written to a file.
void XmllintNoout(benchmark::State& state) {
    // Held in a local because argv points into its buffer for every spawn.
    const std::string path = DesignFile().string();
    char program[] = "xmllint";
    char noout[] = "--noout";
    char* argv[] = {program, noout, const_cast<char*>(path.c_str()), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "xmllint", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("xmllint could not be started");
            return;
        }
        int status = 0;
        // Waiting inside the loop makes an iteration last until the child ends, and reaps it.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xmllint refused the design");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Design().size()));
}
BENCHMARK(XmllintNoout)->Unit(benchmark::kMillisecond);

}  // namespace
