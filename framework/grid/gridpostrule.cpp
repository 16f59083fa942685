/*
 * Turns leaving a field into a post of its record, in strict order, so an exception from the post
 * skips both the commit and the reopen.
 */
#include "gridpostrule.h"

#include "dataset.h"
#include "fbdataset.h"
#include "fbtransaction.h"
#include "zordatasetutils.h"
#include "zordicproperties.h"
#include "zoribfieldprops.h"

namespace zor::grid {

namespace {
bool Editing(const DataSet& dataSet) {
    return dataSet.State() == DataSetState::Edit || dataSet.State() == DataSetState::Insert;
}
}  // namespace

void PostByRule(Field* field, DataSet* dataSet) {
    if (auto* delayed = dynamic_cast<TZorFieldDelayPost*>(field); delayed != nullptr && delayed->DelayPost) return;
    // The argument counts only when the field is null or has no dataset; both may be null, and
    // then nothing happens.
    if (field != nullptr && field->GetDataSet() != nullptr) dataSet = field->GetDataSet();
    if (dataSet == nullptr || !Editing(*dataSet)) return;
    auto* firebird = dynamic_cast<FbDataSet*>(dataSet);
    if (firebird == nullptr) {
        dataSet->Post();
        return;
    }
    // Read before the post, which may clear the property that decides the reopen below.
    const bool byHand = HasDicProp(*dataSet, "InsercionManual") && GetDicProp(*dataSet, "InsercionManual").AsBoolean();
    firebird->Post();
    if (FbTransaction* transaction = firebird->Transaction(); transaction != nullptr && transaction->Active())
        transaction->CommitRetaining();
    if (byHand) ReopenDataSet(*dataSet, true);
}

}  // namespace zor::grid
