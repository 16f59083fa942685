#include "database/zorsqlparam.h"

#include <memory>
#include <utility>

#include "foundation/trace.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

class ParsedSQLRewriter : public FbSqlRewriter {
public:
    explicit ParsedSQLRewriter(std::string_view sql) : parsed_(sql) {}

    TZorParsedSQL& Parsed() { return parsed_; }

    std::string TextToPrepare(const std::string& sql) override {
        if (!parsed_.IsModified()) return sql;
        std::string text = parsed_.GetModSql();
        if (text.empty()) throw Exception("ZorSQLParser error for sql: \"" + sql + "\"");
        return text;
    }

private:
    TZorParsedSQL parsed_;
};

// Unprepared, then prepared again with its parameter values when it was
// prepared before.
void Reprepare(FbDataSet& dataSet, bool wasPrepared) {
    dataSet.Unprepare();
    if (!wasPrepared) return;
    dataSet.Prepare();
    dataSet.RestoreParams();
}

}  // namespace

TZorParsedSQL& GetParsedSQL(FbStatement& statement) {
    if (auto* rewriter = dynamic_cast<ParsedSQLRewriter*>(statement.Rewriter()))
        return rewriter->Parsed();
    auto rewriter = std::make_unique<ParsedSQLRewriter>(statement.SQL());
    ParsedSQLRewriter& made = *rewriter;
    statement.SetRewriter(std::move(rewriter));
    return made.Parsed();
}

bool BracketsBalance(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            // A doubled quote closes the literal and opens the next one;
            // an unclosed literal is no condition.
            const std::size_t end = text.find(c, i + 1);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (text.compare(i, 2, "--") == 0) {
            const std::size_t end = text.find('\n', i);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

namespace {

// Whether the server takes the text of a dataset that is not prepared, as
// it stands and rewritten: each prepared apart, on the dataset's transaction (started and ended
// here when it is not active). Without a connection nothing can be asked and
// the text is taken as it is; its first open will tell.
void CheckUnprepared(FbDataSet& dataSet) {
    FbDatabase* database = dataSet.Database();
    FbTransaction* transaction = dataSet.Transaction();
    if (database == nullptr || !database->Connected() || transaction == nullptr) return;
    const bool started = !transaction->Active();
    if (started) transaction->StartTransaction();
    try {
        // The statement's own text first: a condition patched into a text
        // that cannot be opened ("... where" and nothing after it) could make
        // it open, and the dataset would run what nobody wrote.
        FbStatement own(database, transaction);
        own.SetSQL(dataSet.SelectSQL());
        own.Prepare();
        FbStatement check(database, transaction);
        check.SetSQL(GetParsedSQL(dataSet.SelectStatement()).GetModSql());
        check.Prepare();
    } catch (...) {
        if (started) transaction->Commit();
        throw;
    }
    if (started) transaction->Commit();
}

}  // namespace

bool SetSQLParam(FbDataSet& dataSet, int kind, std::string_view name, std::string_view value,
                 bool replace) {
    if (dataSet.SelectSQL().empty()) return false;
    // A bracket that closes what the condition did not open would close the
    // statement's own WHERE group and widen it.
    if (!BracketsBalance(value)) {
        ZTRACE(tlError, "SetSQLParam(" + dataSet.Name + ", " + std::string(name) + "=" +
                            std::string(value) + "): los paréntesis no cuadran");
        return false;
    }
    // Read before the dataset closes: a statement the tokenizer cannot cut
    // into its parts is refused with the dataset as it was. The reading is
    // handed to the statement once it is closed (taking it unprepares it).
    FbStatement& statement = dataSet.SelectStatement();
    std::unique_ptr<ParsedSQLRewriter> firstReading;
    if (dynamic_cast<ParsedSQLRewriter*>(statement.Rewriter()) == nullptr)
        firstReading = std::make_unique<ParsedSQLRewriter>(statement.SQL());
    const bool wasActive = dataSet.Active();
    const bool wasPrepared = dataSet.Prepared();
    if (wasPrepared) dataSet.SaveParams();
    dataSet.Close();
    if (firstReading) statement.SetRewriter(std::move(firstReading));
    TZorParsedSQL& parsed = GetParsedSQL(statement);
    const std::string old = parsed.SetParam(kind, name, value, replace);
    auto restore = [&](const Exception& error) {
        ZTRACE(tlError, "SetSQLParam(" + dataSet.Name + ", " + std::string(name) + "=" +
                            std::string(value) + "): " + error.Message());
        dataSet.Close();
        parsed.SetParam(kind, name, old, false);
        Reprepare(dataSet, wasPrepared);
        if (wasActive) dataSet.Open();
    };
    try {
        if (wasPrepared)
            Reprepare(dataSet, true);
        else
            CheckUnprepared(dataSet);
    } catch (const Exception& error) {
        restore(error);
        return false;
    }
    // A text the server prepares can still fail when it runs (a conversion
    // of the rows): that too leaves the dataset on its earlier entries.
    if (wasActive) {
        try {
            dataSet.Open();
        } catch (const Exception& error) {
            restore(error);
            return false;
        }
    }
    return true;
}

TDicInterno* GetDicInterno(const FbDataSet& dataSet) {
    return dynamic_cast<TDicInterno*>(dataSet.DicInterno());
}

}  // namespace zor
