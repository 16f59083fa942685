// Texts with variable references and date expressions from anywhere,
// expanded under a fixed today. Errors must be zor::Exception; a text
// without "@" comes back unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/zorvariables.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        zor::SetNowOverride(zor::EncodeDate(2026, 3, 15) + zor::EncodeTime(10, 30, 0, 0));
        zor::SetVariable("A", "1");
        zor::SetVariable("EMPRESA", " 7 ");
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const std::string result = zor::ReplaceVariables(text);
        if (text.find('@') == std::string_view::npos) Check(result == text);
    } catch (const zor::Exception&) {
    }
    return 0;
}
