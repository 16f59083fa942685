#pragma once
// The regular-expression SQL tokenizer. Token kinds are data: a pattern, an
// opening and a closing delimiter with escapes between them, or both. One
// operator kind matches whitespace (subexpression 1) or one operator. Each
// token records where it stands (line, column, byte offset), its bracket
// depth and its partner bracket; FindTokens finds sequences of token values
// at a nesting level. The base of the SELECT rewriting (zorsqlparser.h).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/ezorparser.h"
#include "database/zorregex.h"
#include "foundation/zorstringlist.h"

namespace zor {

class TZorToken;
class TZorTokenList;

// Flags of a token of TZorSQLTokenType.
inline constexpr int kTokenReservedWord = 1;
inline constexpr int kTokenKeyword = 2;

// Bracket depths to search at: pairs of opening bracket text and depth, e.g.
// {{"(", 0}}. Empty: every token qualifies.
using TokenLevels = std::vector<std::pair<std::string, int>>;

// Moves pos over text: a line feed starts the next line at column 1, any
// other byte adds one to the column; every byte adds one to the offset.
void AdvanceTextPos(TextPos& pos, std::string_view text);
// Appends the UTF-8 character at text[index] (one byte when the lead byte is
// below 192, else the length the lead byte announces, cut at the end of the
// text) and returns the index after it.
std::size_t AppendUTF8Char(std::string& out, std::string_view text, std::size_t index);
// The first name=value line of list whose name is a prefix of text at index:
// its line index (value in value), or -1.
int FindNameValue(std::string_view text, std::size_t index, const StringList& list,
                  std::string& value);
// text with each escape name replaced by its value (by the character after
// the name when the value is empty).
std::string ReplaceEscapes(std::string_view text, const StringList& escapes);
// "^" + pattern, unless it is empty or already begins with "^".
std::string AnchorPattern(std::string_view pattern);
bool StartsWithText(std::string_view text, std::string_view prefix);
// Items of a comma text; an item in double quotes may hold commas (a doubled
// double quote stands for one).
std::vector<std::string> SplitCommaText(std::string_view text);

// One kind of token.
class TZorTokenType {
public:
    explicit TZorTokenType(TZorTokenList* owner);
    // CreateDef. escapes: name=value lines.
    TZorTokenType(TZorTokenList* owner, std::string name, std::string_view openText,
                  std::string_view closeText, const std::vector<std::string>& escapes,
                  std::string_view pattern, int caseMode);
    virtual ~TZorTokenType();
    TZorTokenType(const TZorTokenType&) = delete;
    TZorTokenType& operator=(const TZorTokenType&) = delete;

    TZorTokenList* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Stored as anchorable regular expressions: a text in parentheses is taken
    // as an expression, any other text as a literal.
    const std::string& OpenText() const { return open_.expression; }
    const std::string& CloseText() const { return close_.expression; }
    void SetOpenText(std::string_view text);
    void SetCloseText(std::string_view text);
    const TZorStringList& Escapes() const { return escapes_; }
    void SetEscapes(const std::vector<std::string>& lines);
    const std::string& Pattern() const { return pattern_; }
    void SetPattern(std::string_view pattern);
    // 0 keep, 1 upper case, 2 lower case.
    int CaseMode() const { return caseMode_; }
    void SetCaseMode(int caseMode) { caseMode_ = caseMode; }

    // A delimited token at the start of text, or null.
    virtual TZorToken* MatchAt(std::string_view text);
    virtual std::string GetDescription() const;
    virtual void Clear();
    // Neither a complete delimiter pair nor a pattern.
    virtual bool IsEmpty() const;
    // A token of this kind at the start of text (delimited first, then the
    // pattern), added to the owner (or kept by the kind when it has none).
    virtual TZorToken* FindMatch(std::string_view text);
    virtual std::string MakeValue(std::string_view text) const;

    int OrphanCount() const { return static_cast<int>(orphans_.size()); }
    // False when no token of this kind can begin with this byte, so the
    // tokenizer need not try it. A kind whose FindMatch reads more than its
    // delimiters and pattern widens this too.
    virtual bool MayStartWith(unsigned char byte) const;
    // Changes whenever what MayStartWith answers may change: the owner keeps
    // its answers while the revisions of its kinds stay the same.
    unsigned Revision() const { return revision_; }

protected:
    // A kind whose own settings change what MayStartWith answers calls it.
    void KindChanged() { ++revision_; }

    TZorToken* NewToken(std::string_view text, std::string&& value);
    // A token of the pattern at the start of text, or null.
    TZorToken* MatchPattern(std::string_view text);
    bool HasDelimiters() const { return !open_.expression.empty() && !close_.expression.empty(); }

private:
    // A delimiter: the expression as stored, and how it is matched. A literal
    // delimiter is compared directly, which gives the same result as its
    // escaped expression.
    struct Delimiter {
        std::string expression;
        std::string literal;
        std::unique_ptr<Regex> regex;
        std::optional<std::size_t> MatchAtStart(std::string_view text) const;
    };
    static void SetDelimiter(Delimiter& delimiter, std::string_view text);

    TZorTokenList* owner_;
    std::string name_;
    Delimiter open_;
    Delimiter close_;
    TZorStringList escapes_;
    std::vector<std::pair<std::string, std::string>> escapeParts_;
    std::string pattern_;
    std::unique_ptr<Regex> regex_;
    int caseMode_ = 0;
    unsigned revision_ = 0;
    std::vector<std::unique_ptr<TZorToken>> orphans_;
    // While the owner tokenizes a text: the places, by distance from the end
    // of the text, from which the content scan of a delimited token is known
    // to reach the end without a closing delimiter. A later scan that steps on
    // one fails at once, so a text full of unclosed openings is still read in
    // linear time.
    friend class TZorTokenList;
    void BeginText(std::string_view text);
    void EndText();
    const char* deadEndsOf_ = nullptr;
    std::size_t deadEndsSize_ = 0;  // the table's size once it is made
    std::vector<bool> deadEnds_;
    std::vector<std::size_t> visited_;  // the places one scan stepped on, kept for its capacity
};

// The operator kind: whitespace (subexpression 1) or one of the operators,
// tried longest first.
class TZorTokenTypeOps : public TZorTokenType {
public:
    TZorTokenTypeOps(TZorTokenList* owner, std::string name, std::string_view opsCommaText,
                     std::string_view whiteSpace, int caseMode);

    // Sorted descending, duplicates ignored, so that every operator comes
    // before its prefixes ("<>" and "<=" before "<").
    const TZorStringList& Ops() const { return ops_; }
    void SetOps(std::string_view commaText);
    const StringList& QuotedOps() const { return quotedOps_; }
    const std::string& WhiteSpacePattern() const { return whiteSpace_; }
    void SetWhiteSpace(std::string_view text);
    void Clear() override;

    // The leftmost whitespace run or operator in text.
    std::optional<Regex::Match> Search(std::string_view text) const;

private:
    void FillOps(std::string_view commaText);
    void OpsChanged();
    void BuildPattern();

    TZorStringList ops_;
    StringList quotedOps_;
    std::string whiteSpace_;
    std::unique_ptr<Regex> search_;  // the pattern, not anchored
    // What Search finds at the first byte without running the pattern: the
    // whitespace bytes, when the whitespace is none or a plain list of bytes,
    // and the operators grouped by their first byte, each group in the
    // pattern's order; the group of byte b is [opsStart_[b], opsStart_[b + 1]).
    bool plainWhiteSpace_ = true;
    std::bitset<256> whiteSpaceBytes_;
    std::vector<std::string> opsByFirstByte_;
    std::array<std::size_t, 257> opsStart_{};
};

// The pattern of the SQL set's bare identifiers.
inline constexpr std::string_view kSQLIdentifierPattern = "[a-zA-Z][a-zA-Z0-9_$]*";

// The identifier kind of SQL: its tokens carry kTokenReservedWord and
// kTokenKeyword when their value is a reserved word or keyword of Firebird.
class TZorSQLTokenType : public TZorTokenType {
public:
    using TZorTokenType::TZorTokenType;

    // Shared by every kind of this class: sorted, case-insensitive.
    static const TZorStringList& ReservedWords();
    static const TZorStringList& Keywords();
    // kTokenReservedWord and kTokenKeyword as the two lists hold word.
    static int WordFlags(std::string_view word);

    TZorToken* FindMatch(std::string_view text) override;

private:
    // The bare word at the start of text when the pattern is
    // kSQLIdentifierPattern, read without the regular expression (most
    // tokens of a statement are words): its length, or 0.
    static std::size_t PlainWordLength(std::string_view text);
};

class TZorToken {
public:
    TZorToken(TZorTokenType* tokenType, std::string_view text, std::string&& value, TextPos pos)
        : tokenType_(tokenType), text_(text), value_(std::move(value)), pos_(pos) {}
    TZorToken(const TZorToken&) = delete;
    TZorToken& operator=(const TZorToken&) = delete;

    TZorTokenType* TokenType() const { return tokenType_; }
    const std::string& Text() const { return text_; }
    const std::string& Value() const { return value_; }
    const TextPos& Pos() const { return pos_; }
    int Flags() const { return flags_; }
    void SetFlags(int flags) { flags_ = flags; }

    // The owning list and the index in it; null and -1 outside a list.
    TZorTokenList* GetTokenList() const { return list_; }
    int Index() const { return index_; }
    // The depth of the bracket kind opened by bracketText at this token;
    // none before the list's levels were worked out.
    std::optional<int> Level(std::string_view bracketText) const;

    TZorToken* OpenToken() const { return openToken_; }
    TZorToken* CloseToken() const { return closeToken_; }
    // Both keep the pair linked: the old partner loses its link.
    void SetOpenToken(TZorToken* token);
    void SetCloseToken(TZorToken* token);

    std::string GetDebugText() const;

private:
    friend class TZorTokenList;
    TZorTokenType* tokenType_;
    std::string text_;
    std::string value_;
    TextPos pos_;
    int flags_ = 0;
    TZorTokenList* list_ = nullptr;
    int index_ = -1;
    TZorToken* openToken_ = nullptr;
    TZorToken* closeToken_ = nullptr;
};

// One sequence of token values to look for.
class TZorTokenSearch {
public:
    // words: comma text ("GROUP,BY"); all: keep finding after the first.
    TZorTokenSearch(std::string_view words, bool all);

    const TZorStringList& Words() const { return words_; }
    bool All() const { return all_; }
    int FoundCount() const { return static_cast<int>(found_.size()); }
    TZorToken* GetTokenFound(int index) const;
    void Assign(const TZorTokenSearch& source);

private:
    friend class TZorTokenList;
    friend class TZorTokenSearchList;
    TZorStringList words_;
    // The same words as plain texts, for the search loop.
    std::vector<std::string> wordTexts_;
    bool all_;
    std::vector<TZorToken*> found_;
};

class TZorTokenSearchList {
public:
    TZorTokenSearchList() = default;
    ~TZorTokenSearchList();
    TZorTokenSearchList(const TZorTokenSearchList&) = delete;
    TZorTokenSearchList(TZorTokenSearchList&&) = default;
    TZorTokenSearchList& operator=(const TZorTokenSearchList&) = delete;

    int Count() const { return static_cast<int>(searches_.size()); }
    TZorTokenSearch& GetSearch(int index) const;
    void SetSearch(int index, const TZorTokenSearch& search);
    // Appends a search; returns its index.
    int Add(std::string_view words, bool all);
    // Finding a search drops every search before it.
    bool Sequential() const { return sequential_; }
    void SetSequential(bool sequential) { sequential_ = sequential; }
    std::string GetDebugText() const;

private:
    std::vector<std::unique_ptr<TZorTokenSearch>> searches_;
    bool sequential_ = false;
};

// The tokens of a list, in blocks of many tokens that never move (tokens
// point to their partners): appending a token seldom allocates, where a
// deque's blocks hold only four tokens. The blocks of a list that is gone
// serve the next lists (up to a limit): a statement is parsed for every
// filter, and fresh memory would be the heap's, given back to the system after
// the last statement and faulted in again page by page.
class TokenBlocks {
public:
    TokenBlocks() = default;
    ~TokenBlocks();
    TokenBlocks(const TokenBlocks&) = delete;
    TokenBlocks& operator=(const TokenBlocks&) = delete;

    std::size_t size() const { return size_; }
    TZorToken& operator[](std::size_t index) const {
        TZorToken* first =
            std::launder(reinterpret_cast<TZorToken*>(blocks_[index / kBlockTokens]->bytes));
        return first[index % kBlockTokens];
    }
    // Destroys the tokens and keeps the blocks for the next ones.
    void clear();
    TZorToken& emplace_back(TZorTokenType* tokenType, std::string_view text, std::string&& value,
                            TextPos pos);

private:
    static constexpr std::size_t kBlockTokens = 128;
    struct Block {
        alignas(TZorToken) std::byte bytes[kBlockTokens * sizeof(TZorToken)];
    };
    // The spare blocks of all threads, under a lock.
    static std::vector<std::unique_ptr<Block>>& SpareBlocks();
    static std::unique_ptr<Block> TakeBlock();
    static void GiveBack(std::vector<std::unique_ptr<Block>>& blocks);
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t size_ = 0;
};

class TZorTokenList {
public:
    // An operator kind "TTOPS" with no operators and no whitespace.
    TZorTokenList();
    // CreateWithOps.
    TZorTokenList(std::string opsName, std::string_view opsCommaText, std::string_view whiteSpace,
                  int caseMode);
    ~TZorTokenList();
    TZorTokenList(const TZorTokenList&) = delete;
    TZorTokenList& operator=(const TZorTokenList&) = delete;

    const std::string& Text() const { return text_; }

    // The kinds tried in order, before the operator kind.
    void AddTokenType(std::unique_ptr<TZorTokenType> tokenType);
    int TokenTypeCount() const { return static_cast<int>(tokenTypes_.size()); }
    TZorTokenType& GetTokenType(int index) const;
    TZorTokenTypeOps& OpsType() const { return *opsType_; }
    TZorTokenType& UnknownType() const { return *unknownType_; }
    // Bracket pairs as opening=closing lines.
    TZorStringList& Brackets() { return brackets_; }
    const TextPos& Pos() const { return pos_; }

    int Count() const { return static_cast<int>(tokens_.size()); }
    TZorToken& GetItem(int index);
    const TZorToken& GetItem(int index) const;
    // A new token at the end, at the running position.
    TZorToken* Add(TZorTokenType* tokenType, std::string_view text, std::string value);

    // Forgets the text, its tokens and levels; the kinds stay as they are.
    void Reset();

    // Appends the tokens of text (of the stored text when text is empty), then
    // works out the levels. Raises EZorParser with the position where reading
    // stopped; the tokens made before stay.
    void Tokenize(std::string_view text = {});
    // Bracket depths and partner links of every token. Only operator tokens
    // are brackets: a string, comment or quoted identifier holding just "("
    // changes no depth.
    void LevelAdjust();

    // The first token found by any search, or null; fills each search's
    // found tokens. direction 0 walks forward from start (up to last, -1:
    // the end), 1 backward.
    TZorToken* FindTokens(TZorTokenSearchList& searches, const TokenLevels& levels, int mask,
                          int start, int direction, int last = -1);
    TZorToken* FindToken(std::string_view text, const TokenLevels& levels, int mask, int start,
                         int direction);

    // The source from the first byte of token from to the last of token to.
    std::string SubString(int from, int to) const;
    // The same stretch, as a view into Text(): valid while the list keeps
    // this text.
    std::string_view SourceView(int from, int to) const;
    std::string GetDebugText() const;

private:
    friend class TZorToken;
    void InitKinds();
    // The depth of bracket kind b at token i; depths_ holds one row per token.
    int Depth(int token, std::size_t bracket) const {
        return depths_[static_cast<std::size_t>(token) * bracketOpen_.size() + bracket];
    }

    std::string text_;
    std::vector<std::unique_ptr<TZorTokenType>> tokenTypes_;
    std::unique_ptr<TZorTokenTypeOps> opsType_;
    std::unique_ptr<TZorTokenType> unknownType_;
    TZorStringList brackets_;
    TextPos pos_;
    TokenBlocks tokens_;
    // Worked out by LevelAdjust for the first leveledCount_ tokens.
    std::vector<std::string> bracketOpen_;
    std::vector<int> depths_;
    int leveledCount_ = 0;
    // Whether kind k can begin with byte b, at [b * kinds + k], kept across
    // texts while the kinds' revisions stay those it was worked out for.
    std::vector<signed char> mayStart_;
    std::vector<unsigned> mayStartRevisions_;
    // Working memory of LevelAdjust and FindTokens, kept for its capacity:
    // a reused list then reads and searches a short statement without
    // allocating.
    std::vector<std::string> bracketClose_;
    std::vector<int> depthNow_;
    std::vector<std::vector<TZorToken*>> openBrackets_;
    std::vector<std::pair<std::size_t, int>> levelTable_;
    std::vector<TZorTokenSearch*> candidates_;
};

}  // namespace zor
