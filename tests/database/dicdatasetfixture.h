// The dictionary-driven dataset's fixture: a dataset bound to the demo
// database's transaction, with the dictionary cache emptied per test.

#pragma once

#include <string>

#include "database/zoribdataset.h"
#include "database/zorleedicint.h"
#include "platform/firebird/fbtransaction.h"
#include "tests/database/schemafixture.h"

namespace zor::test {

class DicDataSet : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
    }
    void Bind(TZorIBDataSet& dataSet, const std::string& select) {
        dataSet.SetDatabase(&database_);
        dataSet.SetTransaction(&transaction_);
        dataSet.SetSelectSQL(select);
    }
    // The lines of plan '1', in order, inserted with their plan and number.
    void BindPlanLines(TZorIBDataSet& lines) {
        Bind(lines, "select * from SS_PLAN_LIN where COD_PLAN = '1' order by NRO_LINEA");
        lines.InsertSQL =
            "insert into SS_PLAN_LIN (COD_PLAN, NRO_LINEA) values (:COD_PLAN, :NRO_LINEA)";
    }
    // This connection's row in Z_CONEXION, so that the form rows apply.
    void RegisterConnection() {
        Execute(
            "insert into Z_CONEXION (ID_CONEXION, COD_APLICACION) values (current_connection, "
            "'ZOR')");
    }
    FbTransaction transaction_;
};

}  // namespace zor::test
