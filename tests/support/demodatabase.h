#pragma once
// Header only, for programs that link the database layer. Fills an empty
// connected database with the schema and the demo company, statement by
// statement as the scripts give them, each committed (later statements use
// the objects of earlier ones).

#include <string>
#include <vector>

#include "embeddedtext.h"
#include "fbdatabase.h"
#include "fbstatement.h"
#include "fbtransaction.h"
#include "sqlscript.h"

namespace zor::test {

inline void LoadDemoDatabase(FbDatabase& database) {
    std::vector<EmbeddedText> scripts = SchemaScripts();
    scripts.insert(scripts.end(), DemoScripts().begin(), DemoScripts().end());
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    for (const EmbeddedText& script : scripts) {
        for (const ScriptStatement& statement : SplitScript(script.Text)) {
            // The scripts' own COMMIT, for isql.
            if (statement.Text == "COMMIT") continue;
            transaction.StartTransaction();
            FbStatement run(&database, &transaction);
            run.SetParamCheck(false);
            run.SetSQL(statement.Text);
            run.ExecQuery();
            transaction.Commit();
        }
    }
}

}  // namespace zor::test
