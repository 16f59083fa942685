// The SELECT analysis against the server's own description of the same
// statements on the demo database: for every output column the analysis
// names, the table and column agree with the relation and field the server
// reports, and the alias with its column name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/parseselect.h"
#include "tests/database/schemafixture.h"
#include "tests/support/selectcorpus.h"

namespace zor::test {
namespace {

// The company database as the program creates it, demo included.
using SelectOracle = Schema;

TEST_F(SelectOracle, ColumnsAgreeWithTheServersDescription) {
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    transaction.StartTransaction();
    int resolved = 0;
    for (const char* text : kSelectCorpus) {
        SCOPED_TRACE(text);
        FbStatement statement(&database_, &transaction);
        statement.SetSQL(text);
        statement.Prepare();
        FbStatementSubject subject(statement);
        TZorvoFieldList fields;
        TZorvoTableList tables;
        ASSERT_TRUE(ParseSelect(&subject, &fields, &tables, nullptr));
        ASSERT_EQ(static_cast<int>(fields.size()), statement.FieldCount());
        for (int index = 0; index < statement.FieldCount(); ++index) {
            const FbColumn column = statement.Fields(index);
            const TZorvoFieldDesc& field = *fields[index];
            SCOPED_TRACE(index);
            if (field.ColumnName.empty()) {
                // An expression: nothing to tell, and the server names no
                // relation either.
                EXPECT_EQ(column.RelationName(), "");
                continue;
            }
            EXPECT_EQ(field.TableName, column.RelationName());
            EXPECT_EQ(field.ColumnName, column.FieldName());
            EXPECT_EQ(field.AliasName.empty() ? field.ColumnName : field.AliasName, column.Name());
            ++resolved;
        }
    }
    EXPECT_GT(resolved, 150);
}

}  // namespace
}  // namespace zor::test
