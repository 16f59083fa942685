// Parameter texts from anywhere: StringToList under varied options, GetTokenS
// looped to the end, fields joined with AddTokenS read back unchanged, and
// the small quote, name=value, word and suffix routines over the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/zortext.h"
#include "foundation/zortokens.h"
#include "foundation/zorwords.h"

namespace {

// Traps instead of throwing, so the handlers for zor::Exception around some checks cannot swallow
// a failure.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The choices share bits of flags, so they are not independent. For 0x9C, 39 % 5 picks the
// delimiter " ", 4 % 4 the quotes "\"'", 19 % 4 the separator '"', and Trim is on.
void SplitWithOptions(std::uint8_t flags, std::string_view text) {
    static const char* const delimiterSets[] = {";", "\n,;", "\n", ";=\"", " "};
    static const char* const quoteSets[] = {"\"'", "", "\"", ";"};
    static const char separators[] = {'=', ':', ';', '"'};
    zor::StringToListOptions options{
        .ClearFirst = (flags & 1) != 0,
        .AllowDuplicates = (flags & 2) != 0,
        .Delimiters = delimiterSets[(flags >> 2) % 5],
        .QuoteChars = quoteSets[(flags >> 5) % 4],
        .NameValueDelim = separators[(flags >> 3) % 4],
        .Trim = (flags & 0x80) != 0,
    };
    zor::StringList list;
    list.SetNameValueSeparator(options.NameValueDelim);
    try {
        zor::StringToList(text, list, options);
    } catch (const zor::Exception&) {
    }
    // Holds after a refused text too: an exception must not leave the list inside an unfinished
    // update, nor an empty line among those already added.
    Check(list.UpdateCount() == 0);
    for (const std::string& line : list) Check(!line.empty());
}

void TakeAllTokens(std::string_view delim, char quote, std::string_view input) {
    std::string text(input);
    std::string token;
    try {
        for (;;) {
            const std::size_t before = text.size();
            if (!zor::GetTokenS(text, token, delim, quote)) break;
            // Each token taken must shorten the text, or this loop would never end.
            Check(text.size() < before);
        }
    } catch (const zor::Exception&) {
    }
}

// The size test keeps a lone quote character from counting as both opening and closing, so such a
// field still goes through the round trip.
bool LooksQuoted(const std::string& field) {
    return field.size() >= 2 && field.front() == '"' && field.back() == '"';
}

// Fields separated by NUL bytes; empty ones and ones already quoted are left
// out, as AddTokenS drops the first and keeps the second as it stands.
void RoundTrip(std::string_view input) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Runs one step past the last byte so that the final field, which has no NUL after it, is
    // stored too: "a", NUL, NUL, "b" gives a and b.
    for (std::size_t position = 0; position <= input.size(); ++position) {
        if (position < input.size() && input[position] != '\0') continue;
        std::string field(input.substr(start, position - start));
        if (!field.empty() && !LooksQuoted(field)) fields.push_back(field);
        start = position + 1;
    }
    std::string text;
    for (const std::string& field : fields) text = zor::AddTokenS(text, field, ";", '"');
    std::vector<std::string> back;
    std::string token;
    while (zor::GetTokenS(text, token, ";", '"')) back.push_back(token);
    Check(back == fields);
}

// Routines that never raise: results stay inside the text, loops end.
void SmallRoutines(std::uint8_t choice, std::string_view text) {
    const zor::CharSet quotes = "\"'";
    const int closing = zor::FindClosingQuote(text, quotes);
    Check(closing == 0 || (closing >= 3 && closing <= static_cast<int>(text.size()) + 1));
    Check(zor::UnquoteStr(text, quotes).size() <= text.size());
    Check(zor::GetNVName(text, quotes).size() <= text.size());
    Check(zor::GetNVValue(text, quotes).size() <= text.size());
    Check(zor::StripQuotes(text).size() <= text.size());
    // The length runs from -2 to 37, so negative and zero lengths are tried as well; a choice of
    // 41 gives -1.
    zor::TruncStr(text, static_cast<int>(choice % 40) - 2, "...");
    zor::RemoveNumSuffix(text, choice & 1 ? " " : "_-");
    zor::IsInteger(text);
    zor::ChangeCase(text, choice % 3);

    const zor::CharSet delims = choice & 2 ? ";" : "; ,\"";
    const bool emptyWords = (choice & 4) != 0;
    const int words = zor::WordCount(text, delims, emptyWords);
    // With empty words counted, n delimiters part at most n + 1 words, so ";;" may give 3 but no
    // more.
    Check(words >= 0 && words <= static_cast<int>(text.size()) + 1);
    // Goes from 0 to one past the last word, so a number out of range at either end is asked for
    // too.
    for (int n = 0; n <= words + 1; ++n)
        Check(zor::ExtractWord(text, n, delims, emptyWords).size() <= text.size());
    const std::string firstWord = zor::ExtractWord(text, 1, delims, false);
    if (!firstWord.empty()) Check(zor::WordPosition(text, firstWord, delims) == 1);

    std::string rest(text);
    std::string token;
    while (!rest.empty()) {
        const std::size_t before = rest.size();
        Check(zor::NextToken(rest, token, delims));
        Check(rest.size() < before);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    SplitWithOptions(data[0], text);
    const char delimChoice = static_cast<char>(data[1]);
    // The second byte is itself the delimiter when its lowest bit is set, otherwise the delimiter
    // is empty. Thus 0x3B splits at ";" with double quotes, and 0x2C passes neither delimiter nor
    // quote.
    TakeAllTokens(std::string_view(&delimChoice, (data[1] & 1) != 0 ? 1 : 0),
                  (data[1] & 2) != 0 ? '"' : '\0', text);
    TakeAllTokens("ab", '"', text);
    RoundTrip(text);
    SmallRoutines(data[1], text);
    return 0;
}
