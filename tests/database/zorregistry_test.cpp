// The registry in the database through the schema's procedures.

#include "database/zorregistry.h"

#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "tests/database/schemafixture.h"
#include "tests/support/fbfixture.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Ties a transaction of its own to the schema fixture's database, so a test can watch what the
// registry calls do to it. The base set-up runs first, since this one builds on database_.
class Registry : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        // The registry calls receive a transaction and no database, so the default database set
        // here tells them where to work.
        transaction_.SetDefaultDatabase(&database_);
    }
    std::string Rows() { return Value("select count(*) from Z_REGISTRO"); }

    FbTransaction transaction_;
};

TEST_F(Registry, EachValueTypeRoundTrips) {
    struct Case {
        const char* what;
        Variant stored;
        Variant expected;
        VarTypeCode type;
    };
    // A TDateTime counts whole days plus a fraction of a day, so date and time simply add up:
    // 13:45:30 is 49530 of 86400 seconds, about 0.573. The time part shows that the entry keeps
    // more than the day.
    const TDateTime moment = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 0);
    // The expected column differs from the stored one where the type is not kept: the smaller
    // integers and the boolean come back as varInteger, true as -1, and a Currency, held in
    // ten-thousandths, as a double, so 12345 reads as 1.2345.
    const Case cases[] = {
        {"integer", Variant(42), Variant(42), varInteger},
        {"small integer", Variant::FromInteger(-7, varSmallint), Variant(-7), varInteger},
        {"byte", Variant::FromInteger(200, varByte), Variant(200), varInteger},
        {"boolean is stored as an integer", Variant(true), Variant(-1), varInteger},
        {"double", Variant(2.5), Variant(2.5), varDouble},
        {"currency as double", Variant(Currency{12345}), Variant(1.2345), varDouble},
        {"date", Variant::FromDateTime(moment), Variant::FromDateTime(moment), varDate},
        {"text", Variant("C:\\Programas\\Año 2024\\excel.exe"),
         Variant("C:\\Programas\\Año 2024\\excel.exe"), varString},
    };
    for (const Case& c : cases) {
        // The case name serves as the value name, so the cases lie side by side under one key and
        // none overwrites another.
        RegSetValor(kRegCurrentUser, "PDF\\Formularios\\TFormLote", c.what, c.stored, transaction_);
        EXPECT_FALSE(transaction_.Active())
            << c.what << ": a transaction started here is committed";
        // A new Variant for each case, so a value left from the case before cannot pass for the
        // one read.
        Variant read;
        ASSERT_TRUE(
            RegGetValor(kRegCurrentUser, "PDF\\Formularios\\TFormLote", c.what, read, transaction_))
            << c.what;
        EXPECT_EQ(read.Type(), c.type) << c.what;
        EXPECT_TRUE(read == c.expected) << c.what << ": " << read.AsString();
    }
    // Setting again replaces.
    RegSetValor(kRegCurrentUser, "PDF\\Formularios\\TFormLote", "integer", Variant("ahora texto"),
                transaction_);
    Variant read;
    RegGetValor(kRegCurrentUser, "PDF\\Formularios\\TFormLote", "integer", read, transaction_);
    EXPECT_EQ(read.AsString(), "ahora texto");
}

TEST_F(Registry, ScopesAddressDistinctEntriesAndDeleteRemovesOne) {
    // Key and name are the same in the four scopes and the value is scope * 10, so a mix-up
    // between scopes shows as a wrong number.
    for (int scope : {0, 1, 2, 3}) RegSetValor(scope, "K", "V", Variant(scope * 10), transaction_);
    EXPECT_EQ(Rows(), "4");
    EXPECT_EQ(Value("select USUARIO from Z_REGISTRO where CLAVE_ROOT = 'HDBKEY_CUR_USER'"),
              "SYSDBA");
    // In SQL a null on either side makes the whole concatenation null, so a bare "|" proves that
    // both columns hold empty strings.
    EXPECT_EQ(
        Value("select USUARIO || '|' || ESTACION from Z_REGISTRO where CLAVE_ROOT = 'HDBKEY_ROOT'"),
        "|");
    // The combined scope records user and station together. The station name depends on the
    // machine, so it is only checked for not being empty.
    EXPECT_EQ(Value("select count(*) from Z_REGISTRO where CLAVE_ROOT = "
                    "'HDBKEY_CUR_USER_Y_HDBKEY_LOCAL_MACH' "
                    "and USUARIO = 'SYSDBA' and ESTACION <> ''"),
              "1");
    for (int scope : {0, 1, 2, 3}) {
        Variant read;
        ASSERT_TRUE(RegGetValor(scope, "K", "V", read, transaction_));
        EXPECT_EQ(read.AsInteger(), scope * 10);
    }
    RegDelValor(kRegLocalMachine, "K", "V", transaction_);
    // A preset value shows that a missing entry gives false and leaves the output argument alone.
    Variant read = Variant("untouched");
    EXPECT_FALSE(RegGetValor(kRegLocalMachine, "K", "V", read, transaction_));
    EXPECT_EQ(read.AsString(), "untouched");
    EXPECT_EQ(Rows(), "3");
}

TEST_F(Registry, LengthsAreCountedInCharacters) {
    std::string key;
    // Each ñ takes two bytes in UTF-8, so the key has 254 characters but 508 bytes and must still
    // be accepted.
    for (int i = 0; i < 254; ++i) key += "ñ";
    const std::string name(60, 'n');
    RegSetValor(kRegCurrentUser, key, name, Variant(1), transaction_);
    Variant read;
    EXPECT_TRUE(RegGetValor(kRegCurrentUser, key, name, read, transaction_));
    // One character more, 255 in the key or 61 in the name, is refused. Reading and deleting apply
    // the limit as well as writing.
    EXPECT_EQ(
        MessageOf([&] { RegSetValor(kRegCurrentUser, key + "x", name, Variant(1), transaction_); }),
        "El parámetro es demasiado largo.");
    EXPECT_EQ(MessageOf([&] { RegGetValor(kRegCurrentUser, key, name + "x", read, transaction_); }),
              "El parámetro es demasiado largo.");
    EXPECT_EQ(MessageOf([&] { RegDelValor(kRegCurrentUser, key, name + "x", transaction_); }),
              "El parámetro es demasiado largo.");
    EXPECT_FALSE(transaction_.Active());
}

TEST_F(Registry, UnsupportedValuesExecuteNothing) {
    // The type decides, not the size of the number: 5 would fit an integer, yet it is refused as a
    // 64-bit or an unsigned long value.
    const Variant values[] = {Variant(), Variant::Null(), Variant(int64_t{5}),
                              VarArrayOf({Variant(1)}), Variant::FromInteger(5, varLongWord)};
    for (const Variant& value : values) {
        EXPECT_EQ(MessageOf([&] { RegSetValor(kRegCurrentUser, "K", "V", value, transaction_); }),
                  "Error de conversión.")
            << VarTypeAsText(value.Type());
        EXPECT_FALSE(transaction_.Active());
    }
    EXPECT_EQ(Rows(), "0");
}

TEST_F(Registry, NullAndBlobOnlyEntries) {
    // Plain SQL makes entries that RegSetValor does not write: one with no value column filled,
    // one with only the blob.
    Execute(
        "insert into Z_REGISTRO (CLAVE_ROOT, USUARIO, ESTACION, CLAVE, NOMBRE_VALOR) "
        "values ('HDBKEY_ROOT', '', '', 'K', 'NULOS')");
    Execute(
        "insert into Z_REGISTRO (CLAVE_ROOT, USUARIO, ESTACION, CLAVE, NOMBRE_VALOR, VAL_BLOB) "
        "values ('HDBKEY_ROOT', '', '', 'K', 'BLOB', 'abc')");
    // An entry without a value counts as found, but the variable keeps its 7, so true alone does
    // not mean that a value was read.
    Variant read = Variant(7);
    EXPECT_TRUE(RegGetValor(0, "K", "NULOS", read, transaction_));
    EXPECT_EQ(read.AsInteger(), 7);
    EXPECT_EQ(MessageOf([&] { RegGetValor(0, "K", "BLOB", read, transaction_); }),
              "Blob de momento no funciona.");
}

TEST_F(Registry, AnActiveCallerTransactionStaysOpen) {
    transaction_.StartTransaction();
    // This insert is still uncommitted when the registry call comes, which makes it the witness
    // for what that call commits.
    FbStatement insert(&database_, &transaction_);
    insert.SetSQL("insert into Z_CONTROL_VERSION (NOMBRE) values ('00002_pendiente')");
    insert.ExecQuery();
    RegSetValor(kRegCurrentUser, "K", "V", Variant(1), transaction_);
    EXPECT_TRUE(transaction_.Active());
    // Committed retaining: the caller's earlier work is visible elsewhere.
    EXPECT_EQ(Value("select count(*) from Z_CONTROL_VERSION where NOMBRE = '00002_pendiente'"),
              "1");
    EXPECT_EQ(Rows(), "1");
    // The registry call left the transaction open, so ending it stays with the caller.
    transaction_.Commit();
}

// A database without the registry: the call fails, and the transaction it
// started is not left open behind it.
TEST_F(FbClient, AFailedRegistryCallEndsTheTransactionItStarted) {
    EXPECT_THROW(RegSetValor(kRegCurrentUser, "K", "V", Variant(1), transaction_), FbError);
    EXPECT_FALSE(transaction_.Active());
    Variant value;
    // The failed write left the transaction inactive, so the read has to start one itself and is
    // tested on its own.
    EXPECT_THROW(RegGetValor(kRegCurrentUser, "K", "V", value, transaction_), FbError);
    EXPECT_FALSE(transaction_.Active());
}

}  // namespace
}  // namespace zor::test
