// The update statement narrowed to the changed columns: an assignment of an
// unchanged column from its parameter becomes the column itself, anything
// else stays as written.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/firebird/fbupdatecolumns.h"

namespace zor {
namespace {

// Compares, character by character, the SQL that two rewriting functions return for a table of
// update statements. KeepUnchangedColumns turns the assignment of an unchanged parameter into the
// column itself, and GuardWrittenColumns then extends the condition for the columns still assigned
// from a parameter. Both learn about the record only through a predicate on the parameter's name.
// The first guard case takes as its input the first narrowing case's output, which shows the order
// in which they combine.
TEST(KeepUnchangedColumns, OnlyPlainAssignmentsOfUnchangedParametersChange) {
    struct Case {
        const char* what;
        const char* sql;
        // Names as the predicate receives them, without colon or quotes: :"Texto libre" is asked
        // for as Texto libre. Names that occur only in the condition, such as K, are listed to
        // prove that they have no effect there.
        std::set<std::string> unchanged;
        // Only the parameter's own text is replaced, so spacing and alias survive: Y=:Y becomes
        // Y=Y, and A.ERROR_EMAIL_REMITENTE keeps its A. on both sides.
        const char* expected;
    } const cases[] = {
        {"the form's statement, one column changed",
         "Update SS_LOTE A Set \nA.NOMBRE = :NOMBRE,\nA.ERROR_EMAIL_REMITENTE = :ERROR_EMAIL_REMITENTE\n"
         "Where A.CODIGO = :OLD_CODIGO",
         {"ERROR_EMAIL_REMITENTE", "CODIGO"},
         "Update SS_LOTE A Set \nA.NOMBRE = :NOMBRE,\nA.ERROR_EMAIL_REMITENTE = A.ERROR_EMAIL_REMITENTE\n"
         "Where A.CODIGO = :OLD_CODIGO"},
        {"nothing changed: every column keeps itself", "update T set X = :X, Y=:Y where K = :K", {"X", "Y", "K"},
         "update T set X = X, Y=Y where K = :K"},
        {"everything changed", "update T set X = :X, Y = :Y where K = :OLD_K", {}, "update T set X = :X, Y = :Y where K = :OLD_K"},
        {"quoted column and parameter", "update T set \"Texto libre\" = :\"Texto libre\" where K = :K",
         {"Texto libre"}, "update T set \"Texto libre\" = \"Texto libre\" where K = :K"},
        {"expressions and constants stay", "update T set X = :X || 'a', Y = coalesce(:Y, 0), Z = 'b,c' where K = :K",
         {"X", "Y"}, "update T set X = :X || 'a', Y = coalesce(:Y, 0), Z = 'b,c' where K = :K"},
        {"comments and a returning clause", "UPDATE T SET /* c */ X = :X -- x\n RETURNING X", {"X"},
         "UPDATE T SET /* c */ X = X -- x\n RETURNING X"},
        {"no update", "delete from T where X = :X", {"X"}, "delete from T where X = :X"},
        {"update or insert has no assignments", "update or insert into T (X) values (:X) matching (X)", {"X"},
         "update or insert into T (X) values (:X) matching (X)"},
        {"a parameter in the condition is never touched", "update T set X = :X where Y = :Y", {"Y"},
         "update T set X = :X where Y = :Y"},
    };
    for (const Case& c : cases) {
        const std::string result =
            KeepUnchangedColumns(c.sql, [&](const std::string& name) { return c.unchanged.count(name) > 0; });
        // The loop goes on after a mismatch, so the description tells which case failed.
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

// Each written column joins the condition with the value it was read with,
// so a row another user changed in it since is not found.
TEST(GuardWrittenColumns, EachWrittenColumnMustStillHoldTheValueRead) {
    struct Case {
        const char* what;
        const char* sql;
        // Parameters for which the record has a read value, named as the statement writes them:
        // NEW_X is listed, not X, and its guard compares with :OLD_X. Being listed is not enough,
        // since X = :X || 'a' gets no guard.
        std::set<std::string> guarded;
        // The old condition goes in parentheses because and binds tighter than or: without them, K
        // = :OLD_K or K = 0 would leave the first branch unguarded. The line break before the
        // closing parenthesis ends a trailing -- comment that would otherwise swallow it. The
        // comparison is "is not distinct from", so that a column read as null still matches null,
        // which = would not do.
        const char* expected;
    } const cases[] = {
        {"the form's statement narrowed to one column",
         "Update SS_LOTE A Set \nA.NOMBRE = :NOMBRE,\nA.ERROR_EMAIL_REMITENTE = A.ERROR_EMAIL_REMITENTE\n"
         "Where A.CODIGO = :OLD_CODIGO",
         {"NOMBRE", "CODIGO"},
         "Update SS_LOTE A Set \nA.NOMBRE = :NOMBRE,\nA.ERROR_EMAIL_REMITENTE = A.ERROR_EMAIL_REMITENTE\n"
         "Where ( A.CODIGO = :OLD_CODIGO\n) and A.NOMBRE is not distinct from :OLD_NOMBRE"},
        {"two columns, NEW_ parameters", "update T set X = :NEW_X, Y = :Y where K = :OLD_K or K = 0", {"NEW_X", "Y"},
         "update T set X = :NEW_X, Y = :Y where ( K = :OLD_K or K = 0\n) and X is not distinct from :OLD_X and Y is "
         "not distinct from :OLD_Y"},
        {"a column the record does not hold is not guarded", "update T set X = :X, Y = :Y where K = :K", {"X"},
         "update T set X = :X, Y = :Y where ( K = :K\n) and X is not distinct from :OLD_X"},
        {"nothing written: as it was", "update T set X = X where K = :K", {"K"}, "update T set X = X where K = :K"},
        {"expressions are not guarded", "update T set X = :X || 'a' where K = :K", {"X"},
         "update T set X = :X || 'a' where K = :K"},
        {"a condition ending in a comment, then returning",
         "update T set X = :X where K = :K -- clave\nreturning X", {"X"},
         "update T set X = :X where ( K = :K -- clave\n\n) and X is not distinct from :OLD_X returning X"},
        {"a quoted parameter keeps its quotes", "update T set \"Texto libre\" = :\"Texto libre\" where K = :K",
         {"Texto libre"},
         "update T set \"Texto libre\" = :\"Texto libre\" where ( K = :K\n) and \"Texto libre\" is not distinct from "
         ":\"OLD_Texto libre\""},
        {"without a condition: as it was", "update T set X = :X", {"X"}, "update T set X = :X"},
        {"no update", "delete from T where X = :X", {"X"}, "delete from T where X = :X"},
    };
    for (const Case& c : cases) {
        // The set lookup is case-sensitive, so the function has to pass names on in the
        // statement's own case.
        const std::string result =
            GuardWrittenColumns(c.sql, [&](const std::string& name) { return c.guarded.count(name) > 0; });
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace zor
