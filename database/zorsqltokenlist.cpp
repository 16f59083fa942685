// The token list: the tokens of one text, their bracket levels and
// partners, and the searches over them.
#include "database/zorsqltokenizer.h"

#include <algorithm>
#include <string>

#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "foundation/zortext.h"

namespace zor {

namespace {

std::string IndexError(int index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether word and value differ in their first bytes whatever their case:
// most values differ so from most words.
bool DiffersAtFirst(std::string_view word, std::string_view value) {
    if (word.empty() || value.empty()) return false;
    const char a = word.front();
    const char b = value.front();
    return ((static_cast<unsigned char>(a) | static_cast<unsigned char>(b)) & 0x80) == 0 &&
           AsciiUpper(a) != AsciiUpper(b);
}

// Whether a token's value is the word, as the search's list compares them.
// Plain ASCII, as nearly every word and value is, is compared here: the
// list's case folding maps ASCII to ASCII and nothing else to it, so the
// first ASCII byte that differs decides. Anything else is the list's to
// compare.
bool SameWord(const TZorStringList& words, std::string_view word, std::string_view value) {
    if (words.CaseSensitive()) return word == value;
    const std::size_t common = std::min(word.size(), value.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char a = word[i];
        const char b = value[i];
        if (((static_cast<unsigned char>(a) | static_cast<unsigned char>(b)) & 0x80) != 0)
            return words.CompareStrings(word, value) == 0;
        if (AsciiUpper(a) != AsciiUpper(b)) return false;
    }
    return word.size() == value.size();
}

}  // namespace

// ---- TZorTokenList ----

TZorTokenList::TZorTokenList() {
    opsType_ = std::make_unique<TZorTokenTypeOps>(this, "TTOPS", std::string_view{},
                                                  std::string_view{}, 0);
    InitKinds();
}

TZorTokenList::TZorTokenList(std::string opsName, std::string_view opsCommaText,
                             std::string_view whiteSpace, int caseMode) {
    opsType_ = std::make_unique<TZorTokenTypeOps>(this, std::move(opsName), opsCommaText,
                                                  whiteSpace, caseMode);
    InitKinds();
}

void TZorTokenList::InitKinds() {
    unknownType_ = std::make_unique<TZorTokenType>(this);
    unknownType_->SetName("UNKNOWN");
}

TZorTokenList::~TZorTokenList() = default;

void TZorTokenList::AddTokenType(std::unique_ptr<TZorTokenType> tokenType) {
    tokenTypes_.push_back(std::move(tokenType));
}

TZorTokenType& TZorTokenList::GetTokenType(int index) const {
    if (index < 0 || index >= TokenTypeCount()) throw EZorParser(IndexError(index));
    return *tokenTypes_[static_cast<std::size_t>(index)];
}

const TZorToken& TZorTokenList::GetItem(int index) const {
    if (index < 0 || index >= Count()) throw EZorParser(IndexError(index));
    return tokens_[static_cast<std::size_t>(index)];
}

TZorToken& TZorTokenList::GetItem(int index) {
    return const_cast<TZorToken&>(static_cast<const TZorTokenList&>(*this).GetItem(index));
}

void TZorTokenList::Reset() {
    tokens_.clear();
    text_.clear();
    InitTextPos(pos_);
    bracketOpen_.clear();
    depths_.clear();
    leveledCount_ = 0;
}

TZorToken* TZorTokenList::Add(TZorTokenType* tokenType, std::string_view text, std::string value) {
    TZorToken& token = tokens_.emplace_back(tokenType, text, std::move(value), pos_);
    token.list_ = this;
    token.index_ = Count() - 1;
    return &token;
}

void TZorTokenList::Tokenize(std::string_view text) {
    // Assigned in place: a reused list keeps the room of its last text.
    if (!text.empty() && text != text_) text_.assign(text);
    InitTextPos(pos_);
    const std::string_view whole = text_;
    // The kinds remember dead ends of unclosed delimited texts only while
    // this text is read.
    struct TextScope {
        std::vector<std::unique_ptr<TZorTokenType>>& kinds;
        TextScope(std::vector<std::unique_ptr<TZorTokenType>>& kinds, std::string_view text)
            : kinds(kinds) {
            for (auto& kind : kinds) kind->BeginText(text);
        }
        ~TextScope() {
            for (auto& kind : kinds) kind->EndText();
        }
    } scope(tokenTypes_, whole);

    // Whether kind k can begin with byte b, at [b * kinds + k]: asked of the
    // kind the first time b begins a token, so each position tries only the
    // kinds that can match there, still in their order. The answers hold for
    // the next texts until a kind is added or changed.
    const std::size_t kinds = tokenTypes_.size();
    enum : signed char { kUnknown = -1, kNo = 0, kYes = 1 };
    std::vector<signed char>& mayStart = mayStart_;
    bool sameKinds = mayStartRevisions_.size() == kinds;
    for (std::size_t k = 0; sameKinds && k < kinds; ++k)
        sameKinds = mayStartRevisions_[k] == tokenTypes_[k]->Revision();
    if (!sameKinds) {
        mayStart.assign(256 * kinds, kUnknown);
        mayStartRevisions_.clear();
        for (const auto& kind : tokenTypes_) mayStartRevisions_.push_back(kind->Revision());
    }

    std::size_t done = 0;
    while (done < whole.size()) {
        const std::string_view rest = whole.substr(done);
        TZorToken* token = nullptr;
        const auto first = static_cast<unsigned char>(rest.front());
        signed char* row = mayStart.data() + first * kinds;
        for (std::size_t k = 0; k < kinds; ++k) {
            if (row[k] == kUnknown) row[k] = tokenTypes_[k]->MayStartWith(first) ? kYes : kNo;
            if (row[k] == kNo) continue;
            TZorTokenType* kind = tokenTypes_[k].get();
            token = kind->FindMatch(rest);
            if (token != nullptr) {
                ZTRACE(tlTrace, "Matched token type " + kind->Name() + ": " + token->Text());
                break;
            }
        }
        if (token != nullptr) {
            if (token->Text().empty()) throw EZorParser("Matched token of length 0", pos_);
            AdvanceTextPos(pos_, token->Text());
            done += token->Text().size();
            continue;
        }
        const std::optional<Regex::Match> match = opsType_->Search(rest);
        // An empty match at the start would never move on.
        if (!match || (match->start == 0 && match->length == 0))
            throw EZorParser(
                "No matching token found for substring \"" + TruncStr(rest, 20, "...") + "\"",
                pos_);
        if (match->group1) {
            ZTRACE(tlTrace, "Whitespace match: " +
                                StrToHexDump(rest.substr(match->start, match->length), 80));
        } else {
            ZTRACE(tlTrace,
                   "Operator match: " + std::string(rest.substr(match->start, match->length)));
        }
        if (match->start > 0) {
            const std::string skipped(rest.substr(0, match->start));
            ZTRACE(tlTrace, "Add skipped string with UNKNOWN type: " + skipped);
            Add(unknownType_.get(), skipped, skipped);
            AdvanceTextPos(pos_, skipped);
        }
        const std::string_view matched = rest.substr(match->start, match->length);
        if (!match->group1) Add(opsType_.get(), matched, opsType_->MakeValue(matched));
        AdvanceTextPos(pos_, matched);
        done += match->start + match->length;
    }
    LevelAdjust();
}

void TZorTokenList::LevelAdjust() {
    bracketOpen_.clear();
    depths_.clear();
    leveledCount_ = 0;
    if (brackets_.Count() == 0) return;
    ZTRACE(tlTrace, "TZorTokenList.LevelAdjust...");
    std::vector<std::string>& closing = bracketClose_;
    closing.clear();
    for (int b = 0; b < brackets_.Count(); ++b) {
        bracketOpen_.push_back(brackets_.Names(b));
        closing.push_back(brackets_.ValueFromIndex(b));
    }
    const std::size_t kinds = bracketOpen_.size();
    std::vector<int>& depth = depthNow_;
    depth.assign(kinds, 0);
    // The open brackets of each kind, innermost last: the partner of a
    // closing bracket is the nearest opening one at the depth it returns to.
    std::vector<std::vector<TZorToken*>>& open = openBrackets_;
    if (open.size() < kinds) open.resize(kinds);
    for (std::vector<TZorToken*>& stack : open) stack.clear();
    depths_.reserve(tokens_.size() * kinds);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        TZorToken& token = tokens_[i];
        // Links of an earlier pass go; links set below only ever join this
        // token to one before it, already cleared.
        token.openToken_ = nullptr;
        token.closeToken_ = nullptr;
        const bool operatorToken = token.tokenType_ == opsType_.get();
        std::size_t opening = kinds;
        std::size_t closes = kinds;
        for (std::size_t b = 0; operatorToken && b < kinds; ++b) {
            if (token.value_ == bracketOpen_[b]) {
                opening = b;
                break;
            }
            if (token.value_ == closing[b]) {
                closes = b;
                break;
            }
        }
        if (closes < kinds) {
            --depth[closes];
            // The open brackets left on the stack were opened at depths 0 to
            // the current one, so the top is the one this bracket returns to;
            // an empty stack means a closing bracket too many: no partner.
            if (!open[closes].empty()) {
                token.SetOpenToken(open[closes].back());
                open[closes].pop_back();
            }
        }
        depths_.insert(depths_.end(), depth.begin(), depth.end());
        ++leveledCount_;
        if (opening < kinds) {
            open[opening].push_back(&token);
            ++depth[opening];
        }
    }
    ZTRACE(tlTrace, "...TZorTokenList.LevelAdjust");
}

TZorToken* TZorTokenList::FindTokens(TZorTokenSearchList& searches, const TokenLevels& levels,
                                     int mask, int start, int direction, int last) {
    // The levels as (bracket kind, depth); a name that is no bracket kind
    // can never be held by a token.
    std::vector<std::pair<std::size_t, int>>& table = levelTable_;
    table.clear();
    bool impossible = false;
    for (const auto& [name, depth] : levels) {
        const auto found = std::find(bracketOpen_.begin(), bracketOpen_.end(), name);
        if (found == bracketOpen_.end()) {
            impossible = true;
            continue;
        }
        table.emplace_back(static_cast<std::size_t>(found - bracketOpen_.begin()), depth);
    }
    // The candidates: in the searches' own order when sequential, else by
    // their first word.
    std::vector<TZorTokenSearch*>& candidates = candidates_;
    candidates.clear();
    for (int s = 0; s < searches.Count(); ++s) {
        TZorTokenSearch& search = searches.GetSearch(s);
        search.found_.clear();
        if (search.words_.Count() > 0) candidates.push_back(&search);
    }
    if (!searches.Sequential())
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const TZorTokenSearch* a, const TZorTokenSearch* b) {
                             return a->words_.CompareStrings(a->words_[0], b->words_[0]) < 0;
                         });

    TZorToken* result = nullptr;
    const int end = last < 0 ? Count() - 1 : std::min(last, Count() - 1);
    int pos = start;
    while (!candidates.empty() && (direction == 0 ? pos <= end : pos >= 0) && pos < Count() &&
           !impossible) {
        TZorToken& token = tokens_[static_cast<std::size_t>(pos)];
        bool qualifies = true;
        if (!table.empty()) {
            qualifies = pos < leveledCount_;
            for (std::size_t t = 0; qualifies && t < table.size(); ++t)
                qualifies = Depth(pos, table[t].first) == table[t].second;
        }
        if (qualifies && (token.flags_ & mask) == mask) {
            for (std::size_t c = 0; c < candidates.size();) {
                TZorTokenSearch& search = *candidates[c];
                const std::vector<std::string>& words = search.wordTexts_;
                bool matches = !DiffersAtFirst(words[0], token.value_) &&
                               SameWord(search.words_, words[0], token.value_);
                for (std::size_t w = 1; matches && w < words.size(); ++w) {
                    const std::size_t next = static_cast<std::size_t>(pos) + w;
                    matches = next < tokens_.size() &&
                              SameWord(search.words_, words[w], tokens_[next].value_);
                }
                if (!matches) {
                    ++c;
                    continue;
                }
                search.found_.push_back(&token);
                if (result == nullptr) result = &token;
                if (searches.Sequential()) {
                    candidates.erase(candidates.begin(),
                                     candidates.begin() + static_cast<std::ptrdiff_t>(c));
                    c = 0;
                }
                if (!search.all_) {
                    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(c));
                } else {
                    ++c;
                }
            }
        }
        // The bracketed part of a qualifying bracket is skipped: its partner
        // is examined next.
        if (direction == 0) {
            pos = !table.empty() && qualifies && token.closeToken_ != nullptr
                      ? token.closeToken_->index_
                      : pos + 1;
        } else {
            pos = !table.empty() && qualifies && token.openToken_ != nullptr
                      ? token.openToken_->index_
                      : pos - 1;
        }
    }
    ZTRACE(tlTrace, "...TZorTokenList.FindTokens: " + searches.GetDebugText());
    return result;
}

TZorToken* TZorTokenList::FindToken(std::string_view text, const TokenLevels& levels, int mask,
                                    int start, int direction) {
    TZorTokenSearchList searches;
    searches.Add(text, false);
    return FindTokens(searches, levels, mask, start, direction);
}

std::string TZorTokenList::SubString(int from, int to) const {
    return std::string(SourceView(from, to));
}

std::string_view TZorTokenList::SourceView(int from, int to) const {
    if (from < 0 || from >= Count() || to < 0 || to >= Count())
        throw EZorParser("TZorTokenList.SubString(" + std::to_string(from) + "," +
                         std::to_string(to) + "): list index out of bounds!");
    const TZorToken& first = tokens_[static_cast<std::size_t>(from)];
    const TZorToken& final = tokens_[static_cast<std::size_t>(to)];
    const std::size_t begin = static_cast<std::size_t>(first.pos_.Offset - 1);
    const std::size_t stop = static_cast<std::size_t>(final.pos_.Offset - 1) + final.text_.size();
    if (stop <= begin) return {};
    return std::string_view(text_).substr(begin, stop - begin);
}

std::string TZorTokenList::GetDebugText() const {
    std::string text = "TZorTokenList (" + text_ + ")\r\n  Tokens:";
    for (std::size_t i = 0; i < tokens_.size(); ++i) text += "\r\n    " + tokens_[i].GetDebugText();
    return text;
}

}  // namespace zor
