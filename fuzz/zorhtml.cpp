// HtmlToText over arbitrary fragments, with and without keepSpaces. The
// html may only change by blanks becoming non-breaking spaces, and text
// that was valid UTF-8 stays valid UTF-8 in the result and in the html.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/zorhtml.h"
#include "platform/core/stringlist.h"
#include "platform/core/utf8.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string WithoutNonBreakingSpaces(std::string text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            result += ' ';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool valid = zor::IsValidUtf8(input);
    for (bool keepSpaces : {false, true}) {
        std::string html = input;
        zor::StringList links;
        zor::StringList images;
        const std::string text = zor::HtmlToText(html, &links, &images, keepSpaces);
        if (!keepSpaces) Check(html == input);
        if (input.find("\xC2\xA0") == std::string::npos)
            Check(WithoutNonBreakingSpaces(html) == input);
        if (valid) Check(zor::IsValidUtf8(text) && zor::IsValidUtf8(html));
    }
    return 0;
}
