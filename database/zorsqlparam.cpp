#include "zorsqlparam.h"

#include <utility>

#include "trace.h"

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

bool SetSQLParam(FbDataSet& dataSet, int kind, std::string_view name, std::string_view value,
                 bool replace) {
    if (dataSet.SelectSQL().empty()) return false;
    const bool wasActive = dataSet.Active();
    const bool wasPrepared = dataSet.Prepared();
    if (wasPrepared) dataSet.SaveParams();
    dataSet.Close();
    TZorParsedSQL& parsed = GetParsedSQL(dataSet.SelectStatement());
    const std::string old = parsed.SetParam(kind, name, value, replace);
    bool result = false;
    try {
        Reprepare(dataSet, wasPrepared);
        result = true;
    } catch (const Exception& error) {
        ZTRACE(tlError, "SetSQLParam(" + dataSet.Name + ", " + std::string(name) + "=" +
                            std::string(value) + "): " + error.Message());
        parsed.SetParam(kind, name, old, false);
        Reprepare(dataSet, wasPrepared);
    }
    if (wasActive) dataSet.Open();
    return result;
}

TDicInterno* GetDicInterno(const FbDataSet& dataSet) {
    return dynamic_cast<TDicInterno*>(dataSet.DicInterno());
}

}  // namespace zor
