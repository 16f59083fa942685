#pragma once
// The totals of report expressions: SUM(expression[, band]),
// AVG(expression[, band]), MIN(...), MAX(...) and COUNT(band). With a band,
// each memo that shows a total keeps its own running value: every print of
// the band adds the expression's value, and the value starts again once the
// memo's own band has printed (a group footer shows its group's total, the
// summary the report's). Without a band, SUM and the others run over every
// row of the report's main dataset.

#include <map>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/report/reportfunctions.h"

namespace zor {
class DataSet;
}

namespace zor::report {

class Evaluator;
class ReportDesign;

class BandTotals : public FunctionLibrary {
public:
    BandTotals();

    // Finds the totals of every memo of the design; ownerBand gives the
    // band a memo prints in.
    void Collect(const std::string& objectName, const std::string& ownerBand, const std::string& memo);
    // The memo whose text is being evaluated: its totals answer.
    void SetCurrentObject(const std::string& objectName) { currentObject_ = objectName; }
    // The dataset a total without a band runs over.
    void SetMainDataSet(DataSet* dataSet) { mainDataSet_ = dataSet; }

    // A band printed: the totals over it take the current row.
    void BandPrinted(const std::string& bandName, Evaluator& evaluator);
    // A band's memos printed: their totals start again.
    void ResetOwnedBy(const std::string& bandName);
    void ResetAll();

    const std::vector<std::string>& Names() const override { return names_; }
    Variant Evaluate(const std::string& name, const FunctionArguments& arguments) override;
    FunctionDescription Describe(const std::string& name) const override;

private:
    struct Total {
        std::string function;
        std::string expression;  // empty for COUNT
        std::string band;
        std::string ownerBand;
        double sum = 0;
        double min = 0;
        double max = 0;
        int count = 0;
    };
    static std::string Key(const std::string& object, const std::string& function,
                           const std::vector<std::string>& arguments);
    Variant OverDataSet(const std::string& name, const FunctionArguments& arguments);

    std::vector<std::string> names_;
    std::map<std::string, Total> totals_;
    std::string currentObject_;
    DataSet* mainDataSet_ = nullptr;
};

}  // namespace zor::report
