// Quoted parameter names, as the metadata statements write them for
// columns with lower-case letters or blanks.

#include <gtest/gtest.h>

#include "platform/firebird/fbsqlparams.h"

namespace zor {
namespace {

TEST(ReplaceNamedParams, QuotedNamesLoseTheirQuotes) {
    struct Case {
        const char* what;
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    } const cases[] = {
        {"blank and case", "values (:\"Texto libre\", :ID)", "values (?, ?)", {"Texto libre", "ID"}},
        {"doubled quote", "where \"a\"\"b\" = :\"a\"\"b\"", "where \"a\"\"b\" = ?", {"a\"b"}},
        {"inside a literal", "select ':\"x\"' from T", "select ':\"x\"' from T", {}},
    };
    for (const Case& c : cases) {
        const SqlWithPositionalParams result = ReplaceNamedParams(c.sql);
        EXPECT_EQ(result.Sql, c.expected) << c.what;
        EXPECT_EQ(result.Names, c.names) << c.what;
    }
}

}  // namespace
}  // namespace zor
