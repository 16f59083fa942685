#pragma once
// Sends the trace log to a private file for the life of the object, so a
// test can read what a routine traced. Header only.

#include <fstream>
#include <sstream>
#include <string>

#include "foundation/trace.h"
#include "tests/support/tempdir.h"

namespace zor::test {

class TraceCapture {
public:
    explicit TraceCapture(TTraceLevel level = tlAll) {
        TraceSettings settings;
        settings.Level = level;
        settings.FileName = (folder_ / "trace.log").string();
        SetTrace(settings);
    }
    ~TraceCapture() { SetTrace(TraceSettings{}); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string Text() const {
        std::ifstream file(folder_ / "trace.log", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    TempDir folder_;
};

}  // namespace zor::test
