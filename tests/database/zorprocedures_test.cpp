// Stored procedures through ExecProcedure and ProcedureExists, on
// procedures each test creates.

#include <gtest/gtest.h>

#include "database/zordbcomponents.h"
#include "database/zorprocedures.h"
#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

// Runs small stored procedures and checks what comes back in the results Variant and how the
// transaction is left. SetUp creates the table, the exception and the procedures; the tests call
// ExecProcedure on transaction_, and LogRows counts what was really committed. ExecProcedure ends
// a transaction that it started itself, and leaves a running one active, committing its work only
// when the flag asks.
class Procedures : public FbClient {
protected:
    void SetUp() override {
        FbClient::SetUp();
        // Order matters: P_NOOUT and P_FAIL refer to LOG and E_FALLO, which must exist when the
        // procedures are compiled.
        Execute({"create table LOG (N integer)", "create exception E_FALLO 'fallo'",
                 "create procedure P_AB (A integer, B integer = 10) returns (S integer) as begin S = A + B; end",
                 "create procedure P_OUT returns (X varchar(10), N integer, M blob sub_type text) as "
                 "begin X = 'x'; N = null; M = 'memo ñ €'; end",
                 "create procedure P_NOOUT as begin insert into LOG values (1); end",
                 "create procedure P_FAIL as begin insert into LOG values (2); exception E_FALLO; end"});
    }

    // Reads in a transaction of its own. Firebird shows it no uncommitted work of another, so 0
    // means that the rows are still pending in transaction_ or were undone.
    int LogRows(const char* condition = "1 = 1") {
        FbTransaction reader;
        reader.Params() = TransactionParams(false, false);
        reader.SetDefaultDatabase(&database_);
        reader.StartTransaction();
        FbStatement count(&database_, &reader);
        count.SetSQL(std::string("select count(*) from LOG where ") + condition);
        count.ExecQuery();
        return count.Fields(0).AsInteger();
    }
};

TEST_F(Procedures, TrailingInputsWithDefaultsMayBeLeftOut) {
    Variant results;
    ExecProcedure(transaction_, "P_AB", VarArrayOf({Variant(5)}), false, results);
    ASSERT_TRUE(results.IsArray());
    EXPECT_EQ(results.LowBound(1), 0);
    EXPECT_EQ(results.HighBound(1), 0);
    // A = 5 plus the default B = 10. With one output the array runs from 0 to 0.
    EXPECT_EQ(results[0].AsInteger(), 15);

    ExecProcedure(transaction_, "P_AB", VarArrayOf({Variant(5), Variant(1)}), false, results);
    EXPECT_EQ(results[0].AsInteger(), 6);

    // The array's low bound is respected.
    Variant fromOne = VarArrayCreate({{1, 2}}, varVariant);
    // The bounds are 1 to 2, so the inputs must be read from the low bound on: 2 + 3 = 5.
    fromOne.Put({1}, Variant(2));
    fromOne.Put({2}, Variant(3));
    ExecProcedure(transaction_, "P_AB", fromOne, false, results);
    EXPECT_EQ(results[0].AsInteger(), 5);
}

// An input declared with a quoted name is passed by that name.
TEST_F(Procedures, InputsWithQuotedNames) {
    Execute({"create procedure P_QUOTED (\"Texto libre\" varchar(20), \"n\" integer) returns (S varchar(40)) "
             "as begin S = \"Texto libre\" || '/' || \"n\"; end"});
    Variant results;
    ExecProcedure(transaction_, "P_QUOTED", VarArrayOf({Variant("año"), Variant(7)}), false, results);
    EXPECT_EQ(results[0].AsString(), "año/7");
}

// A name given as the catalogue stores it (a counter procedure found there)
// names that procedure, whatever its case or blanks.
TEST_F(Procedures, ProcedureWithAStoredNameThatNeedsQuotesIsRun) {
    // The bodies add 1 and 2, so 6 or 7 tells which procedure ran. Without quotes, Firebird would
    // fold the first name to upper case and could not parse the second.
    Execute({"create procedure \"GEN_Lineas_ID\" (K integer) returns (N integer) as begin N = K + 1; end",
             "create procedure \"Mi Proc\" (K integer) returns (N integer) as begin N = K + 2; end"});
    Variant results;
    ExecProcedure(transaction_, "GEN_Lineas_ID", VarArrayOf({Variant(5)}), false, results);
    EXPECT_EQ(results[0].AsInteger(), 6);
    ExecProcedure(transaction_, "Mi Proc", VarArrayOf({Variant(5)}), false, results);
    EXPECT_EQ(results[0].AsInteger(), 7);
    // A plain name still reaches its procedure in any case.
    ExecProcedure(transaction_, "P_AB", VarArrayOf({Variant(5)}), false, results);
    EXPECT_EQ(results[0].AsInteger(), 15);
}

TEST_F(Procedures, WrongNumberOfInputsRaises) {
    Variant results = Variant(1);
    // P_AB takes one or two inputs, as only B has a default; the empty Variant stands for none and
    // the array holds three.
    for (const Variant& params : {Variant(), VarArrayOf({Variant(1), Variant(2), Variant(3)})}) {
        try {
            ExecProcedure(transaction_, "P_AB", params, false, results);
            FAIL() << "ran with " << params.ElementCount() << " inputs";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Número de parámetros de entrada está mal");
        }
        // results began as 1, so it is cleared even when the call is refused.
        EXPECT_TRUE(results.IsEmpty());
        EXPECT_FALSE(transaction_.Active());
    }
}

TEST_F(Procedures, OutputsBecomeAnArrayWithNullAndBlobText) {
    Variant results;
    ExecProcedure(transaction_, "P_OUT", Variant(), false, results);
    ASSERT_EQ(results.ElementCount(), 3u);
    EXPECT_EQ(results[0].AsString(), "x");
    EXPECT_TRUE(results[1].IsNull());
    EXPECT_EQ(results[2].Type(), varString);
    EXPECT_EQ(results[2].AsString(), "memo ñ €");
}

TEST_F(Procedures, NoOutputsLeaveResultsUnassignedAndATransactionStartedHereIsCommitted) {
    Variant results = Variant(7);
    ExecProcedure(transaction_, "P_NOOUT", Variant(), false, results);
    // The 7 is gone: a procedure without outputs clears the Variant rather than giving an array of
    // no elements.
    EXPECT_TRUE(results.IsEmpty());
    EXPECT_FALSE(transaction_.Active());
    // The flag was false, yet the row is committed, since the transaction was started inside the
    // call.
    EXPECT_EQ(LogRows(), 1);
}

TEST_F(Procedures, ActiveTransactionIsCommittedRetainingOnlyWhenAsked) {
    transaction_.StartTransaction();
    Variant results;
    ExecProcedure(transaction_, "P_NOOUT", Variant(), false, results);
    EXPECT_TRUE(transaction_.Active());
    EXPECT_EQ(LogRows(), 0);
    ExecProcedure(transaction_, "P_NOOUT", Variant(), true, results);
    EXPECT_TRUE(transaction_.Active());
    // The retaining commit covers all the transaction's work, including the row that the first
    // call left pending.
    EXPECT_EQ(LogRows(), 2);
}

// The ending runs also on failure: with CommitRetaining the caller's earlier
// work is committed although the procedure raised (kept as the callers
// expect it; they do not pass the flag).
TEST_F(Procedures, FailureStillEndsTheTransaction) {
    transaction_.StartTransaction();
    FbStatement insert(&database_, &transaction_);
    insert.SetSQL("insert into LOG values (3)");
    insert.ExecQuery();
    Variant results;
    EXPECT_THROW(ExecProcedure(transaction_, "P_FAIL", Variant(), true, results), FbServerError);
    EXPECT_TRUE(transaction_.Active());
    EXPECT_EQ(LogRows("N = 3"), 1);
    // Row 2 was inserted before P_FAIL raised; Firebird undoes the work of a failed statement, so
    // only the caller's row 3 was there to commit.
    EXPECT_EQ(LogRows("N = 2"), 0);
    // Ends the retained transaction, so that the next call has to start its own and must end it on
    // failure.
    transaction_.Rollback();

    EXPECT_THROW(ExecProcedure(transaction_, "P_FAIL", Variant(), false, results), FbServerError);
    EXPECT_FALSE(transaction_.Active());
}

TEST_F(Procedures, ProcedureExistsIgnoresCaseOfPlainNames) {
    EXPECT_TRUE(ProcedureExists(&database_, "p_ab"));
    EXPECT_TRUE(ProcedureExists(&database_, "P_AB"));
    EXPECT_FALSE(ProcedureExists(&database_, "P_NADA"));
    // The default transaction is ended again when it was started here, and
    // left running when it was running.
    EXPECT_FALSE(transaction_.Active());
    transaction_.StartTransaction();
    EXPECT_TRUE(ProcedureExists(&database_, "p_out"));
    EXPECT_TRUE(transaction_.Active());
    try {
        ProcedureExists(nullptr, "P_AB");
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "WRONG_PARAMETER");
    }
}

// A quoted mixed-case name is stored without its quotes; looking it up with
// the quotes found nothing.
TEST_F(Procedures, ProcedureExistsFindsQuotedNames) {
    Execute({"create procedure \"Mi Proc\" as begin end"});
    EXPECT_TRUE(ProcedureExists(&database_, "\"Mi Proc\""));
    EXPECT_TRUE(ProcedureExists(&database_, "Mi Proc"));
    // Quotes ask for the exact stored name, so the upper-case spelling does not match.
    EXPECT_FALSE(ProcedureExists(&database_, "\"MI PROC\""));
}

TEST_F(Procedures, ProcedureExistsWithoutDefaultTransactionFreesWhatItMade) {
    FbDatabase other;
    Configure(other);
    other.Open();
    EXPECT_TRUE(ProcedureExists(&other, "P_AB"));
    // The transaction made for the check must not remain as the connection's default.
    EXPECT_EQ(other.DefaultTransaction(), nullptr);
}

}  // namespace
}  // namespace zor::test
