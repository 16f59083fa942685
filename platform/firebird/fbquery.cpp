/*
 * Keeps the query's parameter values apart from the statement, so that they outlive a prepare. A
 * new SQL text rebuilds the list; opening and ExecSQL prepare first and then copy the values over
 * by name, since an unprepared statement has no slots to take them.
 */
#include "platform/firebird/fbquery.h"

#include "platform/core/utf8.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbsqlparams.h"

namespace zor {

FbQuery::~FbQuery() {
    CloseWhileDestroying();
}

void FbQuery::SelectSQLChanged() {
    params_.clear();
    if (!ParamCheck()) return;
    // In "A = :x OR B = :X" both names make one entry; a bare "?" has no name and gets none.
    for (const std::string& name : ReplaceNamedParams(SQL()).Names)
        if (!name.empty() && !FindParam(name)) params_.push_back({name});
}

// The pointer goes into params_, so a new SQL text makes it invalid.
FbQueryParam* FbQuery::FindParam(std::string_view name) {
    for (FbQueryParam& param : params_)
        if (Utf8SameText(param.Name, name)) return &param;
    return nullptr;
}

FbQueryParam& FbQuery::ParamByName(std::string_view name) {
    FbQueryParam* param = FindParam(name);
    if (!param) throw FbError("Parameter '" + std::string(name) + "' not found");
    return *param;
}

void FbQuery::ApplyParams() {
    FbStatement& statement = SelectStatement();
    for (const FbQueryParam& param : params_) {
        std::optional<FbParam> target = statement.FindParam(param.Name);
        // A name the prepared statement lacks is passed over, not an error.
        if (!target) continue;
        if (param.Value.IsText())
            target->SetAsString(param.Value.AsString());
        else
            target->SetValue(param.Value);
    }
}

void FbQuery::InternalOpen() {
    Prepare();
    ApplyParams();
    FbDataSet::InternalOpen();
}

void FbQuery::ExecSQL() {
    Close();
    Prepare();
    ApplyParams();
    FbStatement& statement = SelectStatement();
    statement.ExecQuery();
    rowsAffected_ = statement.RowsAffected();
    statement.Close();
}

bool FbQuery::CanModify() const {
    return UpdateObject != nullptr && FbDataSet::CanModify();
}

}  // namespace zor
