#include "database/zorregex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <mutex>
#include <unordered_map>

#include "database/ezorparser.h"

namespace zor {

namespace {

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

bool IsModifierLetter(char c) {
    return (c >= 'a' && c <= 'z') || c == '-';
}

}  // namespace

std::string TranslateRegExprModifiers(std::string_view pattern) {
    std::string result;
    result.reserve(pattern.size());
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            result += c;
            result += pattern[++i];
            continue;
        }
        if (inClass) {
            if (c == ']') inClass = false;
            result += c;
            continue;
        }
        if (c == '[') {
            inClass = true;
            // A "]" right after "[" or "[^" is a member, not the end.
            result += c;
            if (i + 1 < pattern.size() && pattern[i + 1] == '^') result += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') result += pattern[++i];
            continue;
        }
        if (c == '(' && i + 1 < pattern.size() && pattern[i + 1] == '?') {
            std::size_t end = i + 2;
            while (end < pattern.size() && IsModifierLetter(pattern[end])) ++end;
            if (end > i + 2 && end < pattern.size() && pattern[end] == ')') {
                const std::string_view group = pattern.substr(i, end - i + 1);
                if (group == "(?-g)") {
                    result += "(?U)";
                } else if (group == "(?g)") {
                    result += "(?-U)";
                } else {
                    throw EZorParser("Unsupported regular-expression modifier " +
                                     std::string(group) + " in \"" + std::string(pattern) + "\"");
                }
                i = end;
                continue;
            }
        }
        result += c;
    }
    return result;
}

struct Regex::Code {
    pcre2_code* code = nullptr;
    bool jit = false;         // compiled to machine code: matched by pcre2_jit_match
    std::bitset<256> starts;  // bytes a match may begin with
    ~Code() { pcre2_code_free(code); }
};

struct Regex::MatchData {
    pcre2_match_data* data = nullptr;
    const PCRE2_SIZE* ovector = nullptr;  // where each match leaves its offsets
    ~MatchData() { pcre2_match_data_free(data); }
};

Regex::Regex(std::string_view pattern)
    : pattern_(pattern), code_(nullptr), data_(std::make_unique<MatchData>()) {
    // One compiled code per pattern for the whole process: token kinds are
    // made for every statement, their patterns are few and fixed.
    static std::mutex cacheLock;
    static std::unordered_map<std::string, std::shared_ptr<const Code>> cache;
    {
        std::lock_guard<std::mutex> lock(cacheLock);
        if (auto found = cache.find(pattern_); found != cache.end()) code_ = found->second;
    }
    if (!code_) {
        const std::string translated = TranslateRegExprModifiers(pattern_);
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        // DOTALL: the Pascal engine's "." matches line breaks by default. No
        // MULTILINE: "^" is the start of the subject only.
        pcre2_code* code =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                          PCRE2_DOTALL, &error, &errorOffset, nullptr);
        if (code == nullptr)
            throw EZorParser("Regular expression error in \"" + pattern_ + "\" at " +
                             std::to_string(errorOffset) + ": " + ErrorText(error));
        // Same matches as the interpreter, only faster; without JIT support the
        // interpreter runs.
        const bool jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
        auto shared = std::make_shared<Code>();
        shared->code = code;
        shared->jit = jit;
        shared->starts.set();
        uint32_t firstType = 0;
        const uint8_t* bitmap = nullptr;
        pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
        if (firstType == 1) {
            uint32_t unit = 0;
            pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &unit);
            shared->starts.reset();
            shared->starts.set(unit & 0xFF);
            // A caseless group may make the unit stand for both cases.
            if (unit < 128 && std::isalpha(static_cast<int>(unit))) {
                shared->starts.set(static_cast<std::size_t>(std::toupper(static_cast<int>(unit))));
                shared->starts.set(static_cast<std::size_t>(std::tolower(static_cast<int>(unit))));
            }
        } else if (firstType == 0 &&
                   pcre2_pattern_info(code, PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 &&
                   bitmap != nullptr) {
            for (std::size_t byte = 0; byte < 256; ++byte)
                shared->starts.set(byte, (bitmap[byte / 8] >> (byte % 8)) & 1);
        }
        std::lock_guard<std::mutex> lock(cacheLock);
        code_ = cache.emplace(pattern_, std::move(shared)).first->second;
    }
    data_->data = pcre2_match_data_create_from_pattern(code_->code, nullptr);
    if (data_->data == nullptr)
        throw EZorParser("Out of memory for regular expression \"" + pattern_ + "\"");
    data_->ovector = pcre2_get_ovector_pointer(data_->data);
}

Regex::~Regex() = default;

bool Regex::MayStartWith(unsigned char byte) const {
    return code_->starts.test(byte);
}

std::optional<std::size_t> Regex::MatchAtStart(std::string_view subject) const {
    if (!subject.empty() && !MayStartWith(static_cast<unsigned char>(subject.front())))
        return std::nullopt;
    const std::optional<Match> match = Search(subject);
    // A pattern anchored with "^" only in its first alternative could match
    // further on; that is no match at the start.
    if (!match || match->start != 0) return std::nullopt;
    return match->length;
}

std::optional<Regex::Match> Regex::Search(std::string_view subject) const {
    // The JIT entry point skips the argument checks of pcre2_match, which cost
    // as much as a short match itself; the result is the same.
    const auto matcher = code_->jit ? pcre2_jit_match : pcre2_match;
    const int rc = matcher(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                           subject.size(), 0, 0, data_->data, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (rc < 0)
        throw EZorParser("Regular expression error in \"" + pattern_ + "\": " + ErrorText(rc));
    const PCRE2_SIZE* ovector = data_->ovector;
    Match match;
    match.start = ovector[0];
    match.length = ovector[1] - ovector[0];
    match.group1 = rc > 1 && ovector[2] != PCRE2_UNSET;
    return match;
}

}  // namespace zor
