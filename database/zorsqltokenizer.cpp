/*
 * Cuts text into tokens by kinds: a kind matches delimited text, such as a quoted string, or else
 * a pattern anchored at the current place, and hands the match to its owning list as a token. The
 * operator kind can also search ahead for the next blank run or operator. BeginText and EndText
 * bracket the reading of one text, and between them a kind remembers places from which no closing
 * delimiter was found. Tokens live in blocks that go back to a pool shared by the process, and
 * brackets among them are linked in pairs. Searches hold word lists and the tokens found for them.
 */
#include "database/zorsqltokenizer.h"

#include <algorithm>
#include <mutex>
#include <new>

#include <sanitizer/asan_interface.h>

#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "foundation/zortext.h"

namespace zor {

namespace {

const char kMetaCharacters[] = "$()*+.?[\\]^{|}";

// Puts a backslash before each pattern character: || becomes \|\| while >= stays as it is. The "-"
// is not in the set, so between two characters of a bracket set it still makes a range, which
// SetWhiteSpace has to watch for.
std::string EscapeMetaCharacters(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (const char c : text) {
        if (std::string_view(kMetaCharacters).find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// A text of two characters or more in parentheses is an expression already.
bool IsExpressionText(std::string_view text) {
    // The size is tested first because front and back must not be called on an empty text. "()"
    // passes and stands for an empty expression.
    return text.size() >= 2 && text.front() == '(' && text.back() == ')';
}

// Whether text begins with prefix. Byte by byte: the texts compared while
// tokenizing (delimiters, escapes, brackets) are a byte or two long, shorter
// than the call to memcmp that starts_with makes.
bool BeginsWith(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (text[i] != prefix[i]) return false;
    return true;
}

// ChangeCase, without decoding when the text is plain ASCII (as nearly every
// word of a statement is): only a-z and A-Z change then.
std::string ChangeCaseASCII(std::string_view text, int caseMode) {
    // Mode 1 raises and mode 2 lowers the letters; any other mode leaves the text alone.
    if (caseMode != 1 && caseMode != 2) return std::string(text);
    std::string result(text);
    const char from = caseMode == 1 ? 'a' : 'A';
    for (char& c : result) {
        // A byte above 0x7F belongs to a longer character. The conversion starts again from text,
        // so letters already changed in result do no harm.
        if ((c & 0x80) != 0) return ChangeCase(text, caseMode);
        // The two cases of an ASCII letter differ only in bit 0x20: 'a' is 0x61 and 'A' is 0x41.
        if (c >= from && c <= from + ('z' - 'a')) c = static_cast<char>(c ^ 0x20);
    }
    return result;
}

}  // namespace

// ---- free routines ----

void AdvanceTextPos(TextPos& pos, std::string_view text) {
    for (const char c : text) {
        if (c == '\n') {
            ++pos.Line;
            pos.Column = 1;
        } else {
            ++pos.Column;
        }
        ++pos.Offset;
    }
}

// The lead byte alone decides the length: 0xC3 takes 2 bytes, 0xE2 takes 3, and a stray
// continuation byte is copied by itself. index must be below text.size().
std::size_t AppendUTF8Char(std::string& out, std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    // A character cut off by the end of the text is copied as far as it goes, so the returned
    // index stays within the text.
    length = std::min(length, text.size() - index);
    out.append(text.substr(index, length));
    return index + length;
}

int FindNameValue(std::string_view text, std::size_t index, const StringList& list,
                  std::string& value) {
    // The first entry in list order wins, so a longer name has to stand before a name it begins
    // with. value is written only on a match.
    const std::string_view rest = text.substr(index);
    for (int line = 0; line < list.Count(); ++line) {
        const std::string name = list.Names(line);
        if (StartsWithText(rest, name)) {
            value = list.ValueFromIndex(line);
            return line;
        }
    }
    return -1;
}

// An entry with a value is replaced by it. An entry without one is dropped and the character after
// it is taken as it stands: with a bare backslash as the entry, a\'b becomes a'b.
std::string ReplaceEscapes(std::string_view text, const StringList& escapes) {
    std::string result;
    result.reserve(text.size());
    std::size_t index = 0;
    std::string value;
    while (index < text.size()) {
        const int line = escapes.Count() > 0 ? FindNameValue(text, index, escapes, value) : -1;
        if (line < 0) {
            index = AppendUTF8Char(result, text, index);
            continue;
        }
        index += escapes.Names(line).size();
        if (!value.empty()) {
            result += value;
        } else if (index < text.size()) {
            // This character is not looked up as an escape again, so a doubled backslash gives one
            // backslash. An escape that ends the text leaves nothing.
            index = AppendUTF8Char(result, text, index);
        }
    }
    return result;
}

std::string AnchorPattern(std::string_view pattern) {
    if (pattern.empty() || pattern.front() == '^') return std::string(pattern);
    return "^" + std::string(pattern);
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return BeginsWith(text, prefix);
}

// Items may be quoted to hold commas, with a doubled quote for one quote inside: "a,b",c gives a,b
// and c. Empty items are kept, so a,,b gives three, and an unclosed quote runs to the end of the
// text.
std::vector<std::string> SplitCommaText(std::string_view text) {
    std::vector<std::string> items;
    std::size_t index = 0;
    while (index <= text.size()) {
        std::string item;
        if (index < text.size() && text[index] == '"') {
            ++index;
            while (index < text.size()) {
                if (text[index] == '"') {
                    if (index + 1 < text.size() && text[index + 1] == '"') {
                        item += '"';
                        index += 2;
                        continue;
                    }
                    ++index;
                    break;
                }
                item += text[index++];
            }
            // Anything between the closing quote and the comma belongs to it.
            while (index < text.size() && text[index] != ',') item += text[index++];
        } else {
            while (index < text.size() && text[index] != ',') item += text[index++];
        }
        items.push_back(std::move(item));
        ++index;  // the comma
        // After "a" the index is 2, past the size of 1, and the loop ends by itself. After "a," it
        // is 2 and equals the size, which means that an empty item follows the last comma.
        if (index == text.size()) {
            items.emplace_back();
            break;
        }
    }
    // The loop runs once even for an empty text and adds an empty item, which is taken out again
    // here.
    if (text.empty()) items.clear();
    return items;
}

// ---- TZorTokenType ----

std::optional<std::size_t> TZorTokenType::Delimiter::MatchAtStart(std::string_view text) const {
    // The result is the delimiter's length, not its place. An empty literal matches anywhere with
    // length 0.
    if (regex) return regex->MatchAtStart(text);
    if (BeginsWith(text, literal)) return literal.size();
    return std::nullopt;
}

void TZorTokenType::SetDelimiter(Delimiter& delimiter, std::string_view text) {
    // MatchAtStart prefers the regex, so an old one must go before a literal can take effect.
    delimiter.regex.reset();
    delimiter.literal.clear();
    if (IsExpressionText(text)) {
        delimiter.expression = std::string(text.substr(1, text.size() - 2));
        if (!delimiter.expression.empty())
            delimiter.regex = std::make_unique<Regex>(AnchorPattern(delimiter.expression));
    } else {
        // expression holds the pattern form for descriptions, while matching uses the plain
        // literal: the text (* is kept as it is in literal and becomes \(\* in expression.
        delimiter.expression = EscapeMetaCharacters(text);
        delimiter.literal = std::string(text);
    }
}

TZorTokenType::TZorTokenType(TZorTokenList* owner) : owner_(owner) {}

TZorTokenType::TZorTokenType(TZorTokenList* owner, std::string name, std::string_view openText,
                             std::string_view closeText, const std::vector<std::string>& escapes,
                             std::string_view pattern, int caseMode)
    : owner_(owner), name_(std::move(name)), caseMode_(caseMode) {
    SetOpenText(openText);
    SetCloseText(closeText);
    SetEscapes(escapes);
    SetPattern(pattern);
}

TZorTokenType::~TZorTokenType() = default;

void TZorTokenType::SetOpenText(std::string_view text) {
    SetDelimiter(open_, text);
    KindChanged();
}
void TZorTokenType::SetCloseText(std::string_view text) {
    SetDelimiter(close_, text);
    KindChanged();
}

void TZorTokenType::SetEscapes(const std::vector<std::string>& lines) {
    escapes_.Clear();
    escapeParts_.clear();
    for (const std::string& line : lines) escapes_.Add(line);
    // escapeParts_ holds the same entries already split into name and value, so MatchAt need not
    // split lines at each character it reads. Both lists must change together.
    for (int i = 0; i < escapes_.Count(); ++i)
        escapeParts_.emplace_back(escapes_.Names(i), escapes_.ValueFromIndex(i));
}

void TZorTokenType::SetPattern(std::string_view pattern) {
    pattern_ = std::string(pattern);
    // pattern_ stays as given and only the compiled form is anchored. An empty pattern leaves no
    // regex, and MatchPattern then finds nothing.
    regex_ = pattern_.empty() ? nullptr : std::make_unique<Regex>(AnchorPattern(pattern_));
    KindChanged();
}

void TZorTokenType::Clear() {
    name_.clear();
    SetOpenText({});
    SetCloseText({});
    SetEscapes({});
    SetPattern({});
    caseMode_ = 0;
}

// A first-byte filter: true means only that a match may begin here, so FindMatch still has to
// decide.
bool TZorTokenType::MayStartWith(unsigned char byte) const {
    if (regex_ && regex_->MayStartWith(byte)) return true;
    if (!HasDelimiters()) return false;
    if (open_.regex) return open_.regex->MayStartWith(byte);
    // An empty opening literal matches in front of any byte, so it cannot rule one out.
    return open_.literal.empty() || static_cast<unsigned char>(open_.literal.front()) == byte;
}

bool TZorTokenType::IsEmpty() const {
    return !HasDelimiters() && pattern_.empty();
}

std::string TZorTokenType::GetDescription() const {
    std::string description = name_.empty() ? std::string("TZorTokenType") : name_;
    if (HasDelimiters())
        description += " de \"" + open_.expression + "\" a \"" + close_.expression + "\"";
    if (!pattern_.empty()) description += " for \"" + pattern_ + "\"";
    return description;
}

std::string TZorTokenType::MakeValue(std::string_view text) const {
    // Most texts hold no escape at all: no need to rebuild them.
    bool escaped = false;
    // Only the first byte of each name is looked for. A false hit costs a pass through
    // ReplaceEscapes that changes nothing, while a text without any of these bytes cannot hold an
    // escape.
    for (const auto& [name, value] : escapeParts_)
        escaped = escaped || (!name.empty() && text.find(name.front()) != std::string_view::npos);
    if (escaped) return ChangeCase(ReplaceEscapes(text, escapes_), caseMode_);
    return ChangeCaseASCII(text, caseMode_);
}

TZorToken* TZorTokenType::NewToken(std::string_view text, std::string&& value) {
    if (owner_ != nullptr) return owner_->Add(this, text, std::move(value));
    // Without an owner the kind keeps the token itself, at a default position. The pointer
    // returned is good only as long as this kind is.
    orphans_.push_back(std::make_unique<TZorToken>(this, text, std::move(value), TextPos{}));
    return orphans_.back().get();
}

// Reads from an opening delimiter to the first closing one that is not part of an escape. The
// token's text includes the delimiters and its value does not: with single quotes as delimiters
// and a doubled quote as the escape for one, 'it''s' has the value it's. Null means no opening
// here or no closing after it.
TZorToken* TZorTokenType::MatchAt(std::string_view text) {
    if (!HasDelimiters()) return nullptr;
    const std::optional<std::size_t> opening = open_.MatchAtStart(text);
    if (!opening) return nullptr;
    // The memo of dead ends holds only while the owner reads one text.
    const bool memo = deadEndsOf_ == text.data() + text.size() && deadEndsSize_ > text.size();
    std::vector<std::size_t>& visited = visited_;
    visited.clear();
    std::string content;
    std::size_t index = *opening;
    while (index < text.size()) {
        if (memo) {
            // Entries are numbered by the bytes left, because text is a tail of the whole text and
            // its own indexes shift with its start. In a text of 100 bytes, place 60 is entry 40
            // wherever the scan began. Without this check, many unclosed openings would each be
            // read to the end again.
            if (!deadEnds_.empty() && deadEnds_[text.size() - index]) break;
            visited.push_back(index);
        }
        bool escaped = false;
        // Escapes come before the closing delimiter; otherwise the first half of a doubled quote
        // would close the string.
        for (const auto& [name, value] : escapeParts_) {
            if (!name.empty() && BeginsWith(text.substr(index), name)) {
                index += name.size();
                if (!value.empty()) {
                    content += value;
                } else if (index < text.size()) {
                    // The character after a bare escape is copied without a look at the
                    // delimiters, so an escaped quote does not close the text.
                    index = AppendUTF8Char(content, text, index);
                }
                escaped = true;
                break;
            }
        }
        if (escaped) continue;
        if (const std::optional<std::size_t> closing = close_.MatchAtStart(text.substr(index))) {
            index += *closing;
            // A kind that also has a pattern keeps delimited content in the case it was written,
            // while its plain words still follow caseMode_.
            std::string value =
                pattern_.empty() ? ChangeCase(content, caseMode_) : std::move(content);
            return NewToken(text.substr(0, index), std::move(value));
        }
        index = AppendUTF8Char(content, text, index);
    }
    // No closing delimiter: the scan from each place it stepped on is the same
    // whoever steps there, so every such place leads nowhere.
    if (memo && deadEnds_.empty()) deadEnds_.assign(deadEndsSize_, false);
    // visited is filled only with the memo in use, so without it this loop does nothing and the
    // table is not touched.
    for (const std::size_t place : visited) deadEnds_[text.size() - place] = true;
    return nullptr;
}

void TZorTokenType::BeginText(std::string_view text) {
    // The memo's table is made by the first scan that fails: most texts
    // close every delimiter they open.
    deadEndsOf_ = text.data() + text.size();
    // One entry more than the text has bytes, as the bytes left run from 0 to the whole length.
    deadEndsSize_ = text.size() + 1;
    deadEnds_.clear();
}

void TZorTokenType::EndText() {
    // MatchAt knows the text by its end address alone. Left in place, the memo could be applied to
    // a later text that happens to end at the same address.
    deadEndsOf_ = nullptr;
    deadEndsSize_ = 0;
    deadEnds_.clear();
    visited_.clear();
    // A kind outlives its text (the statement's lists are reused): what one
    // long text needed is not kept for the short ones after it.
    constexpr std::size_t kKeptPlaces = 4096;
    // clear keeps the capacity, so the shrinking has to come after it.
    if (deadEnds_.capacity() > kKeptPlaces) deadEnds_.shrink_to_fit();
    if (visited_.capacity() > kKeptPlaces) visited_.shrink_to_fit();
}

TZorToken* TZorTokenType::FindMatch(std::string_view text) {
    // An opening delimiter that is not closed is no failure yet: the pattern gets its turn on the
    // same text.
    if (TZorToken* token = MatchAt(text)) return token;
    return MatchPattern(text);
}

TZorToken* TZorTokenType::MatchPattern(std::string_view text) {
    if (!regex_) return nullptr;
    const std::optional<std::size_t> length = regex_->MatchAtStart(text);
    if (!length) return nullptr;
    const std::string_view matched = text.substr(0, *length);
    return NewToken(matched, MakeValue(matched));
}
// ---- TZorTokenTypeOps ----

TZorTokenTypeOps::TZorTokenTypeOps(TZorTokenList* owner, std::string name,
                                   std::string_view opsCommaText, std::string_view whiteSpace,
                                   int caseMode)
    : TZorTokenType(owner, std::move(name), {}, {}, {}, {}, caseMode) {
    // Descending order puts a longer operator before the ones it begins with, so <= is tried
    // before <. The other way round, < would match first and leave the = behind.
    ops_.SetSortDesc(true);
    ops_.SetDuplicates(Duplicates::Ignore);
    // FillOps compares through ops_, so the order must be set before this call.
    FillOps(opsCommaText);
    SetWhiteSpace(whiteSpace);
    // SetWhiteSpace may have built a pattern without the operators; this call builds the complete
    // one, so it comes last.
    OpsChanged();
    ZTRACE(
        tlTrace, "...TZorTokenTypeOps.Create:\r\nOps: " +
                     [this] {
                         std::string text;
                         for (int i = 0; i < ops_.Count(); ++i)
                             text += (i > 0 ? "," : "") + ops_[i];
                         return text;
                     }() +
                     "\r\nOpsPattern: " +
                     [this] {
                         std::string text;
                         for (int i = 0; i < quotedOps_.Count(); ++i)
                             text += (i > 0 ? "," : "") + quotedOps_[i];
                         return text;
                     }());
}

void TZorTokenTypeOps::SetOps(std::string_view commaText) {
    FillOps(commaText);
    // The quoted operators, the first-byte table and the pattern all derive from ops_ and are
    // stale until this runs.
    OpsChanged();
}

void TZorTokenTypeOps::FillOps(std::string_view commaText) {
    // Sorted once, duplicates dropped, instead of one ordered insertion per
    // operator: this runs for every statement.
    std::vector<std::string> ops;
    // Empty items must not get through: OpsChanged reads the first byte of each operator, and an
    // empty alternative in the pattern would match anywhere.
    for (std::string& op : SplitCommaText(commaText))
        if (!op.empty()) ops.push_back(std::move(op));
    const auto before = [this](const std::string& a, const std::string& b) {
        return ops_.CompareStrings(a, b) < 0;
    };
    std::sort(ops.begin(), ops.end(), before);
    // unique drops only neighbours that are equal, so it depends on the sort before it.
    ops.erase(std::unique(ops.begin(), ops.end(),
                          [this](const std::string& a, const std::string& b) {
                              return ops_.CompareStrings(a, b) == 0;
                          }),
              ops.end());
    // The items arrive in their final order, so sorting is off while they are added and on again
    // afterwards.
    ops_.SetSorted(false);
    ops_.Clear();
    for (std::string& op : ops) ops_.Add(std::move(op));
    ops_.SetSorted(true);
}

void TZorTokenTypeOps::SetWhiteSpace(std::string_view text) {
    std::string pattern;
    // An expression may match anything; in a list, a "-" may make a range.
    plainWhiteSpace_ = !IsExpressionText(text) && text.find('-') == std::string_view::npos;
    whiteSpaceBytes_.reset();
    if (IsExpressionText(text)) {
        // The outer parentheses are dropped here; BuildPattern puts a pair back.
        pattern = std::string(text.substr(1, text.size() - 2));
    } else if (!text.empty()) {
        pattern = "[" + EscapeMetaCharacters(text) + "]+";
        if (plainWhiteSpace_)
            for (const char c : text) whiteSpaceBytes_.set(static_cast<unsigned char>(c));
    }
    // The byte set and plainWhiteSpace_ are renewed before this exit because one pattern can come
    // from two forms: a single blank and the expression ([ ]+) both give [ ]+, yet only the first
    // allows the shortcut in Search.
    if (pattern == whiteSpace_) return;
    whiteSpace_ = std::move(pattern);
    BuildPattern();
}

void TZorTokenTypeOps::Clear() {
    TZorTokenType::Clear();
    ops_.Clear();
    quotedOps_.Clear();
    whiteSpace_.clear();
    plainWhiteSpace_ = true;
    whiteSpaceBytes_.reset();
    opsByFirstByte_.clear();
    opsStart_.fill(0);
    // Comes last, when the operators and whitespace are gone, so that both compiled patterns end
    // up null.
    BuildPattern();
}

void TZorTokenTypeOps::OpsChanged() {
    quotedOps_.Clear();
    for (const std::string& op : ops_) quotedOps_.Add(EscapeMetaCharacters(op));
    // Grouped by first byte as a counting sort does, which keeps the order
    // within each group.
    const auto firstByte = [](const std::string& op) { return static_cast<unsigned char>(op[0]); };
    opsStart_.fill(0);
    // Counting one entry higher makes the sums below turn into group starts, with group b running
    // from opsStart_[b] up to opsStart_[b + 1]. For <>, <=, < and +, where '+' is 43 and '<' is
    // 60, entry 43 is 0, entries 44 to 60 are 1 and entry 61 is 4.
    for (const std::string& op : ops_) ++opsStart_[firstByte(op) + 1];
    for (std::size_t b = 1; b < opsStart_.size(); ++b) opsStart_[b] += opsStart_[b - 1];
    // next moves forward as operators are placed; opsStart_ itself must stay unchanged for Search.
    std::array<std::size_t, 256> next;
    std::copy(opsStart_.begin(), opsStart_.end() - 1, next.begin());
    opsByFirstByte_.assign(opsStart_.back(), std::string());
    for (const std::string& op : ops_) opsByFirstByte_[next[firstByte(op)]++] = op;
    BuildPattern();
}

void TZorTokenTypeOps::BuildPattern() {
    std::string pattern;
    // Whitespace is the first alternative and the only group added here, followed by the operators
    // in list order: a blank with <= and < gives ([ ]+)|<=|<.
    if (!whiteSpace_.empty())
        pattern = IsExpressionText(whiteSpace_) ? whiteSpace_ : "(" + whiteSpace_ + ")";
    for (const std::string& op : quotedOps_) {
        if (!pattern.empty()) pattern += '|';
        pattern += op;
    }
    SetPattern(pattern);
    // SetPattern compiles an anchored form for matching in place. This one has no anchor, so it
    // can find a match further on.
    search_ = pattern.empty() ? nullptr : std::make_unique<Regex>(pattern);
}

std::optional<Regex::Match> TZorTokenTypeOps::Search(std::string_view text) const {
    // Most calls stand on a blank or an operator, where the match is known
    // without running the pattern: there its first alternative, the greedy
    // run of whitespace, or else the first operator of the alternation that
    // the text begins with. A match further on is the pattern's to find.
    if (plainWhiteSpace_ && !text.empty()) {
        // With an expression or a range as whitespace, even the operators skip this shortcut: the
        // whitespace alternative comes first and could match there too.
        const auto first = static_cast<unsigned char>(text.front());
        if (whiteSpaceBytes_.test(first)) {
            std::size_t length = 1;
            while (length < text.size() &&
                   whiteSpaceBytes_.test(static_cast<unsigned char>(text[length])))
                ++length;
            // The last field tells a run of whitespace, true, from an operator, false.
            return Regex::Match{0, length, true};
        }
        // The group keeps the list's descending order, so the first hit is also the one the
        // alternation would choose.
        for (std::size_t o = opsStart_[first]; o < opsStart_[first + 1]; ++o)
            if (BeginsWith(text, opsByFirstByte_[o]))
                return Regex::Match{0, opsByFirstByte_[o].size(), false};
    }
    if (!search_) return std::nullopt;
    return search_->Search(text);
}

// ---- TZorSQLTokenType ----

TZorToken* TZorSQLTokenType::FindMatch(std::string_view text) {
    // A quoted identifier is a name, never a keyword: a column called "WHERE"
    // must not start a clause.
    if (TZorToken* quoted = MatchAt(text)) return quoted;
    TZorToken* token = nullptr;
    // The standard identifier pattern is matched by hand; a kind given another pattern goes
    // through its regex.
    if (Pattern() == kSQLIdentifierPattern) {
        const std::size_t length = PlainWordLength(text);
        if (length == 0) return nullptr;
        const std::string_view word = text.substr(0, length);
        token = NewToken(word, MakeValue(word));
    } else {
        token = MatchPattern(text);
    }
    if (token == nullptr) return nullptr;
    // The flags are looked up by the value, which already has its case changed, and are added to
    // those the token has.
    token->SetFlags(token->Flags() | WordFlags(token->Value()));
    return token;
}

// A word starts with an ASCII letter and goes on with letters, digits, _ and $. RDB$DATABASE gives
// 12, a.b gives 1 and 9a gives 0.
std::size_t TZorSQLTokenType::PlainWordLength(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !letter(text.front())) return 0;
    std::size_t length = 1;
    while (length < text.size()) {
        const char c = text[length];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') break;
        ++length;
    }
    return length;
}

// ---- TZorToken ----

std::optional<int> TZorToken::Level(std::string_view bracketText) const {
    // Depths exist only for tokens below leveledCount_. No value therefore means unknown and must
    // not be read as depth 0; an unknown bracket text gives the same result.
    if (list_ == nullptr || index_ >= list_->leveledCount_) return std::nullopt;
    for (std::size_t b = 0; b < list_->bracketOpen_.size(); ++b)
        if (list_->bracketOpen_[b] == bracketText) return list_->Depth(index_, b);
    return std::nullopt;
}

// Keeps the link two-way: when a token's openToken_ is B, B's closeToken_ is that token. The old
// partner is let go first, and null only undoes the link.
void TZorToken::SetOpenToken(TZorToken* token) {
    if (token == openToken_) return;
    if (openToken_ != nullptr) openToken_->closeToken_ = nullptr;
    openToken_ = token;
    if (token != nullptr) {
        // The new opener may already have a closer. That one loses its link, or two tokens would
        // claim the same opener.
        if (token->closeToken_ != nullptr && token->closeToken_ != this)
            token->closeToken_->openToken_ = nullptr;
        token->closeToken_ = this;
    }
}

// The mirror of SetOpenToken, with the same rule for both former partners.
void TZorToken::SetCloseToken(TZorToken* token) {
    if (token == closeToken_) return;
    if (closeToken_ != nullptr) closeToken_->openToken_ = nullptr;
    closeToken_ = token;
    if (token != nullptr) {
        if (token->openToken_ != nullptr && token->openToken_ != this)
            token->openToken_->closeToken_ = nullptr;
        token->openToken_ = this;
    }
}

std::string TZorToken::GetDebugText() const {
    std::string text = value_ + "[idx:" + std::to_string(index_) +
                       ",pos:" + std::to_string(pos_.Offset) + ",row:" + std::to_string(pos_.Line) +
                       ",col:" + std::to_string(pos_.Column) + "]";
    if (text_ != value_) text += " [" + text_ + "]";
    text += " (" + tokenType_->Name() + ")";
    if (list_ != nullptr && index_ < list_->leveledCount_ && !list_->bracketOpen_.empty()) {
        std::string levels;
        for (std::size_t b = 0; b < list_->bracketOpen_.size(); ++b)
            levels += (b > 0 ? "," : "") + list_->bracketOpen_[b] + "=" +
                      std::to_string(list_->Depth(index_, b));
        text += " (" + levels + ")";
    }
    if (openToken_ != nullptr)
        text +=
            " (OpenToken: " + openToken_->value_ + "[" + std::to_string(openToken_->index_) + "])";
    if (closeToken_ != nullptr)
        text += " (CloseToken: " + closeToken_->value_ + "[" + std::to_string(closeToken_->index_) +
                "])";
    return text;
}

// ---- TokenBlocks ----

namespace {

// At most this many spare blocks, about a megabyte.
constexpr std::size_t kSpareBlocks = 64;
// Guards the spare blocks, which all token lists share; TakeBlock and GiveBack hold it while they
// use the reference from SpareBlocks.
std::mutex spareLock;

}  // namespace

std::vector<std::unique_ptr<TokenBlocks::Block>>& TokenBlocks::SpareBlocks() {
    // Never destroyed, so that a list destroyed at exit may still give its
    // blocks back.
    static auto* blocks = new std::vector<std::unique_ptr<Block>>;
    return *blocks;
}

std::unique_ptr<TokenBlocks::Block> TokenBlocks::TakeBlock() {
    {
        std::lock_guard<std::mutex> lock(spareLock);
        std::vector<std::unique_ptr<Block>>& spare = SpareBlocks();
        if (!spare.empty()) {
            std::unique_ptr<Block> block = std::move(spare.back());
            spare.pop_back();
            // GiveBack marked the whole block out of bounds, so this must come before a token is
            // built in it.
            ASAN_UNPOISON_MEMORY_REGION(block->bytes, sizeof block->bytes);
            return block;
        }
    }
    // Left uninitialised: its tokens are made one by one.
    return std::unique_ptr<Block>(new Block);
}

void TokenBlocks::GiveBack(std::vector<std::unique_ptr<Block>>& blocks) {
    std::lock_guard<std::mutex> lock(spareLock);
    std::vector<std::unique_ptr<Block>>& spare = SpareBlocks();
    for (std::unique_ptr<Block>& block : blocks) {
        // With the pool full, the remaining blocks stay in the vector and are freed by the clear
        // below.
        if (spare.size() == kSpareBlocks) break;
        // A spare block is out of bounds for AddressSanitizer, so a stale
        // pointer into a destroyed list is still reported, not read.
        ASAN_POISON_MEMORY_REGION(block->bytes, sizeof block->bytes);
        spare.push_back(std::move(block));
    }
    blocks.clear();
}

TokenBlocks::~TokenBlocks() {
    // A block is raw bytes and knows nothing of its tokens, so they must be destroyed before it
    // goes to the pool.
    clear();
    GiveBack(blocks_);
}

void TokenBlocks::clear() {
    // Tokens are built in place and so need their destructors called by hand. The blocks stay with
    // the list for the next text.
    for (std::size_t index = 0; index < size_; ++index) (*this)[index].~TZorToken();
    size_ = 0;
}

TZorToken& TokenBlocks::emplace_back(TZorTokenType* tokenType, std::string_view text,
                                     std::string&& value, TextPos pos) {
    // After clear the blocks are there already: the next token's block is
    // the one its index falls in, not the last.
    if (size_ == blocks_.size() * kBlockTokens) blocks_.push_back(TakeBlock());
    // The index gives block and slot: if a block held 64 tokens, token 130 would be in block 2,
    // slot 2. Blocks do not move when more are added, so pointers to tokens stay good.
    void* slot =
        blocks_[size_ / kBlockTokens]->bytes + (size_ % kBlockTokens) * sizeof(TZorToken);
    TZorToken* token = new (slot) TZorToken(tokenType, text, std::move(value), pos);
    // Counted only once the constructor is through, so that clear does not destroy a slot without
    // a token.
    ++size_;
    return *token;
}

// ---- TZorTokenSearch ----

TZorTokenSearch::TZorTokenSearch(std::string_view words, bool all) : all_(all) {
    for (std::string& word : SplitCommaText(words)) words_.Add(std::move(word));
    // A copy of the lines of words_, so the two must be changed together, as Assign does.
    wordTexts_ = words_.Lines();
}

TZorToken* TZorTokenSearch::GetTokenFound(int index) const {
    if (index < 0 || index >= FoundCount())
        throw EZorParser("TZorTokenSearch.GetTokenFound: index out of bounds (" +
                         std::to_string(index) + ").");
    return found_[static_cast<std::size_t>(index)];
}

void TZorTokenSearch::Assign(const TZorTokenSearch& source) {
    // Without this test, assigning a search to itself would lose its found tokens.
    if (&source == this) return;
    words_ = source.words_;
    wordTexts_ = source.wordTexts_;
    all_ = source.all_;
    // Only the question is copied. The source's hits are not taken over, and the old ones here no
    // longer fit the new words.
    found_.clear();
}

// ---- TZorTokenSearchList ----

TZorTokenSearchList::~TZorTokenSearchList() {
    ZTRACE(tlTrace, "TZorTokenSearchList(TZorTokenSearchList).Destroy");
}

TZorTokenSearch& TZorTokenSearchList::GetSearch(int index) const {
    if (index < 0 || index >= Count())
        throw EZorParser("TZorTokenSearchList.GetSearch: index out of bounds (" +
                         std::to_string(index) + ").");
    return *searches_[static_cast<std::size_t>(index)];
}

void TZorTokenSearchList::SetSearch(int index, const TZorTokenSearch& search) {
    // Copies into the search already at this index, so references to it stay good and its found
    // tokens are cleared.
    GetSearch(index).Assign(search);
}

int TZorTokenSearchList::Add(std::string_view words, bool all) {
    searches_.push_back(std::make_unique<TZorTokenSearch>(words, all));
    // The new search is the last one, so this is its index for GetSearch.
    return Count() - 1;
}

std::string TZorTokenSearchList::GetDebugText() const {
    // Words are joined by + and found tokens shown by index, such as
    // SELECT+FROM[ALL],WHERE[FIRST]:[3]. A search that found nothing has no list after its mode.
    std::string text;
    for (std::size_t s = 0; s < searches_.size(); ++s) {
        const TZorTokenSearch& search = *searches_[s];
        if (s > 0) text += ',';
        for (int w = 0; w < search.words_.Count(); ++w)
            text += (w > 0 ? "+" : "") + search.words_[w];
        text += search.all_ ? "[ALL]" : "[FIRST]";
        if (!search.found_.empty()) {
            text += ":[";
            for (std::size_t f = 0; f < search.found_.size(); ++f) {
                if (f > 0) text += ',';
                text += std::to_string(search.found_[f]->Index());
            }
            text += ']';
        }
    }
    return text;
}

}  // namespace zor
