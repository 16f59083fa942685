// What a failure means, read from the server's codes, on the loopback
// server: another attachment's row lock is a conflict, a network cut is a
// lost connection (also for the transaction's end, which lets the dead
// handle go), a statement the server refuses is neither; and a lost
// attachment, abandoned, opens again once the network is back. A dataset
// that the end of its transaction closed as it met the cut knows where it
// was, for the reconnection to open it there again.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/firebird/fbdataset.h"
#include "tests/support/fbfixture.h"
#include "tests/support/tcpforwarder.h"

namespace zor::test {
namespace {

// The failure of the work, classified; Other with the text "no failure"
// when it ran.
std::pair<FbFailure, std::string> Fallo(const std::function<void()>& work) {
    try {
        work();
    } catch (const FbError& error) {
        return {ClassifyFailure(error), error.Message()};
    }
    return {FbFailure::Other, "no failure"};
}

class FbFailureLoopback : public FbClientFixture {
protected:
    FbFailureLoopback() : FbClientFixture(FbAccess::Loopback) {}
    void SetUp() override {
        FbClientFixture::SetUp();
        Execute({"create table LOTE (CODIGO integer not null primary key, NOMBRE varchar(20))",
                 "insert into LOTE values (1, 'Uno')"});
    }
    // Runs sql on the transaction.
    static void Run(FbDatabase& database, FbTransaction& transaction, const std::string& sql) {
        if (!transaction.Active()) transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetSQL(sql);
        statement.ExecQuery();
        statement.Close();
    }
};

TEST_F(FbFailureLoopback, ARowHeldByAnotherAttachmentIsAConflictAndARefusedStatementIsNeither) {
    FbDatabase other;
    Configure(other);
    other.Open();
    FbTransaction holding;
    holding.SetDefaultDatabase(&other);
    holding.Params().SetText("write\nread_committed\nrec_version\nnowait");
    Run(other, holding, "update LOTE set NOMBRE = NOMBRE where CODIGO = 1");

    transaction_.Params().SetText("write\nread_committed\nrec_version\nnowait");
    const auto [conflict, conflictText] =
        Fallo([&] { Run(database_, transaction_, "update LOTE set NOMBRE = 'Mio' where CODIGO = 1"); });
    EXPECT_EQ(conflict, FbFailure::Conflict) << conflictText;
    const auto [refused, refusedText] =
        Fallo([&] { Run(database_, transaction_, "insert into LOTE (CODIGO) values (null)"); });
    EXPECT_EQ(refused, FbFailure::Other) << refusedText;
    EXPECT_NE(refusedText, "no failure");

    holding.Commit();
    Run(database_, transaction_, "update LOTE set NOMBRE = 'Mio' where CODIGO = 1");
    transaction_.Commit();
}

TEST_F(FbFailureLoopback, ACutNetworkIsALostConnectionWhoseAttachmentOpensAgain) {
    TcpForwarder red(kPuertoServidor);
    FbDatabase program;
    Configure(program);
    program.SetDatabaseName("127.0.0.1/" + std::to_string(red.Port()) + ":" + file_.FilePath().string());
    program.Open();
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&program);
    Run(program, transaction, "update LOTE set NOMBRE = 'Antes' where CODIGO = 1");

    red.Stop();
    const auto [lost, lostText] = Fallo([&] { Run(program, transaction, "update LOTE set NOMBRE = 'X'"); });
    EXPECT_EQ(lost, FbFailure::LostConnection) << lostText;
    // The client may end the dead transaction quietly; when it answers with
    // a failure, it is the lost connection.
    const auto [ended, endedText] = Fallo([&] { transaction.Rollback(); });
    if (endedText != "no failure") {
        EXPECT_EQ(ended, FbFailure::LostConnection) << endedText;
    }
    EXPECT_FALSE(transaction.Active()) << "the dead handle is let go";

    // The network back: the dead attachment is abandoned and a new one made.
    red.Start();
    program.Abandon();
    EXPECT_FALSE(program.Connected());
    program.Open();
    Run(program, transaction, "update LOTE set NOMBRE = 'Despues' where CODIGO = 1");
    transaction.Commit();
    FbStatement read(&database_, &transaction_);
    transaction_.StartTransaction();
    read.SetSQL("select NOMBRE from LOTE where CODIGO = 1");
    read.ExecQuery();
    EXPECT_EQ(read.Fields(0).AsString(), "Despues");
    read.Close();
    transaction_.Commit();
}

TEST_F(FbFailureLoopback, ADataSetTheEndOfItsTransactionClosedAtTheCutKnowsWhereItWas) {
    Execute({"insert into LOTE values (2, 'Dos')"});
    TcpForwarder red(kPuertoServidor);
    FbDatabase program;
    Configure(program);
    program.SetDatabaseName("127.0.0.1/" + std::to_string(red.Port()) + ":" + file_.FilePath().string());
    program.Open();
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&program);
    FbDataSet abierto;
    FbDataSet cerrado;
    for (FbDataSet* dataSet : {&abierto, &cerrado}) {
        dataSet->SetDatabase(&program);
        dataSet->SetTransaction(&transaction);
        dataSet->SetSelectSQL("select CODIGO, NOMBRE from LOTE order by CODIGO");
    }
    const auto enLaSegunda = [&] {
        abierto.Open();
        abierto.Next();
        ASSERT_EQ(abierto.FieldByName("CODIGO").AsInteger(), 2);
    };
    enLaSegunda();

    // Ended by choice: closed, and nothing to open again.
    transaction.Commit();
    EXPECT_FALSE(abierto.Active());
    EXPECT_FALSE(abierto.PlaceWhenConnectionLost().has_value());

    // Each end that meets the cut: the open dataset knows its record, the
    // closed one knows it was closed.
    const std::pair<const char*, std::function<void()>> fines[] = {
        {"commit", [&] { transaction.Commit(); }},
        {"commit retaining", [&] { transaction.CommitRetaining(); }},
    };
    for (const auto& fin : fines) {
        SCOPED_TRACE(fin.first);
        enLaSegunda();
        red.Stop();
        const std::pair<FbFailure, std::string> fallo = Fallo(fin.second);
        EXPECT_EQ(fallo.first, FbFailure::LostConnection) << fallo.second;
        EXPECT_FALSE(abierto.Active());
        ASSERT_TRUE(abierto.PlaceWhenConnectionLost().has_value());
        EXPECT_EQ(abierto.PlaceWhenConnectionLost()->keyFields, "CODIGO;NOMBRE");
        ASSERT_EQ(abierto.PlaceWhenConnectionLost()->values.size(), 2u);
        EXPECT_EQ(abierto.PlaceWhenConnectionLost()->values[0].AsInteger(), 2);
        EXPECT_EQ(abierto.PlaceWhenConnectionLost()->values[1].AsString(), "Dos");
        EXPECT_FALSE(cerrado.PlaceWhenConnectionLost().has_value());

        // Connected again and opened: the place is taken up.
        red.Start();
        program.Abandon();
        program.Open();
        abierto.Open();
        EXPECT_FALSE(abierto.PlaceWhenConnectionLost().has_value());
        abierto.Close();
    }
}

}  // namespace
}  // namespace zor::test
