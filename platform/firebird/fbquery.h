#pragma once
// The query: a read-mostly dataset on one SQL text. Its parameters are its
// own list, rebuilt from the text whenever the text changes, so values can
// be set before anything is prepared; they reach the statement at open and
// at ExecSQL. Read-only unless it has an update object.

#include <string>
#include <string_view>
#include <vector>

#include "platform/firebird/fbdataset.h"

namespace zor {

// A parameter of a query: its name and the value the statement receives. A
// text value goes through the statement parameter's SetAsString rules (an
// empty text is NULL for a number or a date); other values as they are.
struct FbQueryParam {
    std::string Name;
    Variant Value = Variant::Null();

    bool IsNull() const { return Value.IsNull() || Value.IsEmpty(); }
    void Clear() { Value = Variant::Null(); }
    void SetAsString(std::string text) { Value = Variant(std::move(text)); }
    void SetAsInteger(int32_t value) { Value = Variant(value); }
    void SetAsDateTime(TDateTime value) { Value = Variant::FromDateTime(value); }
    std::string AsString() const { return IsNull() ? std::string() : VarToStr(Value); }
};

class FbQuery : public FbDataSet {
public:
    FbQuery() = default;
    ~FbQuery() override;

    const std::string& SQL() const { return SelectSQL(); }
    // A new text closes and unprepares the query and rebuilds its
    // parameters (one per distinct ":name", in order of first use).
    void SetSQL(std::string sql) { SetSelectSQL(std::move(sql)); }

    std::vector<FbQueryParam>& Params() { return params_; }
    const std::vector<FbQueryParam>& Params() const { return params_; }
    int ParamCount() const { return static_cast<int>(params_.size()); }
    // Without regard to case; ParamByName raises "Parameter 'X' not found".
    FbQueryParam* FindParam(std::string_view name);
    FbQueryParam& ParamByName(std::string_view name);

    // Runs a statement that returns no rows (the query stays closed).
    void ExecSQL();
    // Rows changed by the last ExecSQL.
    int64_t RowsAffected() const { return rowsAffected_; }

    bool CanModify() const override;
    const char* ClassName() const override { return "FbQuery"; }

protected:
    void InternalOpen() override;
    // Rebuilds the parameters. A derived query that overrides it calls it.
    void SelectSQLChanged() override;

private:
    void ApplyParams();

    std::vector<FbQueryParam> params_;
    int64_t rowsAffected_ = 0;
};

}  // namespace zor
