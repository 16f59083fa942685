// The SQL-aware scanner and TokenizeStr over arbitrary texts and
// delimiter texts. The input is: one byte of options, then the delimiter text
// up to the first byte 0x01 (a fixed one when there is none), then the text.
// Errors must be zor::Exception; tokens must lie inside the text and the rest
// must be a tail of it.
#include "foundation/zortokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/exception.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t options = data[0];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view delimiters = "\"0: = \t\n\r\";\"1)(),=\";\"2:;\"";
    std::string_view text = input;
    if (const std::size_t mark = input.find('\x01'); mark != std::string_view::npos) {
        delimiters = input.substr(0, mark);
        text = input.substr(mark + 1);
    }
    const int length = static_cast<int>(text.size());
    const int flags = (options & 0x0F) << 1;

    for (int pos1 = 1; pos1 <= length; ++pos1) {
        int after = pos1;
        try {
            if (zor::SkipSQLLiteral(text, after, flags) != 0)
                Check(after > pos1 && after <= length + 1);
            else
                Check(after == pos1);
        } catch (const zor::Exception&) {
        }
        if (text[static_cast<std::size_t>(pos1 - 1)] == '(') {
            try {
                const int close = zor::FindMatchingBracket(text, pos1, false, flags);
                Check(close > pos1 && close <= length && text[static_cast<std::size_t>(close - 1)] == ')');
            } catch (const zor::Exception&) {
            }
        }
    }

    zor::TokenList tokens;
    std::string rest;
    try {
        int startPos1 = 0, endPos1 = 0;
        zor::GetCommandArgs(options & 0x80 ? "" : "f", text, tokens, startPos1, endPos1);
    } catch (const zor::Exception&) {
    }

    zor::TokenizeOptions tokenize;
    tokenize.upperCase = options & 0x10;
    tokenize.trim = options & 0x20;
    tokenize.addEmpty = options & 0x40;
    tokenize.maxTokens = options & 0x80 ? 3 : -1;
    tokenize.keepLiterals = flags & 6;
    tokenize.skipLiterals = flags & 24;
    try {
        zor::TokenizeStr(text, delimiters, tokenize, tokens, rest);
        Check(rest.size() <= text.size() && text.ends_with(rest));
        for (int i = 0; i < tokens.Count(); ++i)
            Check(tokens.Objects(i) >= 1 && tokens.Objects(i) <= length + 1);
        if (tokens.Count() > 0)
            zor::GetOriginalString(tokens, text, 0, tokens.Count(), true);
    } catch (const zor::Exception&) {
        Check(rest.empty());
    }
    return 0;
}
