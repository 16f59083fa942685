#pragma once
// A statement cut into a tree of parts on the tokens of zorsqltokenizer.h:
// the statement, its SELECT and the SELECT's clauses at bracket depth 0.
// Named conditions (kind 0) and sort items (kind 1) can be attached; the
// statement then writes itself out with the WHERE and ORDER BY rewritten and
// every other clause as it was written. The statement text itself never
// changes; only the rewritten text goes to the server.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/zorsqltokenizer.h"
#include "platform/core/stringlist.h"

namespace zor {

inline constexpr int kParamWhere = 0;
inline constexpr int kParamOrderBy = 1;

// A token list with the SQL token set: the operator kind "OP", then the kinds
// COMMENT, IDENT, HNUMBER, NUMBER, STRING and HSTRING, and the bracket pair
// "(" and ")".
std::unique_ptr<TZorTokenList> CreateSQLTokenList();

// name=value lines; the payload is the replace mark.
using TZorParamList = StringListT<bool>;

class TZorParsedSQLBase {
public:
    // An empty part: no tokens, range -1 to -1. The separator is the owner's,
    // or " " for a part without an owning part.
    explicit TZorParsedSQLBase(TZorParsedSQLBase* owner);
    virtual ~TZorParsedSQLBase();
    TZorParsedSQLBase(const TZorParsedSQLBase&) = delete;
    TZorParsedSQLBase& operator=(const TZorParsedSQLBase&) = delete;

    virtual const char* ClassName() const { return "TZorParsedSQLBase"; }
    TZorParsedSQLBase* Owner() const { return owner_; }
    // A view into the statement's text, which the token list keeps.
    std::string_view SQL() const { return sql_; }
    TZorTokenList* TokenList() const { return tokenList_; }
    bool OwnsTokenList() const { return ownedTokenList_ != nullptr; }
    int TokenFrom() const { return tokenFrom_; }
    int TokenTo() const { return tokenTo_; }
    const std::string& Separator() const { return separator_; }
    void SetSeparator(std::string separator) { separator_ = std::move(separator); }
    int PartCount() const { return static_cast<int>(parts_.size()); }
    TZorParsedSQLBase& Part(int index) const { return *parts_.at(static_cast<std::size_t>(index)); }

    // Cuts the part into sub-parts; nothing in the base.
    virtual void Analyze() {}
    // The entries of a kind (kParamWhere, kParamOrderBy); null for another.
    // A part's lists are made when first asked for: most parts never carry
    // an entry. The const reader gives an empty list until then.
    TZorParamList* GetParams(int kind);
    const TZorParamList* GetParams(int kind) const;
    // Attaches name=value to the entries of kind and returns the value the
    // name had. With replace the list keeps only this entry, marked.
    virtual std::string SetParam(int kind, std::string_view name, std::string_view value,
                                 bool replace);
    // Any part holds an entry (an empty value counts).
    virtual bool IsModified() const;
    // The rewritten text.
    virtual std::string GetModSql() const;
    virtual std::string GetDebugText() const;

protected:
    // Appends the rewritten text of this part to out: every part writes into
    // the one text the statement returns.
    virtual void AppendModSql(std::string& out) const;
    // CreateFromTokens: a new sub-part over tokens first..last of the list,
    // with its text and its own analysis.
    template <class Part>
    Part* AddPart(int first, int last) {
        auto part = std::make_unique<Part>(this);
        Part* made = part.get();
        parts_.push_back(std::move(part));
        static_cast<TZorParsedSQLBase*>(made)->InitFromTokens(tokenList_, first, last);
        return made;
    }
    // A sub-part with no tokens and no text, to carry entries.
    template <class Part>
    Part* AddEmptyPart() {
        auto part = std::make_unique<Part>(this);
        Part* made = part.get();
        parts_.push_back(std::move(part));
        return made;
    }
    void FreeParts() { parts_.clear(); }
    void ReserveParts(std::size_t count) { parts_.reserve(count); }
    // The statement part: builds the SQL token set over its text.
    void InitStatement(std::string_view text);
    // Appends the source of tokens from..to (nothing when from > to); when it
    // ends in a "--" comment that runs to the end of the text, a line feed
    // closes it, so that nothing written after it is taken as part of the
    // remark.
    void AppendRange(std::string& out, int from, int to) const;
    // Appends the rewritten text of part, after the separator when this
    // part's text (what out holds from start on) is not empty and does not
    // end in a line feed; an empty text adds nothing, not even the separator.
    void AppendJoined(std::string& out, std::size_t start, const TZorParsedSQLBase& part) const;
    // Appends the sub-parts' texts joined, or the part's own text when they
    // give none.
    void AppendPartsText(std::string& out) const;
    void TraceModSql(const std::string& result) const;

private:
    void InitFromTokens(TZorTokenList* tokenList, int first, int last);

    // Room for the rewritten text: the statement and every entry.
    std::size_t ModSqlSizeHint() const;

    TZorParsedSQLBase* owner_;
    std::string_view sql_;
    std::unique_ptr<TZorTokenList> ownedTokenList_;
    TZorTokenList* tokenList_ = nullptr;
    int tokenFrom_ = -1;
    int tokenTo_ = -1;
    std::unique_ptr<TZorParamList> params_[2];
    std::string separator_;
    std::vector<std::unique_ptr<TZorParsedSQLBase>> parts_;
};

// The clauses; each part's range starts at its keyword.
class TZorParsedSQLCTE : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLCTE"; }
};

class TZorParsedSQLFlds : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLFlds"; }
};

class TZorParsedSQLSelectFlds : public TZorParsedSQLFlds {
public:
    using TZorParsedSQLFlds::TZorParsedSQLFlds;
    const char* ClassName() const override { return "TZorParsedSQLSelectFlds"; }
};

class TZorParsedSQLGroupBy : public TZorParsedSQLFlds {
public:
    using TZorParsedSQLFlds::TZorParsedSQLFlds;
    const char* ClassName() const override { return "TZorParsedSQLGroupBy"; }
};

class TZorParsedSQLOrderBy : public TZorParsedSQLFlds {
public:
    using TZorParsedSQLFlds::TZorParsedSQLFlds;
    const char* ClassName() const override { return "TZorParsedSQLOrderBy"; }
protected:
    // The sort items joined by ","; added after the clause's own items, or in
    // their place when an entry is marked replace.
    void AppendModSql(std::string& out) const override;
};

class TZorParsedSQLTabs : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLTabs"; }
};

class TZorParsedSQLConds : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLConds"; }
};

class TZorParsedSQLWhere : public TZorParsedSQLConds {
public:
    using TZorParsedSQLConds::TZorParsedSQLConds;
    const char* ClassName() const override { return "TZorParsedSQLWhere"; }
protected:
    // The conditions, each in brackets and joined by AND; joined to the
    // clause's own condition, or in its place when an entry is marked replace.
    void AppendModSql(std::string& out) const override;
};

class TZorParsedSQLHaving : public TZorParsedSQLConds {
public:
    using TZorParsedSQLConds::TZorParsedSQLConds;
    const char* ClassName() const override { return "TZorParsedSQLHaving"; }
};

class TZorParsedSQLPlan : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLPlan"; }
};

class TZorParsedSQLRows : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLRows"; }
};

// One SELECT: its clauses, the SELECTs joined to it by UNION, and the ORDER
// BY and ROWS after the last of them.
class TZorParsedSQLSelect : public TZorParsedSQLBase {
public:
    using TZorParsedSQLBase::TZorParsedSQLBase;
    const char* ClassName() const override { return "TZorParsedSQLSelect"; }

    TZorParsedSQLCTE* With() const { return with_; }
    TZorParsedSQLSelectFlds* SelectFlds() const { return selectFlds_; }
    TZorParsedSQLTabs* Tabs() const { return tabs_; }
    TZorParsedSQLWhere* Where() const { return where_; }
    TZorParsedSQLGroupBy* GroupBy() const { return groupBy_; }
    TZorParsedSQLHaving* Having() const { return having_; }
    TZorParsedSQLPlan* Plan() const { return plan_; }
    int GetUnionCount() const { return static_cast<int>(unions_.size()); }
    TZorParsedSQLSelect* Union(int index) const {
        return unions_.at(static_cast<std::size_t>(index));
    }
    TZorParsedSQLOrderBy* OrderBy() const { return orderBy_; }
    TZorParsedSQLRows* Rows() const { return rows_; }
    // Begins with UNION; UNION was followed by ALL.
    bool IsUnion() const { return isUnion_; }
    bool UnionAll() const { return unionAll_; }

    // Raises EZorParser when no select list or no FROM is found at depth 0.
    void Analyze() override;
    // Conditions go to this select's WHERE, sort items to its ORDER BY.
    std::string SetParam(int kind, std::string_view name, std::string_view value,
                         bool replace) override;

protected:
    void AppendModSql(std::string& out) const override;

private:
    TZorParsedSQLCTE* with_ = nullptr;
    TZorParsedSQLSelectFlds* selectFlds_ = nullptr;
    TZorParsedSQLTabs* tabs_ = nullptr;
    TZorParsedSQLWhere* where_ = nullptr;
    TZorParsedSQLGroupBy* groupBy_ = nullptr;
    TZorParsedSQLHaving* having_ = nullptr;
    TZorParsedSQLPlan* plan_ = nullptr;
    std::vector<TZorParsedSQLSelect*> unions_;
    TZorParsedSQLOrderBy* orderBy_ = nullptr;
    TZorParsedSQLRows* rows_ = nullptr;
    bool isUnion_ = false;
    bool unionAll_ = false;
};

// A whole statement. A SELECT (or WITH ... SELECT) gets its select part;
// comments before it and a final ";" are kept around the rewritten select.
// Any other statement is never modified.
class TZorParsedSQL : public TZorParsedSQLBase {
public:
    // Tokenizes and analyses text; raises EZorParser.
    explicit TZorParsedSQL(std::string_view text);
    const char* ClassName() const override { return "TZorParsedSQL"; }

    TZorParsedSQLSelect* GetSelect() const { return select_; }

    void Analyze() override;
    std::string SetParam(int kind, std::string_view name, std::string_view value,
                         bool replace) override;
    // A statement without a select comes back as it was written.
    std::string GetModSql() const override;

protected:
    void AppendModSql(std::string& out) const override;

private:
    TZorParsedSQLSelect* select_ = nullptr;
    // Tokens before and after the select: leading comments, a final ";" and
    // what follows it.
    int selectFrom_ = -1;
    int selectTo_ = -1;
};

}  // namespace zor
