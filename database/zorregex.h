#pragma once
// The regular expressions of the SQL tokenizer, on PCRE2 (8-bit, no UTF
// mode: offsets are bytes and any byte sequence is a valid subject). The
// token kinds were written for the Pascal program's engine, whose defaults
// differ from PCRE2's; this wrapper makes PCRE2 behave like it: "." matches
// line breaks, the inline modifier "(?-g)" makes every later quantifier lazy,
// "^" anchors at the start of the subject only, and alternatives are tried in
// pattern order at each start position (backtracking matcher, leftmost).

#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

// The pattern in PCRE2's syntax: "(?-g)" becomes "(?U)" and "(?g)" becomes
// "(?-U)" (PCRE2's U inverts greediness, which is what the Pascal engine's g
// switches off). Any other inline modifier group raises EZorParser, so that a
// pattern never silently means something else here.
std::string TranslateRegExprModifiers(std::string_view pattern);

class Regex {
public:
    struct Match {
        std::size_t start = 0;  // byte offset in the subject
        std::size_t length = 0;
        bool group1 = false;  // whether subexpression 1 took part
    };

    // Compiles once per distinct pattern in the process (the compiled code is
    // shared and read-only); raises EZorParser for a pattern PCRE2 refuses.
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    const std::string& Pattern() const { return pattern_; }

    // False when no match can begin with this byte (PCRE2's own study of the
    // pattern), so the caller can skip the attempt.
    bool MayStartWith(unsigned char byte) const;
    // The length of a match that starts at the subject's first byte.
    std::optional<std::size_t> MatchAtStart(std::string_view subject) const;
    // The leftmost match anywhere in the subject.
    std::optional<Match> Search(std::string_view subject) const;

private:
    struct Code;
    struct MatchData;
    std::string pattern_;
    std::shared_ptr<const Code> code_;
    std::unique_ptr<MatchData> data_;  // reused by every match of this object
};

}  // namespace zor
