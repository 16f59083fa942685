#pragma once
// Evaluates report expressions for the engine: memo text with its "[...]"
// parts, group conditions, report variables. What an expression can read
// comes from the ReportContext the engine keeps up to date as it runs.
//
// A name is looked for, in this order: the design's own variables; a field
// (Dataset.Field through the registered datasets, a bare name in the band's
// current dataset); the built-in variables (DATE, TIME, PAGE#, TOTALPAGES,
// LINE#, LINETHROUGH#, COLUMN#, CURRENT#, REPORTTITLE, and Value while a
// memo's highlight condition is evaluated); the program's
// variables; last, the OnGetValue event, whose handler chain may answer any
// name. When nobody answers, the evaluation fails.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportexpression.h"
#include "platform/report/reportfunctions.h"

namespace zor {
class DataSet;
}

namespace zor::report {

class ReportDataSets;

// The values of the built-in variables, set by the engine as it runs.
struct BuiltInValues {
    TDateTime date = 0;  // DATE, when the report started
    TDateTime time = 0;  // TIME
    int page = 0;        // PAGE#, from 1
    int totalPages = 0;  // TOTALPAGES, known in the second pass
    int line = 0;        // LINE#, the row within its data band
    int lineThrough = 0; // LINETHROUGH#, the row over the whole report
    int column = 0;      // COLUMN#
    int current = 0;     // CURRENT#
    std::string reportTitle;
    // Value: the memo's value (its last expression's) while its highlight
    // condition is evaluated; no variable otherwise.
    std::optional<Variant> value;
};

// Asked for a name nobody else knows. A handler answers by assigning value;
// a value left unassigned means "not mine". A handler that takes over the
// event keeps the one it replaced and calls it, so handlers chain.
using GetValueEvent = std::function<void(const std::string& name, Variant& value)>;

class ReportContext {
public:
    // The design whose variables expressions read (none: no variables).
    void SetDesign(const ReportDesign* design);
    const std::vector<DesignVariable>& DesignVariables() const { return designVariables_; }

    const ReportDataSets* dataSets = nullptr;
    DataSet* currentDataSet = nullptr;
    BuiltInValues values;
    GetValueEvent OnGetValue;
    // The engine's own libraries (its totals), asked before the global ones.
    std::vector<std::shared_ptr<FunctionLibrary>> libraries;

    // The program's report variables, by name without regard to case.
    void SetVariable(const std::string& name, const Variant& value);
    const Variant* FindVariable(const std::string& name) const;

private:
    std::vector<DesignVariable> designVariables_;
    std::map<std::string, Variant> variables_;
};

class Evaluator {
public:
    explicit Evaluator(ReportContext& context) : context_(context) {}

    ReportContext& Context() { return context_; }

    // Parses (once per text) and evaluates.
    Variant Evaluate(std::string_view expression);
    Variant Evaluate(const ExprNode& node);
    // The value of a name, as the order above finds it. Within one
    // evaluation (from the outermost name asked to its answer) each design
    // variable is worked out once.
    Variant ValueOf(const std::string& name);
    // A function moved the current record in the middle of an evaluation:
    // the design variables are worked out again.
    void RecordMoved();

    // Memo text with every "[...]" replaced by its value under the memo's
    // display format; the memo's flags give hide-zeros.
    std::string ExpandMemo(std::string_view text, uint32_t format = 0, std::string_view formatStr = {},
                           uint32_t flags = 0);
    // The value of the last "[...]" the last ExpandMemo evaluated; empty
    // when the text had none.
    const Variant& LastMemoValue() const { return lastMemoValue_; }

private:
    Variant CallFunction(const ExprNode& call);
    Variant DesignVariableValue(const DesignVariable& variable);
    const Expression& Parsed(std::string_view text);

    ReportContext& context_;
    std::unordered_map<std::string, Expression> parsed_;
    Variant lastMemoValue_;
    int depth_ = 0;
    std::unordered_map<std::size_t, Variant> variableValues_;  // by the design variable's index
};

// Whether a condition's value holds: true, or a non-zero number; empty and
// NULL do not.
bool IsTrue(const Variant& value);

// Operators as expressions apply them; exposed for the engine's totals.
Variant ApplyOperator(const std::string& op, const Variant& left, const Variant& right);

inline constexpr const char* kUnknownVariable = "No se puede encontrar la variable ";
inline constexpr const char* kUnknownFunction = "Función desconocida: ";

}  // namespace zor::report
