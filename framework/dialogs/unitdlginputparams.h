#pragma once
// The dialog that asks every parameter of a statement before it runs: one
// input field per parameter, made from a memory table built from the
// statement's parameters; on OK the values go into the parameters by
// position. A simulation parameter gets no field: it takes the data
// module's simulation value.

#include <string>

#include "framework/dialogs/unitdlginput.h"

namespace zor {

class DataSet;
class FbStatement;

class TDlgInputParams : public TDlgInput {
public:
    explicit TDlgInputParams(QWidget* owner);
};

// The caption and message replace the dialog's own when not empty. Nothing
// happens for a null source, an empty statement or one without parameters;
// a dataset is a Firebird query or dataset (its select statement).
void PedirParametrosConsulta(QWidget* owner, FbStatement* statement, const std::string& caption,
                             const std::string& message);
void PedirParametrosConsulta(QWidget* owner, DataSet* dataSet, const std::string& caption,
                             const std::string& message);

// Fills the dialog's memory table and input fields from the parameters
// (preparing the statement when needed); nothing without parameters.
void PrepararDlgParametros(TDlgInputParams& dialog, FbStatement& statement);
void PrepararDlgParametros(TDlgInputParams& dialog, DataSet& dataSet);

}  // namespace zor
