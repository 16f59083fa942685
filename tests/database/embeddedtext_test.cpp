/*
 * Checks that the embedded schema scripts start with the domains, come in strictly rising name
 * order, so none repeats, and that each one, like the single demo script, splits into at least one
 * statement.
 */
#include "database/embeddedtext.h"

#include <gtest/gtest.h>

#include "database/sqlscript.h"

namespace {

TEST(EmbeddedText, SchemaScriptsRunInFileOrderAndSplitCleanly) {
    const auto& schema = zor::SchemaScripts();
    ASSERT_FALSE(schema.empty());
    EXPECT_EQ(schema.front().Name, "01_domains.sql");
    for (size_t i = 1; i < schema.size(); ++i) EXPECT_LT(schema[i - 1].Name, schema[i].Name);
    for (const auto& script : schema) {
        EXPECT_FALSE(zor::SplitScript(script.Text).empty()) << script.Name;
    }
    ASSERT_EQ(zor::DemoScripts().size(), 1u);
    EXPECT_FALSE(zor::SplitScript(zor::DemoScripts().front().Text).empty());
}

}  // namespace
