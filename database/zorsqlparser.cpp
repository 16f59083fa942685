#include "zorsqlparser.h"

#include "trace.h"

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

bool IsKeyword(const TZorToken& token, std::string_view word) {
    return (token.Flags() & kTokenKeyword) != 0 && token.Value() == word;
}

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
    list->Reset();
    std::vector<std::unique_ptr<TZorTokenList>>& spare = SpareLists();
    if (spare.size() < kSpareLists) spare.push_back(std::move(list));
}

}  // namespace

std::unique_ptr<TZorTokenList> CreateSQLTokenList() {
    auto list = std::make_unique<TZorTokenList>("OP", kOperators, kWhiteSpace, 0);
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
    list->Brackets().Add("(=)");
    return list;
}

// ---- TZorParsedSQLBase ----

TZorParsedSQLBase::TZorParsedSQLBase(TZorParsedSQLBase* owner)
    : owner_(owner), separator_(owner != nullptr ? owner->separator_ : std::string(" ")) {}

TZorParsedSQLBase::~TZorParsedSQLBase() {
    // The sub-parts share the token list: they go first.
    parts_.clear();
    if (ownedTokenList_) GiveBackSQLTokenList(std::move(ownedTokenList_));
}

void TZorParsedSQLBase::InitStatement(std::string_view text) {
    parts_.clear();
    if (ownedTokenList_) GiveBackSQLTokenList(std::move(ownedTokenList_));
    sql_ = std::string(text);
    ownedTokenList_ = TakeSQLTokenList();
    tokenList_ = ownedTokenList_.get();
    tokenList_->Tokenize(text);
    if (tokenList_->Count() > 0) {
        tokenFrom_ = 0;
        tokenTo_ = tokenList_->Count() - 1;
    }
}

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
    sql_ = first <= last ? tokenList->SubString(first, last) : std::string();
    Analyze();
}

TZorParamList* TZorParsedSQLBase::GetParams(int kind) {
    return kind == kParamWhere || kind == kParamOrderBy ? &params_[kind] : nullptr;
}

const TZorParamList* TZorParsedSQLBase::GetParams(int kind) const {
    return kind == kParamWhere || kind == kParamOrderBy ? &params_[kind] : nullptr;
}

std::string TZorParsedSQLBase::SetParam(int kind, std::string_view name, std::string_view value,
                                        bool replace) {
    TZorParamList* list = GetParams(kind);
    if (list == nullptr) return {};
    std::string oldValue = list->Values(name);
    std::string line = std::string(name) + "=" + std::string(value);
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

bool TZorParsedSQLBase::IsModified() const {
    if (params_[0].Count() > 0 || params_[1].Count() > 0) return true;
    for (const auto& part : parts_)
        if (part->IsModified()) return true;
    return false;
}

std::string TZorParsedSQLBase::RangeText(int from, int to) const {
    if (tokenList_ == nullptr || from > to) return {};
    std::string text = tokenList_->SubString(from, to);
    if (IsOpenLineComment(tokenList_->GetItem(to))) text += '\n';
    return text;
}

std::string TZorParsedSQLBase::Join(std::string text, std::string_view item) const {
    if (item.empty()) return text;
    if (!text.empty() && text.back() != '\n') text += separator_;
    text += item;
    return text;
}

std::string TZorParsedSQLBase::PartsText() const {
    std::string result;
    for (const auto& part : parts_) result = Join(std::move(result), part->GetModSql());
    if (!result.empty()) return result;
    return tokenFrom_ >= 0 ? RangeText(tokenFrom_, tokenTo_) : sql_;
}

void TZorParsedSQLBase::TraceModSql(const std::string& result) const {
    if (owner_ != nullptr) return;
    ZTRACE(tlTrace, std::string("...") + ClassName() + "(TZorParsedSQLBase).GetModSql: " + result);
}

std::string TZorParsedSQLBase::GetModSql() const {
    if (owner_ == nullptr)
        ZTRACE(tlTrace, std::string(ClassName()) + "(TZorParsedSQLBase).GetModSql...");
    std::string result = PartsText();
    TraceModSql(result);
    return result;
}

std::string TZorParsedSQLBase::GetDebugText() const {
    std::string text = std::string(ClassName()) + ": " + sql_;
    if (ownedTokenList_) text += "\r\nTokenList: " + ownedTokenList_->GetDebugText();
    return text;
}

// ---- clauses ----

namespace {

// The non-empty values of a list of entries, and whether any of them is
// marked replace.
std::vector<std::string> EntryValues(const TZorParamList& list, bool& replace) {
    std::vector<std::string> values;
    replace = false;
    for (int i = 0; i < list.Count(); ++i) {
        std::string value = list.ValueFromIndex(i);
        if (value.empty()) continue;
        if (list.Objects(i)) replace = true;
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

std::string TZorParsedSQLWhere::GetModSql() const {
    const std::string own = PartsText();
    bool replace = false;
    const std::vector<std::string> values = EntryValues(*GetParams(kParamWhere), replace);
    if (values.empty()) return own;
    std::string conditions;
    for (const std::string& value : values)
        conditions += (conditions.empty() ? "(" : " AND (") + value + ")";
    // The clause's own condition, without its keyword.
    const std::string condition =
        TokenFrom() >= 0 ? RangeText(TokenFrom() + 1, TokenTo()) : std::string();
    if (own.empty() || replace || condition.empty()) return "WHERE " + conditions;
    return "WHERE (" + condition + ") AND (" + conditions + ")";
}

std::string TZorParsedSQLOrderBy::GetModSql() const {
    const std::string own = PartsText();
    bool replace = false;
    const std::vector<std::string> values = EntryValues(*GetParams(kParamOrderBy), replace);
    if (values.empty()) return own;
    std::string items;
    for (const std::string& value : values) items += (items.empty() ? "" : ",") + value;
    if (own.empty() || replace) return "ORDER BY " + items;
    return own + "," + items;
}

// ---- TZorParsedSQLSelect ----

void TZorParsedSQLSelect::Analyze() {
    ZTRACE(tlTrace, "TZorParsedSQLSelect.Analyze...");
    FreeParts();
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
    if (start <= TokenTo() && IsKeyword(tokens.GetItem(start), "UNION")) {
        isUnion_ = true;
        ++start;
        if (start <= TokenTo() && IsKeyword(tokens.GetItem(start), "ALL")) {
            unionAll_ = true;
            ++start;
        } else if (start <= TokenTo() && IsKeyword(tokens.GetItem(start), "DISTINCT")) {
            ++start;
        }
    }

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
    if (start <= TokenTo())
        tokens.FindTokens(searches, kTopLevel, kTokenKeyword, start, 0, TokenTo());

    struct Found {
        int clause;
        int token;
    };
    std::vector<Found> found;
    for (int s = 0; s < searches.Count(); ++s) {
        const TZorTokenSearch& search = searches.GetSearch(s);
        for (int f = 0; f < search.FoundCount(); ++f)
            if (search.GetTokenFound(f)->Index() <= TokenTo())
                found.push_back({s, search.GetTokenFound(f)->Index()});
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        const int first = found[i].token;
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
    if (selectFlds_ == nullptr)
        throw EZorParser("TZorParsedSQLSelect.Analyze error: No select fields found in \"" + SQL() +
                         "\"");
    if (tabs_ == nullptr)
        throw EZorParser("TZorParsedSQLSelect.Analyze error: No select tables found in \"" + SQL() +
                         "\"");
    ZTRACE(tlTrace, "...TZorSQLSelect.Analyze");
}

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

std::string TZorParsedSQLSelect::GetModSql() const {
    std::string result = isUnion_ ? (unionAll_ ? "UNION ALL" : "UNION") : "";
    for (const TZorParsedSQLBase* part : {static_cast<const TZorParsedSQLBase*>(with_),
                                          static_cast<const TZorParsedSQLBase*>(selectFlds_),
                                          static_cast<const TZorParsedSQLBase*>(tabs_),
                                          static_cast<const TZorParsedSQLBase*>(where_),
                                          static_cast<const TZorParsedSQLBase*>(groupBy_),
                                          static_cast<const TZorParsedSQLBase*>(having_),
                                          static_cast<const TZorParsedSQLBase*>(plan_)})
        if (part != nullptr) result = Join(std::move(result), part->GetModSql());
    for (const TZorParsedSQLSelect* unionSelect : unions_)
        result = Join(std::move(result), unionSelect->GetModSql());
    if (orderBy_ != nullptr) result = Join(std::move(result), orderBy_->GetModSql());
    if (rows_ != nullptr) result = Join(std::move(result), rows_->GetModSql());
    TraceModSql(result);
    return result;
}

// ---- TZorParsedSQL ----

TZorParsedSQL::TZorParsedSQL(std::string_view text) : TZorParsedSQLBase(nullptr) {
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
    if (!IsKeyword(tokens.GetItem(first), "WITH") && !IsKeyword(tokens.GetItem(first), "SELECT"))
        return;
    // A final ";" (and any comment after it) stays after the rewritten
    // select, so that a condition added to it goes before the ";".
    int last = TokenTo();
    while (last > first && IsComment(tokens.GetItem(last))) --last;
    const TZorToken& final = tokens.GetItem(last);
    if (last > first && final.TokenType() == &tokens.OpsType() && final.Value() == ";" &&
        final.Level("(") == 0) {
        --last;
    } else {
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
    if (select_ == nullptr) return SQL();
    ZTRACE(tlTrace, std::string(ClassName()) + "(TZorParsedSQLBase).GetModSql...");
    std::string result = Join(RangeText(TokenFrom(), selectFrom_ - 1), select_->GetModSql());
    if (selectTo_ < TokenTo()) result += TokenList()->SubString(selectTo_ + 1, TokenTo());
    TraceModSql(result);
    return result;
}

}  // namespace zor
