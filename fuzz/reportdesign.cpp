// Design texts from anywhere: loaded and saved, or refused with an
// EDesignError; a design that loads saves to a text that loads again and
// saves the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/report/reportdesign.h"
#include "platform/report/reporterror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string saved = zor::report::ReportDesign::FromText(text).ToText();
        if (zor::report::ReportDesign::FromText(saved).ToText() != saved) std::abort();
    } catch (const zor::report::EDesignError&) {
    }
    return 0;
}
