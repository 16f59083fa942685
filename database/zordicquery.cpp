/*
 * Runs the dictionary's SQL on statements shared by their text: the caller sets parameters,
 * executes, then reads rows by position or by column name. One counter serves all queries.
 */
#include "database/zordicquery.h"

#include "database/zorleedicint.h"

namespace zor {

namespace {

int statementCount = 0;

}  // namespace

DicQuery::DicQuery(FbTransaction& transaction, const std::string& sql)
    : statement_(DicStatement(transaction, sql)) {
    // The dictionary's procedures only read: reading a dataset's dictionary
    // leaves its transaction nothing to commit.
    statement_.SetOnlyReads(true);
}

void DicQuery::Exec() {
    // Counted before running, so an execution that fails counts as well.
    ++statementCount;
    statement_.ExecQuery();
}

void DicQuery::Param(std::string_view name, const Variant& value) {
    if (auto param = statement_.FindParam(name)) param->SetValue(value);
}

std::vector<Variant> DicQuery::Values(int first) {
    const int count = statement_.FieldCount();
    std::vector<Variant> values;
    // With 4 columns and first 1 this reserves 3; a first past the end must give 0, since a
    // negative difference would become a huge size_t.
    values.reserve(static_cast<size_t>(count > first ? count - first : 0));
    for (int i = first; i < count; ++i) values.push_back(statement_.Fields(i).AsVariant());
    return values;
}

FbColumn DicQuery::Column(std::string_view name) {
    if (auto known = positions_.find(name); known != positions_.end())
        return statement_.Fields(known->second);
    FbColumn column = statement_.FieldByName(name);
    positions_.emplace(std::string(name), column.Index());
    return column;
}

void DicQuery::ResetCount() {
    statementCount = 0;
}

int DicQuery::Count() {
    return statementCount;
}

}  // namespace zor
