/*
 * Cuts an SQL text into tokens, splits a select into clauses at its top-level keywords, and writes
 * it out again with named conditions and sort items worked in. TZorParsedSQL tokenizes the text
 * and finds the select's range; the select then makes one part per clause, each a range of token
 * indexes over the one list the outermost object owns. SetParam passes an entry down to the WHERE
 * or ORDER BY part, and GetModSql has the parts append to one string in clause order. Parts and
 * text views point into that list, so they must go before it is reused.
 */
#include "database/zorsqlparser.h"

#include "foundation/trace.h"

namespace zor {

namespace {

// The SQL token set.
const char kOperators[] =
    "%,&,(,),*,+,\",\",-,.,:,;,<,=,>,?,[,],^,{,},||,<>,!=,~=,^=,>=,<=,!>,~>,^>,!<,~<,^<";
const char kWhiteSpace[] = " \t\n\r";
const char kCommentKind[] = "COMMENT";
// "--" up to the first line feed, or to the end of a text whose last line
// is a remark (without it such a remark was read as operators and words).
const char kCommentPattern[] = "(?-g)--.*(\\n|\\z)";

// Outside every bracket.
const TokenLevels kTopLevel = {{"(", 0}};

// The flag keeps out a token that merely spells the word, such as a quoted name. The comparison is
// exact, so callers pass the word in upper case.
bool IsKeyword(const TZorToken& token, std::string_view word) {
    return (token.Flags() & kTokenKeyword) != 0 && token.Value() == word;
}

// Goes by the type name given in CreateSQLTokenList, so both places must use the same constant.
bool IsComment(const TZorToken& token) {
    return token.TokenType()->Name() == kCommentKind;
}

// A "--" remark that ran to the end of the text, without its line feed.
bool IsOpenLineComment(const TZorToken& token) {
    return IsComment(token) && token.Text().starts_with("--") && !token.Text().ends_with('\n');
}

// The token lists of parsed statements: building the SQL token set (its
// patterns, the operator tables) costs more than reading a short statement,
// so the lists of statements that are gone serve the next statements of the
// same thread. Only the parsed statement uses these lists, and it never
// changes their kinds.
constexpr std::size_t kSpareLists = 8;

std::vector<std::unique_ptr<TZorTokenList>>& SpareLists() {
    // One pool per thread, so no lock is needed. A list goes to the pool of the thread that gives
    // it back.
    thread_local std::vector<std::unique_ptr<TZorTokenList>> lists;
    return lists;
}

std::unique_ptr<TZorTokenList> TakeSQLTokenList() {
    std::vector<std::unique_ptr<TZorTokenList>>& spare = SpareLists();
    if (spare.empty()) return CreateSQLTokenList();
    std::unique_ptr<TZorTokenList> list = std::move(spare.back());
    spare.pop_back();
    return list;
}

void GiveBackSQLTokenList(std::unique_ptr<TZorTokenList> list) {
    // Reset before it is stored, so a waiting list is not left holding the last statement's
    // tokens. With kSpareLists already waiting, the list is destroyed on return.
    list->Reset();
    std::vector<std::unique_ptr<TZorTokenList>>& spare = SpareLists();
    if (spare.size() < kSpareLists) spare.push_back(std::move(list));
}

}  // namespace

std::unique_ptr<TZorTokenList> CreateSQLTokenList() {
    auto list = std::make_unique<TZorTokenList>("OP", kOperators, kWhiteSpace, 0);
    // The token types keep a plain pointer to their list. It stays valid after the return because
    // the list lives on the heap and only the unique_ptr moves.
    TZorTokenList* owner = list.get();
    list->AddTokenType(std::make_unique<TZorTokenType>(
        owner, kCommentKind, "/*", "*/", std::vector<std::string>{}, kCommentPattern, 0));
    list->AddTokenType(std::make_unique<TZorSQLTokenType>(owner, "IDENT", "\"", "\"",
                                                          std::vector<std::string>{"\"\"=\""},
                                                          kSQLIdentifierPattern, 1));
    list->AddTokenType(std::make_unique<TZorTokenType>(
        owner, "HNUMBER", "", "", std::vector<std::string>{}, "0[xX][0-9a-fA-F]+", 1));
    list->AddTokenType(std::make_unique<TZorTokenType>(owner, "NUMBER", "", "",
                                                       std::vector<std::string>{},
                                                       "[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)", 0));
    list->AddTokenType(std::make_unique<TZorTokenType>(owner, "STRING", "'", "'",
                                                       std::vector<std::string>{"''='"}, "", 0));
    list->AddTokenType(std::make_unique<TZorTokenType>(
        owner, "HSTRING", "", "", std::vector<std::string>{}, "[xX]'[0-9a-fA-F]+'", 1));
    // This pair makes the list count bracket depth, which kTopLevel and the Level("(") test rely
    // on to tell the statement's own clauses from those of a subselect.
    list->Brackets().Add("(=)");
    return list;
}

// ---- TZorParsedSQLBase ----

TZorParsedSQLBase::TZorParsedSQLBase(TZorParsedSQLBase* owner)
    : owner_(owner), separator_(owner != nullptr ? owner->separator_ : std::string(" ")) {}

TZorParsedSQLBase::~TZorParsedSQLBase() {
    // The sub-parts share the token list: they go first.
    parts_.clear();
    // Only the outermost object owns a list; in a sub-part this pointer is empty and nothing is
    // given back.
    if (ownedTokenList_) GiveBackSQLTokenList(std::move(ownedTokenList_));
}

// Parts and text view are dropped before the list they point into is given back. The old list goes
// back before a new one is taken, so the same one may be used again. If Tokenize throws inside a
// constructor, the base destructor still returns the list.
void TZorParsedSQLBase::InitStatement(std::string_view text) {
    parts_.clear();
    sql_ = {};
    if (ownedTokenList_) GiveBackSQLTokenList(std::move(ownedTokenList_));
    ownedTokenList_ = TakeSQLTokenList();
    tokenList_ = ownedTokenList_.get();
    tokenList_->Tokenize(text);
    // The list keeps the text; every part's text is a stretch of it.
    sql_ = tokenList_->Text();
    // The range is inclusive at both ends. A text without tokens sets no range here, and a
    // negative start is what the other methods read as "no tokens".
    if (tokenList_->Count() > 0) {
        tokenFrom_ = 0;
        tokenTo_ = tokenList_->Count() - 1;
    }
}

// Makes this part a view of tokens first to last, both included, of a list it does not own. A
// first greater than last is accepted as an empty part with an empty text, as long as both bounds
// pass the check.
void TZorParsedSQLBase::InitFromTokens(TZorTokenList* tokenList, int first, int last) {
    if (tokenList == nullptr)
        throw EZorParser("TZorParsedSQLBase.Create critical error: aTokenList unassigned.");
    if (first < 0 || last >= tokenList->Count())
        throw EZorParser("TZorParsedSQLBase.Create critical error: aTokenFrom(" +
                         std::to_string(first) + ") or aTokenTo(" + std::to_string(last) +
                         ") out of range.");
    tokenList_ = tokenList;
    tokenFrom_ = first;
    tokenTo_ = last;
    sql_ = first <= last ? tokenList->SourceView(first, last) : std::string_view();
    // Must come last: Analyze works from the list, range and text set above.
    Analyze();
}

// The kind is also the index into params_, so it is checked before use. A list is made when it is
// first asked for.
TZorParamList* TZorParsedSQLBase::GetParams(int kind) {
    if (kind != kParamWhere && kind != kParamOrderBy) return nullptr;
    std::unique_ptr<TZorParamList>& list = params_[kind];
    if (!list) list = std::make_unique<TZorParamList>();
    return list.get();
}

const TZorParamList* TZorParsedSQLBase::GetParams(int kind) const {
    if (kind != kParamWhere && kind != kParamOrderBy) return nullptr;
    // One shared empty list stands in for a list not made yet, so reading entries changes nothing
    // and callers get null only for an unknown kind.
    static const TZorParamList kNoEntries;
    return params_[kind] ? params_[kind].get() : &kNoEntries;
}

// Stores the entry as a "name=value" line and returns the value the name had before, which a
// caller can pass back to undo the change. With replace, the other entries are cleared and the new
// one is marked, which later drops the statement's own clause.
std::string TZorParsedSQLBase::SetParam(int kind, std::string_view name, std::string_view value,
                                        bool replace) {
    TZorParamList* list = GetParams(kind);
    if (list == nullptr) return {};
    // Read before the list changes, since both branches below may overwrite the line it comes
    // from.
    std::string oldValue = list->Values(name);
    std::string line;
    line.reserve(name.size() + 1 + value.size());
    // The "=" has to be the list's NameValueSeparator, at which EntryValue cuts. It cuts at the
    // first one, so name "c" with value "ID=5" is stored as "c=ID=5" and read back as "ID=5".
    line.append(name).append(1, '=').append(value);
    if (replace) {
        list->Clear();
        list->AddObject(std::move(line), true);
        return oldValue;
    }
    const int index = list->IndexOfName(name);
    if (index >= 0) {
        list->Put(index, std::move(line));
    } else {
        list->AddObject(std::move(line), false);
    }
    return oldValue;
}

// Counts entries, not values: an entry with an empty value makes this true as well, although the
// clause writers skip it.
bool TZorParsedSQLBase::IsModified() const {
    for (const auto& list : params_)
        if (list && list->Count() > 0) return true;
    for (const auto& part : parts_)
        if (part->IsModified()) return true;
    return false;
}

void TZorParsedSQLBase::AppendRange(std::string& out, int from, int to) const {
    if (tokenList_ == nullptr || from > to) return;
    out += tokenList_->SourceView(from, to);
    // Without this line feed, whatever is appended next would become part of the remark: after
    // "A=1 --x" the closing bracket of a WHERE group would be lost.
    if (IsOpenLineComment(tokenList_->GetItem(to))) out += '\n';
}

// Appends a part with the separator before it, where start is the position at which the caller's
// own text began. If the part writes nothing, the separator is taken back: at size 8 a blank makes
// it 9, and an empty part leaves 9, so the text is cut to 8 again.
void TZorParsedSQLBase::AppendJoined(std::string& out, std::size_t start,
                                     const TZorParsedSQLBase& part) const {
    const std::size_t mark = out.size();
    if (mark > start && out.back() != '\n') out += separator_;
    const std::size_t itemStart = out.size();
    part.AppendModSql(out);
    if (out.size() == itemStart) out.resize(mark);
}

void TZorParsedSQLBase::AppendPartsText(std::string& out) const {
    const std::size_t start = out.size();
    for (const auto& part : parts_) AppendJoined(out, start, *part);
    if (out.size() > start) return;
    // Goes through AppendRange rather than sql_ so that a clause ending in an open "--" remark
    // gets its line feed. A part made for an entry has no text of its own and adds nothing here.
    if (tokenFrom_ >= 0) {
        AppendRange(out, tokenFrom_, tokenTo_);
    } else {
        out += sql_;
    }
}

void TZorParsedSQLBase::AppendModSql(std::string& out) const {
    AppendPartsText(out);
}

std::size_t TZorParsedSQLBase::ModSqlSizeHint() const {
    // Each entry adds its value, brackets and a keyword or two.
    constexpr std::size_t kPerEntry = 16;
    // The text is counted once, at the top, because the parts are stretches of it; they add only
    // their entries. A text of 100 characters with the entry "c=ID > 5" gives 116 + 8 + 16 = 140.
    // This only sizes the reservation, so a low guess costs no more than a reallocation.
    std::size_t size = owner_ == nullptr ? sql_.size() + kPerEntry : 0;
    for (const auto& list : params_)
        if (list)
            for (const std::string& line : *list) size += line.size() + kPerEntry;
    for (const auto& part : parts_) size += part->ModSqlSizeHint();
    return size;
}

void TZorParsedSQLBase::TraceModSql(const std::string& result) const {
    if (owner_ != nullptr) return;
    ZTRACE(tlTrace, std::string("...") + ClassName() + "(TZorParsedSQLBase).GetModSql: " + result);
}

std::string TZorParsedSQLBase::GetModSql() const {
    if (owner_ == nullptr)
        ZTRACE(tlTrace, std::string(ClassName()) + "(TZorParsedSQLBase).GetModSql...");
    std::string result;
    result.reserve(ModSqlSizeHint());
    AppendModSql(result);
    TraceModSql(result);
    return result;
}

std::string TZorParsedSQLBase::GetDebugText() const {
    std::string text = std::string(ClassName()) + ": " + std::string(sql_);
    if (ownedTokenList_) text += "\r\nTokenList: " + ownedTokenList_->GetDebugText();
    return text;
}

// ---- clauses ----

namespace {

// The value of entry i (what follows the first separator), as ValueFromIndex
// gives it, without a copy.
std::string_view EntryValue(const TZorParamList& list, int i) {
    // The result points into the list's own line and is good only until that entry changes. A line
    // without a separator counts as having no value.
    const std::string_view line = list[i];
    const std::size_t at = line.find(list.NameValueSeparator());
    return at == std::string_view::npos ? std::string_view() : line.substr(at + 1);
}

// Whether any entry has a value, and whether one with a value is marked
// replace.
bool HasEntryValues(const TZorParamList& list, bool& replace) {
    bool any = false;
    replace = false;
    for (int i = 0; i < list.Count(); ++i) {
        if (EntryValue(list, i).empty()) continue;
        any = true;
        // Reached only by entries with a value, so an entry marked replace but left empty does not
        // remove the statement's own clause.
        if (list.Objects(i)) replace = true;
    }
    return any;
}

// The non-empty values, each as first + value + last, the first one without
// the separator.
void AppendEntryValues(std::string& out, const TZorParamList& list, std::string_view separator,
                       std::string_view first, std::string_view last) {
    bool any = false;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string_view value = EntryValue(list, i);
        if (value.empty()) continue;
        if (any) out += separator;
        out.append(first).append(value).append(last);
        any = true;
    }
}

}  // namespace

// Writes the clause as it stands, and if there are entry values, cuts it off again and builds it
// anew. "WHERE A=1 OR B=2" with the value "C=3" becomes "WHERE (A=1 OR B=2) AND ((C=3))". The
// brackets around the old condition are needed because AND binds tighter than OR.
void TZorParsedSQLWhere::AppendModSql(std::string& out) const {
    const std::size_t start = out.size();
    AppendPartsText(out);
    const TZorParamList& entries = *GetParams(kParamWhere);
    bool replace = false;
    if (!HasEntryValues(entries, replace)) return;
    const bool own = out.size() > start;
    out.resize(start);
    // The clause's own condition, without its keyword.
    const bool condition = TokenFrom() >= 0 && TokenFrom() + 1 <= TokenTo();
    // The entries stand alone when there was no clause, when one of them replaces it, or when
    // nothing follows the WHERE keyword; an empty "()" would not be valid SQL.
    if (!own || replace || !condition) {
        out += "WHERE ";
        AppendEntryValues(out, entries, " AND ", "(", ")");
        return;
    }
    out += "WHERE (";
    AppendRange(out, TokenFrom() + 1, TokenTo());
    out += ") AND (";
    AppendEntryValues(out, entries, " AND ", "(", ")");
    out += ')';
}

// Entries sort after the statement's own items: "ORDER BY A" with the value "B DESC" becomes
// "ORDER BY A,B DESC". With no clause, or with replace, it becomes "ORDER BY B DESC".
void TZorParsedSQLOrderBy::AppendModSql(std::string& out) const {
    const std::size_t start = out.size();
    AppendPartsText(out);
    const TZorParamList& entries = *GetParams(kParamOrderBy);
    bool replace = false;
    if (!HasEntryValues(entries, replace)) return;
    if (out.size() == start || replace) {
        out.resize(start);
        out += "ORDER BY ";
    } else {
        out += ',';
    }
    AppendEntryValues(out, entries, ",", "", "");
}

// ---- TZorParsedSQLSelect ----

void TZorParsedSQLSelect::Analyze() {
    ZTRACE(tlTrace, "TZorParsedSQLSelect.Analyze...");
    FreeParts();
    // These are plain pointers to parts owned elsewhere, so they are cleared together with the
    // parts.
    with_ = nullptr;
    selectFlds_ = nullptr;
    tabs_ = nullptr;
    where_ = nullptr;
    groupBy_ = nullptr;
    having_ = nullptr;
    plan_ = nullptr;
    unions_.clear();
    orderBy_ = nullptr;
    rows_ = nullptr;
    isUnion_ = false;
    unionAll_ = false;

    TZorTokenList& tokens = *TokenList();
    int start = TokenFrom();
    // A union part's range starts at its own UNION. It is stepped over, or the search below would
    // find it again and make the same part without end.
    if (start <= TokenTo() && IsKeyword(tokens.GetItem(start), "UNION")) {
        isUnion_ = true;
        ++start;
        if (start <= TokenTo() && IsKeyword(tokens.GetItem(start), "ALL")) {
            unionAll_ = true;
            ++start;
        } else if (start <= TokenTo() && IsKeyword(tokens.GetItem(start), "DISTINCT")) {
            // DISTINCT is not remembered: it is written back as plain "UNION", which means the
            // same in SQL.
            ++start;
        }
    }

    // The order must match the word list below, since the index of a search is used as the clause:
    // "WHERE" is the fourth word, index 3, and kWhere is 3.
    enum Clause {
        kWith,
        kSelect,
        kFrom,
        kWhere,
        kGroupBy,
        kHaving,
        kPlan,
        kUnion,
        kOrderBy,
        kRows
    };
    // Made once per thread: its words never change, and what one search
    // found is copied out below before a sub-part (a union's select) reuses
    // it.
    thread_local TZorTokenSearchList searches = [] {
        TZorTokenSearchList clauses;
        clauses.SetSequential(true);
        for (const char* words : {"WITH", "SELECT", "FROM", "WHERE", "GROUP,BY", "HAVING",
                                  "PLAN", "UNION", "ORDER,BY", "ROWS"})
            clauses.Add(words, std::string_view(words) == "UNION");
        return clauses;
    }();
    // Only words at depth 0 start clauses, and only keywords: a word inside
    // a comment, a string or a quoted name never does.
    // A part with no tokens left (a UNION that ends the text) finds no
    // clause: the searches still hold what the part above it found, and
    // reading them again made the same part over and over.
    struct Found {
        int clause;
        int token;
    };
    std::vector<Found> found;
    if (start <= TokenTo()) tokens.FindTokens(searches, kTopLevel, kTokenKeyword, start, 0, TokenTo());
    std::size_t foundCount = 0;
    for (int s = 0; start <= TokenTo() && s < searches.Count(); ++s)
        foundCount += static_cast<std::size_t>(searches.GetSearch(s).FoundCount());
    found.reserve(foundCount);
    for (int s = 0; start <= TokenTo() && s < searches.Count(); ++s) {
        const TZorTokenSearch& search = searches.GetSearch(s);
        // Hits are gathered search by search and not sorted, so the ranges below depend on the
        // clauses standing in the order of the word list. The index test keeps out anything past
        // this part's end.
        for (int f = 0; f < search.FoundCount(); ++f)
            if (search.GetTokenFound(f)->Index() <= TokenTo())
                found.push_back({s, search.GetTokenFound(f)->Index()});
    }
    // Room for the clauses, and for the WHERE and ORDER BY an entry may add.
    ReserveParts(found.size() + 2);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const int first = found[i].token;
        // A clause ends just before the next one found. In "SELECT A FROM T WHERE B=1" the
        // keywords are tokens 0, 2 and 4 of 0 to 7, giving the ranges 0-1, 2-3 and 4-7.
        const int last = i + 1 < found.size() ? found[i + 1].token - 1 : TokenTo();
        switch (found[i].clause) {
            case kWith:
                with_ = AddPart<TZorParsedSQLCTE>(first, last);
                break;
            case kSelect:
                selectFlds_ = AddPart<TZorParsedSQLSelectFlds>(first, last);
                break;
            case kFrom:
                tabs_ = AddPart<TZorParsedSQLTabs>(first, last);
                break;
            case kWhere:
                where_ = AddPart<TZorParsedSQLWhere>(first, last);
                break;
            case kGroupBy:
                groupBy_ = AddPart<TZorParsedSQLGroupBy>(first, last);
                break;
            case kHaving:
                having_ = AddPart<TZorParsedSQLHaving>(first, last);
                break;
            case kPlan:
                plan_ = AddPart<TZorParsedSQLPlan>(first, last);
                break;
            case kUnion:
                // The range includes the UNION keyword, which the new part reads itself. An ORDER
                // BY found after the last union ends that union's range and belongs to this
                // select, so it sorts the whole result.
                unions_.push_back(AddPart<TZorParsedSQLSelect>(first, last));
                break;
            case kOrderBy:
                orderBy_ = AddPart<TZorParsedSQLOrderBy>(first, last);
                break;
            case kRows:
                rows_ = AddPart<TZorParsedSQLRows>(first, last);
                break;
            default:
                break;
        }
    }
    // A select list and a FROM are required, in a union's select too. The exception leaves through
    // the constructor of the outermost object, so no half-parsed statement remains.
    if (selectFlds_ == nullptr)
        throw EZorParser("TZorParsedSQLSelect.Analyze error: No select fields found in \"" +
                         std::string(SQL()) + "\"");
    if (tabs_ == nullptr)
        throw EZorParser("TZorParsedSQLSelect.Analyze error: No select tables found in \"" +
                         std::string(SQL()) + "\"");
    ZTRACE(tlTrace, "...TZorSQLSelect.Analyze");
}

// Makes the clause part on first use when the statement has none. A condition goes to this
// select's own WHERE; the selects in unions_ do not receive it.
std::string TZorParsedSQLSelect::SetParam(int kind, std::string_view name, std::string_view value,
                                          bool replace) {
    if (kind == kParamWhere) {
        if (where_ == nullptr) where_ = AddEmptyPart<TZorParsedSQLWhere>();
        return where_->SetParam(kind, name, value, replace);
    }
    if (kind == kParamOrderBy) {
        if (orderBy_ == nullptr) orderBy_ = AddEmptyPart<TZorParsedSQLOrderBy>();
        return orderBy_->SetParam(kind, name, value, replace);
    }
    return {};
}

void TZorParsedSQLSelect::AppendModSql(std::string& out) const {
    const std::size_t start = out.size();
    if (isUnion_) out += unionAll_ ? "UNION ALL" : "UNION";
    // Clauses are written in SQL's order, not in the order the parts were made: a WHERE added by
    // SetParam is made after an ORDER BY that was read from the text, yet must come before it.
    for (const TZorParsedSQLBase* part : {static_cast<const TZorParsedSQLBase*>(with_),
                                          static_cast<const TZorParsedSQLBase*>(selectFlds_),
                                          static_cast<const TZorParsedSQLBase*>(tabs_),
                                          static_cast<const TZorParsedSQLBase*>(where_),
                                          static_cast<const TZorParsedSQLBase*>(groupBy_),
                                          static_cast<const TZorParsedSQLBase*>(having_),
                                          static_cast<const TZorParsedSQLBase*>(plan_)})
        if (part != nullptr) AppendJoined(out, start, *part);
    for (const TZorParsedSQLSelect* unionSelect : unions_) AppendJoined(out, start, *unionSelect);
    if (orderBy_ != nullptr) AppendJoined(out, start, *orderBy_);
    if (rows_ != nullptr) AppendJoined(out, start, *rows_);
}

// ---- TZorParsedSQL ----

TZorParsedSQL::TZorParsedSQL(std::string_view text) : TZorParsedSQLBase(nullptr) {
    // The order matters: Analyze needs the tokens and range that InitStatement sets.
    InitStatement(text);
    Analyze();
}

void TZorParsedSQL::Analyze() {
    FreeParts();
    select_ = nullptr;
    selectFrom_ = -1;
    selectTo_ = -1;
    if (TokenFrom() < 0) return;
    const TZorTokenList& tokens = *TokenList();
    // Comments before the first keyword do not hide the SELECT.
    int first = TokenFrom();
    while (first <= TokenTo() && IsComment(tokens.GetItem(first))) ++first;
    if (first > TokenTo()) return;
    // For any other statement select_ stays null: SetParam then stores nothing and the text comes
    // out as it was given.
    if (!IsKeyword(tokens.GetItem(first), "WITH") && !IsKeyword(tokens.GetItem(first), "SELECT"))
        return;
    // A final ";" (and any comment after it) stays after the rewritten
    // select, so that a condition added to it goes before the ";".
    int last = TokenTo();
    while (last > first && IsComment(tokens.GetItem(last))) --last;
    const TZorToken& final = tokens.GetItem(last);
    // The type test keeps a ";" inside a literal from counting as the end. In "SELECT A FROM T;
    // --x" the select covers tokens 0-3, and 4-5 are kept as the tail.
    if (last > first && final.TokenType() == &tokens.OpsType() && final.Value() == ";" &&
        final.Level("(") == 0) {
        --last;
    } else {
        // Without a final ";" the comments skipped above go back into the select's range, or they
        // would be written as a tail.
        last = TokenTo();
    }
    selectFrom_ = first;
    selectTo_ = last;
    select_ = AddPart<TZorParsedSQLSelect>(first, last);
}

std::string TZorParsedSQL::SetParam(int kind, std::string_view name, std::string_view value,
                                    bool replace) {
    return select_ != nullptr ? select_->SetParam(kind, name, value, replace) : std::string();
}

std::string TZorParsedSQL::GetModSql() const {
    // Nothing but a select is ever rewritten.
    if (select_ == nullptr) return std::string(SQL());
    return TZorParsedSQLBase::GetModSql();
}

void TZorParsedSQL::AppendModSql(std::string& out) const {
    if (select_ == nullptr) {
        out += SQL();
        return;
    }
    const std::size_t start = out.size();
    // Leading comments. When the select starts at the first token the range is 0 to -1 and nothing
    // is added.
    AppendRange(out, TokenFrom(), selectFrom_ - 1);
    AppendJoined(out, start, *select_);
    // The tail follows without a separator. A remark that ends the select already got its line
    // feed in AppendRange, so the ";" is not swallowed by it.
    if (selectTo_ < TokenTo()) out += TokenList()->SourceView(selectTo_ + 1, TokenTo());
}

}  // namespace zor
