// The dictionary-driven dataset on the demo database: the dictionary read
// and applied at open, defaults, generators, automatic keys and commit
// discipline.

#include "database/zoribdataset.h"

#include <gtest/gtest.h>

#include "database/zoribtextfields.h"
#include "database/zorleedicint.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbquery.h"
#include "tests/database/dicdatasetfixture.h"
#include "tests/database/schemafixture.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Works byte by byte, and the cast to unsigned char matters because toupper is undefined for
// negative values, which the bytes of accented UTF-8 letters can be. The tests use it just to look
// for plain ASCII text such as L.NOMBRE.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The cast is to a reference, so a field class without TZorLookupProps throws std::bad_cast and
// the test fails there, instead of passing on an empty default.
std::string ValorPorDefecto(Field& field) {
    return dynamic_cast<TZorLookupProps&>(field).ValorPorDefecto;
}


// Three tables are read in layers, and a later layer replaces only the settings it fills in.
// COD_PLAN shows it: the form row gives width 8 and X 1, the row of JEFE gives width 9 and X 2,
// and the login's own row gives X 3 with no width, so the field ends with width 9 and X 3.
TEST_F(DicDataSet, LabelsWidthsPositionsAndVisibilityFromDictionaryThenFormRows) {
    Execute(
        "update Z_DIC_CAMPOS set ANCHURA = 12, POSICION = 0 where NOMBRE_TABLA = 'SS_LOTE' and "
        "NOMBRE_CAMPO = 'NOMBRE'");
    Execute(
        "update Z_DIC_CAMPOS set VISIBLE = 'S' where NOMBRE_TABLA = 'SS_LOTE' and "
        "NOMBRE_CAMPO = 'CONFIRMADO'");
    RegisterConnection();
    const std::string user = FbTestDatabase::User();
    // USUARIO_MENUS ties the login to JEFE, and without it the rows stored under JEFE below would
    // not apply. Matching on CODIGO makes the statement work whether or not the login already has
    // a row.
    Execute("update or insert into USUARIO (CODIGO, USUARIO_MENUS) values ('" + user +
            "', 'JEFE') matching (CODIGO)");
    // Form rows: the form's, the shared-menus user's, the user's own.
    Execute(
        "insert into Z_FORM_CAMPO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO, VISIBLE, "
        "ANCHURA, "
        "POS_X, ORDER_BY) values ('ZOR', 'FLOTES', 'DSLOTE', 'CODIGO', 'N', 7, 1, 0)");
    Execute(
        "insert into Z_FORM_CAMPO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO, ANCHURA, "
        "POS_X) "
        "values ('ZOR', 'FLOTES', 'DSLOTE', 'COD_PLAN', 8, 1)");
    Execute(
        "insert into Z_FORM_CAMPO_USUARIO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO, "
        "COD_USUARIO, ANCHURA, POS_X) values ('ZOR', 'FLOTES', 'DSLOTE', 'COD_PLAN', 'JEFE', 9, "
        "2)");
    // This row leaves ANCHURA null on purpose: a null means "not set here" and lets the width of
    // the layer below through, where a plain overwrite would lose the 9.
    Execute(
        "insert into Z_FORM_CAMPO_USUARIO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO, "
        "COD_USUARIO, POS_X) values ('ZOR', 'FLOTES', 'DSLOTE', 'COD_PLAN', '" +
        user + "', 3)");

    TZorIBDataSet lotes;
    // Both names are set before Open because the dictionary is read and applied there. The form
    // rows are stored under DSLOTE and FLOTES, so the match must not depend on case.
    lotes.Name = "dsLote";
    lotes.OwnerName = "fLotes_2";  // the numeric suffix of a second instance goes
    Bind(lotes, "select * from SS_LOTE");
    lotes.Open();
    TDicInterno& dic = *lotes.Dic();
    EXPECT_EQ(lotes.FieldByName("CODIGO").DisplayLabel(), "Código");
    EXPECT_EQ(lotes.FieldByName("NOMBRE").DisplayWidth(), 12);
    // POSICION counts from zero, so 0 makes NOMBRE the very first field.
    EXPECT_EQ(lotes.FieldByName("NOMBRE").Index(), 0);
    EXPECT_FALSE(lotes.FieldByName("CONFIRMADO").Visible);  // "S" in z_dic_campos hides
    // Nothing above touches SUSPENDIDO; its read-only state comes from what the demo database
    // already holds.
    EXPECT_TRUE(lotes.FieldByName("SUSPENDIDO").ReadOnly);
    EXPECT_EQ(lotes.Titulo, "Lotes");
    // Form level: "N" hides, the form's width; the user's own X beats the
    // shared user's, whose width beats the form's.
    EXPECT_FALSE(lotes.FieldByName("CODIGO").Visible);
    EXPECT_EQ(lotes.FieldByName("CODIGO").DisplayWidth(), 7);
    EXPECT_EQ(dic.FindCampo("COD_PLAN")->PosX, 3);
    EXPECT_EQ(lotes.FieldByName("COD_PLAN").DisplayWidth(), 9);
    EXPECT_TRUE(dic.ExisteDicPersonal);
    // Text() ends each name with a line break, so a one-column key reads as "CODIGO" plus a
    // newline.
    EXPECT_EQ(lotes.KeyFieldNames.Text(), "CODIGO\n");
}

// The form row exists but says nothing: VISIBLE is null and ORDER_BY is 0. A check for the mere
// presence of a row would set ExisteDicPersonal, which the test above expects only when the rows
// carry real settings.
TEST_F(DicDataSet, OrderByZeroAloneIsNoPersonalDictionary) {
    RegisterConnection();
    Execute(
        "insert into Z_FORM_CAMPO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO, VISIBLE, "
        "ORDER_BY) "
        "values ('ZOR', 'FLOTES', 'DSLOTE', 'CODIGO', NULL, 0)");
    TZorIBDataSet lotes;
    lotes.Name = "dsLote";
    lotes.OwnerName = "fLotes";
    Bind(lotes, "select * from SS_LOTE");
    lotes.Open();
    EXPECT_FALSE(lotes.Dic()->ExisteDicPersonal);
}

// LECTURA and ESCRITURA say what is allowed, while the ProtegerLectura and ProtegerEscritura flags
// say what is refused, so an "N" in the table turns the matching flag on.
TEST_F(DicDataSet, ProtectionOwnRowThenPublicThenNone) {
    const std::string user = FbTestDatabase::User();
    Execute(
        "insert into Z_CAMPOS_PROTEGIDOS (NOMBRE_TABLA, NOMBRE_CAMPO, USUARIO, LECTURA, ESCRITURA) "
        "values ('SS_LOTE', 'NOMBRE', 'PUBLIC', 'S', 'N')");
    // The user's row is the exact opposite of the PUBLIC one for the same field. If the two were
    // merged, NOMBRE would be protected for both reading and writing; the checks below hold only
    // when the own row replaces the public one.
    Execute(
        "insert into Z_CAMPOS_PROTEGIDOS (NOMBRE_TABLA, NOMBRE_CAMPO, USUARIO, LECTURA, ESCRITURA) "
        "values ('SS_LOTE', 'NOMBRE', '" +
        user + "', 'N', 'S')");
    Execute(
        "insert into Z_CAMPOS_PROTEGIDOS (NOMBRE_TABLA, NOMBRE_CAMPO, USUARIO, LECTURA, ESCRITURA) "
        "values ('SS_LOTE', 'COD_PLAN', 'PUBLIC', 'S', 'N')");
    // The doubled quotes are SQL escaping, so the stored condition is CODIGO = '1'.
    Execute(
        "insert into Z_CAMPOS_PROTEGIDOS (NOMBRE_TABLA, NOMBRE_CAMPO, USUARIO, LECTURA, ESCRITURA, "
        "CONDICION) values ('SS_LOTE', 'MAX_NRO_SUSPENDIDO', 'PUBLIC', 'S', 'N', 'CODIGO = "
        "''1''')");
    TZorIBDataSet lotes;
    // The order is needed by the checks at the end: the first record must be the one with code 1,
    // where the condition holds, and the next one must have another code.
    Bind(lotes, "select * from SS_LOTE order by CODIGO");
    lotes.Open();
    TDicInterno& dic = *lotes.Dic();
    EXPECT_TRUE(dic.FindCampo("NOMBRE")->ProtegerLectura);  // own row
    EXPECT_FALSE(dic.FindCampo("NOMBRE")->ProtegerEscritura);
    EXPECT_FALSE(lotes.FieldByName("NOMBRE").ReadOnly);
    EXPECT_TRUE(dic.FindCampo("COD_PLAN")->ProtegerEscritura);  // PUBLIC
    EXPECT_TRUE(lotes.FieldByName("COD_PLAN").ReadOnly);
    EXPECT_FALSE(dic.FindCampo("CONFIRMADO")->ProtegerEscritura);  // none
    // With a condition, protection follows the record.
    EXPECT_FALSE(dic.FindCampo("MAX_NRO_SUSPENDIDO")->SoloLectura);
    ASSERT_EQ(lotes.FieldByName("CODIGO").AsString(), "1");
    EXPECT_TRUE(lotes.FieldByName("MAX_NRO_SUSPENDIDO").ReadOnly);
    lotes.Next();
    EXPECT_FALSE(lotes.FieldByName("MAX_NRO_SUSPENDIDO").ReadOnly);
}

// Three kinds of default are resolved at three moments: the plain one is written into the insert
// at open, the "A:" one is run by Append, and the "P:" one is run by Post. The last one reads the
// field filled by the second, so it gives 'K' only if that order is kept.
TEST_F(DicDataSet, DefaultsOfEachForm) {
    Execute(
        "update Z_DIC_CAMPOS set VALOR_DEFECTO = 'D''Ávila' where NOMBRE_TABLA = 'SS_LOTE' and "
        "NOMBRE_CAMPO = 'NOMBRE'");
    Execute(
        "update Z_DIC_CAMPOS set VALOR_DEFECTO = 'A:X=select ''desde proc'' from rdb$database' "
        "where "
        "NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO = 'ERROR_EMAIL_REMITENTE'");
    // The query takes :ERROR_EMAIL_REMITENTE from the record being posted. It returns a row only
    // when that field already holds "desde proc", so a wrong order leaves CODIGO null and the
    // insert fails.
    Execute(
        "update Z_DIC_CAMPOS set VALOR_DEFECTO = 'P:X=select ''K'' from rdb$database where "
        "cast(:ERROR_EMAIL_REMITENTE as varchar(100)) = ''desde proc''' where "
        "NOMBRE_TABLA = 'SS_LOTE' and NOMBRE_CAMPO = 'CODIGO'");
    TZorIBDataSet lotes;
    Bind(lotes, "select * from SS_LOTE");
    // The statement must be set before Open, since that is when plain defaults are added to it.
    // NOMBRE is left out so that its default has to be added, while the two listed columns are
    // parameters and get their values from the record.
    lotes.InsertSQL =
        "insert into SS_LOTE (CODIGO, ERROR_EMAIL_REMITENTE) values (:CODIGO, "
        ":ERROR_EMAIL_REMITENTE)";
    lotes.Open();
    // The plain default went into the statement, a literal with its quote
    // doubled; the parameterised columns keep theirs on the client.
    EXPECT_NE(lotes.InsertSQL.find("'D''Ávila'"), std::string::npos) << lotes.InsertSQL;
    // The client copy is emptied once the statement carries the value, so the default has a single
    // source.
    EXPECT_EQ(ValorPorDefecto(lotes.FieldByName("NOMBRE")), "");
    EXPECT_EQ(ValorPorDefecto(lotes.FieldByName("CODIGO")).substr(0, 4), "P:X=");
    lotes.Append();
    EXPECT_EQ(lotes.FieldByName("ERROR_EMAIL_REMITENTE").AsString(), "desde proc");
    // Still null after Append: a "P:" default waits until the other fields have their values.
    EXPECT_TRUE(lotes.FieldByName("CODIGO").IsNull());
    lotes.Post();
    EXPECT_EQ(Value("select ERROR_EMAIL_REMITENTE from SS_LOTE where CODIGO = 'K'"), "desde proc");
    // The server reads the doubled quote back as one, which shows that the literal in the
    // statement was escaped exactly once.
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = 'K'"), "D'Ávila");
}

// InsertaValDef tries to move a default into the insert's text and tells whether the client can
// drop its own copy. An absent column is added to both lists; a column with a parameter keeps the
// default on the client and gives false; a column with a literal, a default starting with "A:", or
// a text that is no insert gives true and leaves the statement alone.
TEST_F(DicDataSet, InsertaValDefForms) {
    struct Case {
        const char* insert;
        const char* field;
        const char* value;
        // The expected return value: true when the client no longer keeps the default.
        bool dropped;
        // A null here means that the statement must come out unchanged, to the letter. A changed
        // one is rebuilt with upper-case keywords, as the expected texts show.
        const char* after;
    } cases[] = {
        {"insert into T (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)", "PRECIO", "x", true,
         "INSERT INTO T(CODIGO, NOMBRE, PRECIO) VALUES (:CODIGO, :NOMBRE, 'x')"},
        {"insert into T (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)", "CODIGO", "x", false, nullptr},
        {"insert into T (CODIGO) values ('1')", "CODIGO", "x", true, nullptr},
        {"insert into T (CODIGO) values (:CODIGO)", "PRECIO", "A:P", true, nullptr},
        {"update T set A = 1", "PRECIO", "x", true, nullptr},
        {"", "PRECIO", "x", true, nullptr},
        {"insert into T (CODIGO) values (:CODIGO)", "PRECIO", "D'Ávila", true,
         "INSERT INTO T(CODIGO, PRECIO) VALUES (:CODIGO, 'D''Ávila')"},
    };
    for (const Case& c : cases) {
        // The dataset is neither bound nor opened, so these cases depend on the statement's text
        // alone.
        TZorIBDataSet dataSet;
        dataSet.InsertSQL = c.insert;
        EXPECT_EQ(InsertaValDef(dataSet, c.field, c.value), c.dropped) << c.insert;
        EXPECT_EQ(dataSet.InsertSQL, c.after ? c.after : c.insert);
    }
}

// A column whose name needs quotes is found among the insert's quoted
// columns and written in quotes when its default is added.
TEST_F(DicDataSet, InsertaValDefWithNamesThatNeedQuotes) {
    // Mixed-case names exist on the server only when quoted: an unquoted Ciudad would be read as
    // CIUDAD, and the insert would fail on an unknown column.
    Execute("create table \"Gente\" (\"Codigo\" varchar(10) not null primary key, "
            "\"Nombre\" varchar(20), \"Ciudad\" varchar(20))");
    TZorIBDataSet gente;
    Bind(gente, "select * from \"Gente\"");
    gente.Open();
    // Assigned after Open, so the two calls below start from exactly this text, whatever the open
    // does to the statement.
    gente.InsertSQL = "insert into \"Gente\" (\"Codigo\", \"Nombre\") values (:\"Codigo\", :\"Nombre\")";
    EXPECT_FALSE(InsertaValDef(gente, "Nombre", "x"));  // a parameter: the default stays on the client
    EXPECT_TRUE(InsertaValDef(gente, "Ciudad", "Ávila"));
    EXPECT_EQ(gente.InsertSQL,
              "INSERT INTO \"Gente\"(\"Codigo\", \"Nombre\", \"Ciudad\") VALUES (:\"Codigo\", :\"Nombre\", "
              "'Ávila')");
    gente.Append();
    gente.FieldByName("Codigo").SetAsString("1");
    gente.FieldByName("Nombre").SetAsString("Ana");
    // Ciudad is never set on the client, so the "Ávila" read back can only have come from the
    // literal in the statement.
    gente.Post();
    EXPECT_EQ(Value("select \"Nombre\" || '/' || \"Ciudad\" from \"Gente\""), "Ana/Ávila");
}

TEST_F(DicDataSet, DatabaseWithoutDictionaryStillGetsKeyFields) {
    // The order of these declarations matters: locals are destroyed in reverse, so the dataset
    // goes first, then its transaction, then the connection, and the test database last.
    FbTestDatabase empty;
    FbDatabase database;
    database.SetDatabaseName(empty.ConnectionString());
    database.SetLoginPrompt(false);
    database.AddParam("user_name=" + FbTestDatabase::User());
    database.Open();
    // The key is declared as (B, A) while the columns come as A, B. The expected "B", "A"
    // therefore shows that key fields follow the order of the primary key and not that of the
    // table.
    RowsOn(database,
           "create table K (A integer not null, B varchar(5) not null, C integer, primary key (B, "
           "A))");
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    TZorIBDataSet k;
    k.SetDatabase(&database);
    k.SetTransaction(&transaction);
    k.SetSelectSQL("select * from K");
    k.Open();
    EXPECT_EQ(k.KeyFieldNames.Text(), "B\nA\n");
}


// Each round makes a table with just one sequence, named in one of the four forms: GEN_T0_ID,
// T1_ID, GEN_T2 and T3. The dataset is told only the column and that a generator is wanted, and
// must find the name itself.
TEST_F(DicDataSet, GeneratorFoundByEachNamingForm) {
    const char* forms[] = {"GEN_T%_ID", "T%_ID", "GEN_T%", "T%"};
    for (int i = 0; i < 4; ++i) {
        const std::string table = "T" + std::to_string(i);
        std::string generator = forms[i];
        generator.replace(generator.find('%'), 1, std::to_string(i));
        Execute("create table " + table + " (ID integer not null primary key, N varchar(10))");
        Execute("create sequence " + generator);
        // Each sequence starts at its own value so that the number proves which one was run: round
        // 0 restarts with 100 and gives 101, round 3 restarts with 400 and gives 401.
        Execute("alter sequence " + generator + " restart with " + std::to_string(100 * (i + 1)));
        TZorIBDataSet dataSet;
        Bind(dataSet, "select * from " + table);
        dataSet.SetTableName("VW_" + table);  // the view prefix is dropped
        dataSet.InsertSQL = "insert into " + table + " (ID) values (:ID)";
        dataSet.CampoInc = "ID";
        dataSet.IncGenerador = true;
        dataSet.Open();
        dataSet.Append();
        EXPECT_EQ(dataSet.GeneratorName(), generator);
        EXPECT_EQ(dataSet.CampoIncValor(), std::to_string(100 * (i + 1) + 1));
        dataSet.Cancel();
        dataSet.Close();
        transaction_.Commit();  // the next table is seen by a new snapshot
    }
    TZorIBDataSet none;
    Bind(none, "select * from SS_LOTE");
    none.InsertSQL = "insert into SS_LOTE (CODIGO) values (:CODIGO)";
    none.CampoInc = "CODIGO";
    none.IncGenerador = true;
    none.Open();
    try {
        // With IncGenerador set, a missing generator is an error and not a reason to make up a
        // number. Append must throw, and the state checked afterwards shows that the dataset does
        // not stay in insert.
        none.Append();
        FAIL() << "no generator";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "No se ha encontrado ningún generador para la tabla SS_LOTE.");
    }
    EXPECT_EQ(none.State(), DataSetState::Browse);
}

// GeneratorName() gives the bare name, but running it needs the quotes: without them the server
// would look for GEN_LINEAS_ID, which does not exist.
TEST_F(DicDataSet, GeneratorWithAQuotedNameIsRun) {
    Execute("create table \"Lineas\" (ID integer not null primary key)");
    Execute("create sequence \"GEN_Lineas_ID\"");
    TZorIBDataSet dataSet;
    Bind(dataSet, "select * from \"Lineas\"");
    dataSet.SetTableName("Lineas");
    dataSet.InsertSQL = "insert into \"Lineas\" (ID) values (:ID)";
    dataSet.CampoInc = "ID";
    dataSet.IncGenerador = true;
    dataSet.Open();
    dataSet.Append();
    EXPECT_EQ(dataSet.GeneratorName(), "GEN_Lineas_ID");
    EXPECT_EQ(dataSet.CampoIncValor(), "1");
}

TEST_F(DicDataSet, GeneratorValueBeyondThirtyTwoBitsReachesTheNewRecordWhole) {
    Execute("create table BIG (ID bigint not null primary key, N varchar(10))");
    Execute("create sequence GEN_BIG_ID");
    // The next value is 3000000000, above the signed 32-bit limit of 2147483647. Any step through
    // a 32-bit int would turn it into -1294967296, so both the reported value and the field are
    // checked.
    Execute("alter sequence GEN_BIG_ID restart with 2999999999");
    TZorIBDataSet big;
    Bind(big, "select * from BIG");
    big.InsertSQL = "insert into BIG (ID) values (:ID)";
    big.CampoInc = "ID";
    big.IncGenerador = true;
    big.Open();
    big.Append();
    EXPECT_EQ(big.CampoIncValor(), "3000000000");
    EXPECT_EQ(big.FieldByName("ID").AsString(), "3000000000");
    big.Cancel();
}

// The result of the search for a procedure is remembered along with the dictionary, even when
// nothing was found. The three opens show it in turn: no procedure yet, a procedure that is there
// but not looked for, and a procedure found after a forced reload.
TEST_F(DicDataSet, ProcedureFoundByNameOncePerDictionaryRead) {
    Execute("create table P9 (ID integer not null primary key)");
    TZorIBDataSet dataSet;
    Bind(dataSet, "select * from P9");
    dataSet.InsertSQL = "insert into P9 (ID) values (:ID)";
    dataSet.CampoInc = "ID";
    dataSet.Open();
    dataSet.Append();  // no procedure: the number is made in memory
    EXPECT_EQ(dataSet.CampoIncValor(), "10000");
    EXPECT_EQ(dataSet.GeneratorName(), "");
    dataSet.Cancel();
    dataSet.Close();
    // Ends the transaction used so far, so that the next open starts one that can see the new
    // procedure. The 10000 that still comes then is due to the remembered search and not to an old
    // snapshot.
    transaction_.Commit();
    Execute("create procedure GEN_P9 (K integer) returns (N integer) as begin N = 77; end");
    dataSet.Open();
    dataSet.Append();  // the name searched stays until the dictionary is read again
    EXPECT_EQ(dataSet.CampoIncValor(), "10000");
    dataSet.Cancel();
    dataSet.Close();
    // Set while the dataset is closed; the next Open then reads the dictionary again and repeats
    // the search, which now finds GEN_P9 and its 77.
    dataSet.RecargaDic = true;
    dataSet.Open();
    dataSet.Append();
    EXPECT_EQ(dataSet.GeneratorName(), "GEN_P9");
    EXPECT_EQ(dataSet.CampoIncValor(), "77");
    dataSet.Cancel();
}

TEST_F(DicDataSet, ClaveAutoFailureLeavesNoGhostRow) {
    TZorIBDataSet lotes;
    Bind(lotes, "select * from SS_LOTE");
    lotes.InsertSQL = "insert into SS_LOTE (CODIGO) values (:CODIGO)";
    lotes.Open();
    // With ClaveAuto, Append stores the new record at once instead of waiting for Post. No value
    // is given for CODIGO here, so the failure comes out of Append itself.
    lotes.ClaveAuto = true;
    // Going to the end first brings in all the rows, so a change in RecordCount afterwards could
    // only be a leftover of the failed insert.
    lotes.Last();
    const int before = lotes.RecordCount();
    EXPECT_THROW(lotes.Append(), Exception);  // CODIGO is NOT NULL
    EXPECT_EQ(lotes.State(), DataSetState::Browse);
    EXPECT_EQ(lotes.RecordCount(), before);
}

TEST_F(DicDataSet, PostCommitsRetainingAndASecondAttachmentSeesTheRow) {
    TZorIBDataSet lotes;
    Bind(lotes, "select * from SS_LOTE");
    lotes.InsertSQL = "insert into SS_LOTE (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)";
    lotes.Open();
    // A separate attachment sees only committed work. The same query through transaction_ would
    // find the row even if Post had committed nothing.
    FbDatabase other;
    Connect(other);
    lotes.Append();
    lotes.FieldByName("CODIGO").SetAsString("NUEVO");
    lotes.Post();
    // The transaction is still active and the dataset still open, so the commit kept the context;
    // a plain commit would have ended the transaction.
    EXPECT_TRUE(transaction_.Active());
    EXPECT_TRUE(lotes.Active());
    EXPECT_EQ(RowsOn(other, "select CODIGO from SS_LOTE where CODIGO = 'NUEVO'").size(), 1u);
}

TEST_F(DicDataSet, OpenAndCloseNeverCommit) {
    TZorIBDataSet lotes;
    Bind(lotes, "select * from SS_LOTE where CODIGO = 'SIN'");
    // The transaction is started by the test and not by the dataset, so ending it is the caller's
    // business. Open and Close must work inside it and leave it as they found it.
    transaction_.StartTransaction();
    {
        FbStatement insert(&database_, &transaction_);
        insert.SetSQL("insert into SS_LOTE (CODIGO) values ('SIN')");
        insert.ExecQuery();
    }
    lotes.Open();
    // The row is visible before any commit because the insert and the dataset share one
    // transaction.
    EXPECT_EQ(lotes.FieldByName("CODIGO").AsString(), "SIN");
    lotes.Close();
    FbDatabase other;
    Connect(other);
    EXPECT_TRUE(RowsOn(other, "select CODIGO from SS_LOTE where CODIGO = 'SIN'").empty());
    // Nor rolled back: the caller's work is still pending, and a new open sees it.
    ASSERT_TRUE(transaction_.Active());
    lotes.Open();
    EXPECT_EQ(lotes.FieldByName("CODIGO").AsString(), "SIN");
    lotes.Close();
    EXPECT_TRUE(RowsOn(other, "select CODIGO from SS_LOTE where CODIGO = 'SIN'").empty());
    // Throws the pending row away at the end, which is possible only because nothing above
    // committed it.
    transaction_.Rollback();
}

TEST_F(DicDataSet, RelationsReadWithAnActiveTransactionLeaveItAlone) {
    FbTransaction shared;
    shared.SetDefaultDatabase(&database_);
    // Dataset and database share this transaction, so the read of the relations at open meets one
    // that is already active. Committing it when done, as is right for a transaction the read
    // started itself, would close the dataset's own rows.
    database_.SetDefaultTransaction(&shared);
    TZorIBDataSet lines;
    lines.SetDatabase(&database_);
    lines.SetTransaction(&shared);
    lines.SetSelectSQL("select * from SS_PLAN_LIN");
    lines.Open();  // the relations are read on the active default transaction
    EXPECT_TRUE(shared.Active());
    EXPECT_TRUE(lines.Active());
    ASSERT_GE(lines.Relations()->Count(), 1);
    std::string table, excluir, datos, campo;
    // The call returns true and fills its output arguments with the far side of the foreign key,
    // here table SS_PLAN_CAB and its column CODIGO.
    EXPECT_TRUE(BuscarRelacion(lines, "COD_PLAN", table, excluir, datos, campo));
    EXPECT_EQ(table, "SS_PLAN_CAB");
    EXPECT_EQ(campo, "CODIGO");
    EXPECT_EQ(dynamic_cast<TZorLookupProps&>(lines.FieldByName("COD_PLAN")).OjearTabla(),
              "SS_PLAN_CAB");
    lines.Close();
    // The database outlives this test body while the transaction is a local, so the pointer is
    // cleared before it would be left dangling.
    database_.SetDefaultTransaction(nullptr);
}

TEST_F(DicDataSet, ColumnNamedWithAnApostropheDoesNotStopTheOpen) {
    // An apostrophe inside a name would end an SQL literal early if the name were put into a
    // statement undoubled, and the open would stop with a syntax error.
    Execute("create table APOS (ID integer not null primary key, \"O'X\" varchar(5))");
    Execute("insert into APOS values (1, 'a')");
    TZorIBDataSet apos;
    Bind(apos, "select * from APOS");
    apos.Open();
    ASSERT_NE(apos.Dic()->FindCampo("O'X"), nullptr);
    EXPECT_EQ(apos.Dic()->FindCampo("O'X")->NombreTabla, "APOS");
    EXPECT_EQ(apos.FieldByName("O'X").AsString(), "a");
}

TEST_F(DicDataSet, ColumnsDifferingOnlyInCaseKeepTheirOwnDictionaryRows) {
    // Quoted names are case-sensitive: "Nombre" is another column than NOMBRE.
    Execute("create table CASOS (ID integer not null primary key, \"Nombre\" varchar(5), NOMBRE "
            "varchar(5))");
    Execute(
        "insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('CASOS', "
        "'Nombre', 'Mixto')");
    Execute(
        "insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('CASOS', "
        "'NOMBRE', 'Mayúsculas')");
    // Both column orders are tried, so that a match made by position or by whichever dictionary
    // row came first cannot pass by luck.
    for (const char* select : {"select ID, NOMBRE from CASOS", "select NOMBRE, ID from CASOS"}) {
        TZorIBDataSet casos;
        Bind(casos, select);
        casos.Open();
        const TCampo* entry = casos.Dic()->FindCampo("NOMBRE");
        ASSERT_NE(entry, nullptr) << select;
        EXPECT_EQ(entry->NombreCampo, "NOMBRE") << select;
        EXPECT_EQ(entry->Etiqueta, "Mayúsculas") << select;
    }
    TZorIBDataSet mixed;
    Bind(mixed, "select \"Nombre\" from CASOS");
    mixed.Open();
    const TCampo* entry = mixed.Dic()->FindCampo("Nombre");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->NombreCampo, "Nombre");
    EXPECT_EQ(entry->Etiqueta, "Mixto");
}

TEST_F(DicDataSet, StatementsOfTheReadAreBoundedByTablesNotColumns) {
    TZorIBDataSet first;
    Bind(first, "select CODIGO from SS_LOTE");
    // This open takes the once-only question out of the way; otherwise the narrow dataset would
    // count one statement more than the wide one.
    first.Open();  // the application code is asked once per program
    TZorIBDataSet narrow;
    Bind(narrow, "select CODIGO from SS_LOTE");
    narrow.Open();
    const int oneColumn = LeeDicIntStatementCount();
    TZorIBDataSet wide;
    Bind(wide, "select * from SS_TAREA");
    wide.Open();
    // One column and more than ten must cost the same number of statements. A query made for each
    // column would show up here as a higher count.
    EXPECT_EQ(LeeDicIntStatementCount(), oneColumn);
    EXPECT_GT(wide.FieldCount(), 10);
}

// With two tables in the select, both have a NOMBRE, so a filter on the bare name would be
// ambiguous. The system filter is therefore written with the alias, as in L.NOMBRE, and the
// single-table select at the end shows that it is left bare when there is no such need.
TEST_F(DicDataSet, TwoAliasedTablesGiveQualifiedGroupsAndSystemFilters) {
    Execute(
        "update Z_DIC_CAMPOS set FILTRO_DEL_SISTEMA = '>=A' where NOMBRE_TABLA = 'SS_LOTE' and "
        "NOMBRE_CAMPO = 'NOMBRE'");
    TZorIBDataSet joined;
    Bind(joined,
         "select l.CODIGO, l.NOMBRE, p.NOMBRE as PLANIF, p.NOMBRE as OTRO from SS_LOTE l "
         "join SS_PLAN_CAB p on p.CODIGO = l.COD_PLAN");
    joined.Open();
    TDicInterno& dic = *joined.Dic();
    ASSERT_NE(dic.FindCampo("PLANIF"), nullptr);
    // An entry is found by the name the select gives the column, but keeps the real table and
    // column behind it, which is what the dictionary is keyed by.
    EXPECT_EQ(dic.FindCampo("PLANIF")->NombreTabla, "SS_PLAN_CAB");
    EXPECT_EQ(dic.FindCampo("PLANIF")->NombreCampo, "NOMBRE");
    EXPECT_EQ(dic.FindCampo("OTRO"), nullptr);  // the same column twice: one entry, the first name
    EXPECT_EQ(dic.FindCampo("NOMBRE")->Etiqueta, "Nombre");
    EXPECT_NE(Upper(dic.FiltroDelSistema).find("L.NOMBRE"), std::string::npos)
        << dic.FiltroDelSistema;

    TZorIBDataSet single;
    Bind(single, "select CODIGO, NOMBRE from SS_LOTE");
    single.Open();
    EXPECT_NE(single.Dic()->FiltroDelSistema.find("NOMBRE"), std::string::npos);
    EXPECT_EQ(Upper(single.Dic()->FiltroDelSistema).find("L.NOMBRE"), std::string::npos);
}

TEST_F(DicDataSet, CompanyColumnOfNumberingTablesIsFilteredAndHidden) {
    TZorIBDataSet counters;
    Bind(counters, "select * from XJ4_NUMERACION_CONTADOR");
    counters.Open();
    const TCampo& company = *counters.Dic()->FindCampo("COD_EMPRESA");
    // The test adds no rows of its own here. The column is both filtered by the current company
    // and hidden, in the entry as well as in the field.
    EXPECT_EQ(company.FiltroPorDefecto, "=@EMPRESA");
    EXPECT_FALSE(company.Visible);
    EXPECT_FALSE(counters.FieldByName("COD_EMPRESA").Visible);
}

// For a foreign key of two columns, each field looks up its own key column, and the ones before it
// in the key narrow the lookup. B looks up Y, with X fixed by the value of field A; A comes first,
// so it has nothing to exclude.
TEST_F(DicDataSet, CompositeForeignKeyAndFieldOrder) {
    Execute("create table H (X integer not null, Y integer not null, primary key (X, Y))");
    Execute(
        "create table D (ID integer not null primary key, A integer, B integer, C integer, "
        "foreign key (A, B) references H (X, Y))");
    // Positions 3, none, 0, 1 for ID, A, B, C.
    Execute(
        "insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, POSICION) values ('D', 'ID', 3)");
    Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, POSICION) values ('D', 'B', 0)");
    Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, POSICION) values ('D', 'C', 1)");
    TZorIBDataSet d;
    Bind(d, "select ID, A, B, C from D");
    d.Open();
    auto& b = dynamic_cast<TZorLookupProps&>(d.FieldByName("B"));
    EXPECT_EQ(b.OjearTabla(), "H");
    EXPECT_EQ(b.OjearCampo, "Y");
    EXPECT_EQ(b.OjearExcluir, "X");
    EXPECT_EQ(b.OjearDatos, "A");
    auto& a = dynamic_cast<TZorLookupProps&>(d.FieldByName("A"));
    EXPECT_EQ(a.OjearTabla(), "H");
    EXPECT_EQ(a.OjearCampo, "X");
    EXPECT_EQ(a.OjearExcluir, "");
    std::string order;
    for (Field* field : d.FieldList()) order += field->FieldName() + " ";
    // Fields with a position get exactly that place and the rest fill the gaps: B takes 0, C takes
    // 1, ID takes 3, and A, which has none, falls into place 2.
    EXPECT_EQ(order, "B C A ID ");
}

// Two columns looking up the same table with a two-column key: each takes
// the key column after its one data field, as a single column would.
TEST_F(DicDataSet, TwoColumnsLookingUpTheSameTableTakeTheSameKey) {
    Execute("create table H2 (X integer not null, Y integer not null, primary key (X, Y))");
    Execute("create table D2 (ID integer not null primary key, P integer, Q integer)");
    for (const char* column : {"P", "Q"})
        Execute(std::string("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, OJEAR_TABLA) "
                            "values ('D2', '") +
                column + "', 'H2:ID')");
    TZorIBDataSet d;
    Bind(d, "select ID, P, Q from D2");
    d.Open();
    // The text 'H2:ID' names the table and then the data field. ID is paired with the first key
    // column, X, which leaves Y as the column to look up. P must not use up part of the key and
    // leave Q with something else.
    for (const char* column : {"P", "Q"}) {
        SCOPED_TRACE(column);
        const TCampo& entry = *d.Dic()->FindCampo(column);
        EXPECT_EQ(entry.OjearTabla, "H2");
        EXPECT_EQ(entry.OjearCampo, "Y");
        EXPECT_EQ(entry.OjearExcluir, "X");
        EXPECT_EQ(entry.OjearDatos, "ID");
    }
}

// A lookup table's key comes with the foreign keys that refer to it: two of
// them to the same key give it once, and a foreign key to a unique key
// says nothing of the primary key the lookup needs.
TEST_F(DicDataSet, LookupKeysThroughForeignKeys) {
    // If the columns of H3's key were gathered once per foreign key they would read X, Y, X, Y,
    // and the pairing with the data field would go wrong.
    Execute("create table H3 (X integer not null, Y integer not null, primary key (X, Y))");
    Execute(
        "create table H4 (ID integer not null primary key, CODE integer not null unique)");
    Execute(
        "create table D3 (ID integer not null primary key, A1 integer, B1 integer, A2 integer, "
        "B2 integer, C integer, foreign key (A1, B1) references H3 (X, Y), "
        "foreign key (A2, B2) references H3 (X, Y), foreign key (C) references H4 (CODE))");
    // The row asks for ID as the data field, although the foreign key alone would suggest A2. What
    // the dictionary states wins over what the relations say.
    Execute(
        "insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, OJEAR_TABLA) values "
        "('D3', 'B2', 'H3:ID')");
    Execute(
        "insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, OJEAR_TABLA) values "
        "('D3', 'C', 'H4')");
    TZorIBDataSet d;
    Bind(d, "select ID, A1, B1, A2, B2, C from D3");
    d.Open();
    const TCampo& pair = *d.Dic()->FindCampo("B2");
    EXPECT_EQ(pair.OjearTabla, "H3");
    EXPECT_EQ(pair.OjearCampo, "Y");
    EXPECT_EQ(pair.OjearExcluir, "X");
    EXPECT_EQ(pair.OjearDatos, "ID");
    // The foreign key of C points to CODE, a unique column, but the lookup must still take ID, the
    // primary key of H4.
    EXPECT_EQ(d.Dic()->FindCampo("C")->OjearCampo, "ID");
}

TEST_F(DicDataSet, DynamicTableTakesItsTitlesFromTheHeaderLines) {
    Execute("insert into TABLA_DINAMICA_CAB values (0, 'Primero', 'Segundo')");
    Execute("insert into TABLA_DINAMICA_CAB values (1, 'Uno', 'Dos')");
    Execute("insert into TABLA_DINAMICA_CAB values (3, 'Tres', NULL)");
    // A line number far beyond the table's columns has to be passed over without disturbing the
    // other titles.
    Execute("insert into TABLA_DINAMICA_CAB values (2000, 'Fuera', 'Fuera')");
    TZorIBDataSet dynamic;
    Bind(dynamic, "select * from TABLA_DINAMICA");
    dynamic.Open();
    TDicInterno& dic = *dynamic.Dic();
    // The titles are rows of data that can change between two opens, so this dictionary is marked
    // to be read every time.
    EXPECT_TRUE(dic.LeerSiempre);
    EXPECT_EQ(dic.FindCampo("TITULO_1")->Etiqueta, "Primero");
    EXPECT_EQ(dic.FindCampo("TITULO_2")->Etiqueta, "Segundo");
    EXPECT_FALSE(dic.FindCampo("TITULO_2")->Visible);  // no line has a second title
    EXPECT_EQ(dic.FindCampo("V1")->Etiqueta, "Uno Dos");
    EXPECT_FALSE(dic.FindCampo("V2")->Visible);  // line 2 has no title
    EXPECT_EQ(dic.FindCampo("V3")->Etiqueta, "Tres");
    EXPECT_FALSE(dic.FindCampo("V4")->Visible);  // beyond the titles
}

TEST_F(DicDataSet, ExecuteProcedureTextReadsTheProcedureInTableMode) {
    FbQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&transaction_);
    // Only the text is set and the query is never run by the test, so the entries come from the
    // procedure named in the text and not from a result set.
    query.SetSQL("EXECUTE PROCEDURE SS_DEMO_VENTAS '2024-01-01', '2024-01-31'");
    TDicInterno dic;
    StringList keys;
    // An entry put in beforehand shows that the list is left untouched, neither cleared nor added
    // to.
    keys.Add("stays");
    LeeDicInt(&query, &dic, false, &keys);
    ASSERT_NE(dic.FindCampo("DESDE"), nullptr);
    EXPECT_EQ(dic.FindCampo("DESDE")->Etiqueta, "Fecha desde");
    EXPECT_EQ(dic.FindCampo("DESDE")->NombreTabla, "SS_DEMO_VENTAS");
    EXPECT_NE(dic.FindCampo("IMPORTE"), nullptr);
    EXPECT_EQ(keys.Text(), "stays\n");    // a procedure has no key columns
    EXPECT_FALSE(transaction_.Active());  // what the read started it committed
}

TEST_F(DicDataSet, DomainFlagsReachTheFields) {
    TZorIBDataSet lotes;
    Bind(lotes, "select * from SS_LOTE");
    lotes.InsertSQL = "insert into SS_LOTE (CODIGO, CONFIRMADO) values (:CODIGO, :CONFIRMADO)";
    lotes.Open();
    lotes.Append();
    lotes.FieldByName("CODIGO").SetAsString("ab");      // a code domain
    lotes.FieldByName("CONFIRMADO").SetAsString("si");  // a yes/no domain
    // The field changes the text as it is set: a code is put in upper case, "ab" to "AB", and a
    // yes/no value is cut to its letter, "si" to "S". Nothing needs to be posted for that.
    EXPECT_EQ(lotes.FieldByName("CODIGO").AsString(), "AB");
    EXPECT_EQ(lotes.FieldByName("CONFIRMADO").AsString(), "S");
    lotes.Cancel();
}

// Every field class the dataset makes takes the delayed post its interface
// offers: a key column before the last always, any other column when the
// dataset delays its posts.
TEST_F(DicDataSet, DelayedPostReachesEveryFieldClassThatHasIt) {
    Execute(
        "create table CLASES_CAMPO (K1 integer not null, K2 smallint not null, T varchar(10), M "
        "blob sub_type text, F double precision, D date, S timestamp, primary key (K1, K2))");
    for (const bool delayed : {false, true}) {
        TZorIBDataSet dataSet;
        Bind(dataSet, "select * from CLASES_CAMPO");
        dataSet.DelayPost = delayed;
        dataSet.Open();
        std::string seen;
        for (Field* field : dataSet.FieldList()) {
            // A pointer cast gives null for a class without the interface, which is written as "-"
            // to tell it apart from a field that has the delay switched off.
            auto* delay = dynamic_cast<TZorFieldDelayPost*>(field);
            seen += field->FieldName() + (delay == nullptr ? "-" : delay->DelayPost ? "1" : "0") + " ";
        }
        // Each item is the field name followed by its mark, so "K11" is K1 with the delay on and
        // "K20" is K2 with it off. K1 is on in both rounds because another key column follows it;
        // K2, the last one, depends on DelayPost like the ordinary columns.
        EXPECT_EQ(seen, delayed ? "K11 K21 T1 M1 F- D1 S1 " : "K11 K20 T0 M0 F- D0 S0 ");
        dataSet.Close();
    }
}

// What the dictionary read fills, one line per entry, for comparing reads.
std::vector<std::string> Entries(const TDicInterno& dic) {
    // The lines follow the entries' own order, so comparing two lists also catches entries that
    // changed places, and a failure shows the differing line as readable text.
    std::vector<std::string> lines;
    for (int i = 0; i < dic.Count(); ++i) {
        const TCampo& entry = dic.GetCampo(i);
        lines.push_back(entry.Campo() + "|" + entry.NombreTabla + "|" + entry.Etiqueta + "|" +
                        entry.Advertencia + "|" + std::to_string(entry.RDBFieldType) + "," +
                        std::to_string(entry.RDBFieldLength) + "," +
                        std::to_string(entry.RDBFieldPrecision) + "," +
                        std::to_string(entry.RDBFieldScale) + "|" +
                        (entry.ProtegerEscritura ? "protected" : "") + "|" +
                        (entry.Codigo ? "code" : "") + "|" + entry.FiltroDelSistema);
    }
    return lines;
}

// The catalogue rows the dataset reads when it describes its select serve
// the client layer's column facts, the SELECT analysis and the dictionary;
// a later read of the dictionary's own finds the same.
TEST_F(DicDataSet, CatalogueReadAtDescribeGivesWhatAReadOfItsOwnGives) {
    // The names are chosen so that alphabetical order, order of creation and column order all
    // differ once CALC is moved to position 1. The expected order is CALC, Z_ULTIMA, A_PRIMERA,
    // M_MEDIA, COD_X.
    Execute(
        "create table ORDEN_COLS (Z_ULTIMA integer not null primary key, A_PRIMERA varchar(10) "
        "default 'x' not null, M_MEDIA numeric(9,2), COD_X COD_CODIGO, CALC computed by "
        "(Z_ULTIMA * 2))");
    Execute("alter table ORDEN_COLS alter column CALC position 1");
    Execute("comment on column ORDEN_COLS.M_MEDIA is 'aviso'");
    // SQL compares names without their trailing blanks, and so does the read.
    Execute(
        "insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA, FILTRO_DEL_SISTEMA) "
        "values ('ORDEN_COLS', 'A_PRIMERA ', 'Primera', '<>''y''')");
    Execute(
        "insert into Z_CAMPOS_PROTEGIDOS (NOMBRE_TABLA, NOMBRE_CAMPO, USUARIO, ESCRITURA, LECTURA) "
        "values ('ORDEN_COLS', 'M_MEDIA', 'PUBLIC', 'N', 'S')");
    Execute("insert into ORDEN_COLS (Z_ULTIMA, A_PRIMERA) values (1, 'a')");
    TZorIBDataSet rows;
    Bind(rows, "select * from ORDEN_COLS");
    rows.Open();
    TDicInterno& dic = *rows.Dic();
    // The analysis expands "*" in the columns' order, not as stored.
    ASSERT_EQ(dic.SelectedFieldCount(), 5);
    EXPECT_EQ(dic.GetSelectedField(0).ColumnName, "CALC");
    EXPECT_EQ(dic.GetSelectedField(1).ColumnName, "Z_ULTIMA");
    EXPECT_EQ(dic.GetSelectedField(4).ColumnName, "COD_X");
    EXPECT_EQ(dic.FindCampo("A_PRIMERA")->Etiqueta, "Primera");
    EXPECT_NE(dic.FindCampo("A_PRIMERA")->FiltroDelSistema, "");
    EXPECT_EQ(dic.FindCampo("M_MEDIA")->Advertencia, "aviso");
    // Firebird's catalogue keeps the scale of numeric(9,2) as -2; the entry holds it as a positive
    // count of decimals.
    EXPECT_EQ(dic.FindCampo("M_MEDIA")->RDBFieldScale, 2);
    EXPECT_TRUE(dic.FindCampo("M_MEDIA")->ProtegerEscritura);
    EXPECT_TRUE(dic.FindCampo("COD_X")->Codigo);
    // The client layer's facts (the dictionary then decides the fields').
    const FieldDefs& defs = rows.GetFieldDefs();
    EXPECT_TRUE(defs[defs.IndexOf("A_PRIMERA")].Required);  // NOT NULL with a default
    EXPECT_FALSE(defs[defs.IndexOf("M_MEDIA")].Required);
    // Taken before the reload, while the entries still come from the first read.
    const std::vector<std::string> atDescribe = Entries(dic);
    rows.Close();
    rows.RecargaDic = true;
    rows.Open();  // described already: the dictionary reads the catalogue itself
    // Dic() is asked again instead of using the earlier reference, since the reload may have
    // replaced the object behind it.
    EXPECT_EQ(Entries(*rows.Dic()), atDescribe);
}

TEST(DicDisplayFormat, ScaleAndMinimumDigits) {
    // The first argument is the scale and the second the minimum of decimals: four decimals with
    // two always shown give two zeros and then two optional places. A minimum above the scale
    // wins, so 4 and 5 give five zeros.
    EXPECT_EQ(DicDisplayFormat(4, 2), "#0.00##");
    EXPECT_EQ(DicDisplayFormat(4, 0), "#0.####");
    EXPECT_EQ(DicDisplayFormat(4, 5), "#0.00000");
    // A minimum of two thousand million (a global variable) is 18 decimals.
    EXPECT_EQ(DicDisplayFormat(4, 2000000000), "#0." + std::string(18, '0'));
}

}  // namespace
}  // namespace zor::test
