#include "database/zoribfielddesc.h"

#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

class RollbackIfStarted {
public:
    explicit RollbackIfStarted(FbTransaction& transaction)
        : transaction_(transaction), started_(!transaction.Active()) {
        if (started_) transaction_.StartTransaction();
    }
    ~RollbackIfStarted() {
        if (!started_) return;
        try {
            transaction_.Rollback();
        } catch (...) {
            // Nothing was written on it; the transaction ends with the
            // connection.
        }
    }
    RollbackIfStarted(const RollbackIfStarted&) = delete;
    RollbackIfStarted& operator=(const RollbackIfStarted&) = delete;

private:
    FbTransaction& transaction_;
    bool started_;
};

}  // namespace

const std::string& TZorValueDescription::Describe(const Field& field, const std::string& text,
                                                  const std::string& sql, FbDataSet* dataSet) {
    if (text == lastValue_) return description_;
    lastValue_ = text;
    description_.clear();
    FbTransaction* transaction = dataSet ? dataSet->Transaction() : nullptr;
    if (sql.empty() || transaction == nullptr) return description_;
    RollbackIfStarted started(*transaction);
    // A statement rebuilt for other lookup settings is prepared again, so
    // that the description is never read from the table of before; so is
    // one whose dataset moved to another transaction.
    if (!statement_ || statement_->SQL() != sql || statement_->Database() != dataSet->Database() ||
        statement_->Transaction() != transaction) {
        statement_ = std::make_unique<FbStatement>(dataSet->Database(), transaction);
        statement_->SetSQL(sql);
        statement_->Prepare();
    }
    for (int i = 0; i < statement_->ParamCount(); ++i) {
        FbParam param = statement_->Params(i);
        if (Utf8SameText(param.Name(), field.FieldName())) {
            param.SetAsString(text);
        } else if (Field* other = dataSet->FindField(param.Name())) {
            param.SetValue(other->Value());
        } else {
            return description_;
        }
    }
    statement_->ExecQuery();
    if (!statement_->Eof() && statement_->FieldCount() > 0)
        description_ = statement_->Fields(0).AsString();
    statement_->Close();
    return description_;
}

}  // namespace zor
