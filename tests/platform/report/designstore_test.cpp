// A design stored in a document (SS_DOC.DISENO_LAZ) through the real
// database comes back byte for byte: the column is a binary blob and the
// design's UTF-8 never passes the connection's WIN1252 conversion.

#include <gtest/gtest.h>

#include "platform/data/fields.h"
#include "platform/firebird/fbquery.h"
#include "platform/report/reportdesign.h"
#include "tests/database/schemafixture.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

constexpr const char* kDocument = "COD_LOTE = '3' and NRO_LIN_TAREA = 10000 and NRO_LINEA = 10000";

class DesignStore : public SchemaFixture {
protected:
    DesignStore() : SchemaFixture(FbAccess::Embedded) {}

    std::vector<uint8_t> StoredDesign() {
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database_);
        transaction.StartTransaction();
        FbStatement statement(&database_, &transaction);
        statement.SetSQL(std::string("select DISENO_LAZ from SS_DOC where ") + kDocument);
        statement.ExecQuery();
        std::vector<uint8_t> bytes = statement.Fields(0).AsBytes();
        statement.Close();
        transaction.Commit();
        return bytes;
    }
};

TEST_F(DesignStore, ADesignStoredInADocumentComesBackByteForByte) {
    report::ReportDesign design =
        report::ReportDesign::FromText(ReadFile(ReferenceDesigns() / "params_title" / "design.xml"));
    // Text the connection's code page could not even hold, beside text it
    // could: a conversion on the way would change or refuse it.
    design.FindObject("Memo1").SetMemo("Ñandú € «año» ✓ 中文 [LinParams.\"EMPRESA\"]\r\n");
    const std::string text = design.ToText();
    const std::vector<uint8_t> bytes(text.begin(), text.end());

    // The demo's batch 3 is confirmed, which keeps its documents from
    // changing; the design is the user's work before confirming.
    Execute("update SS_LOTE set CONFIRMADO = 'N' where CODIGO = '3'");
    Execute(std::string("update SS_DOC set DISENO_LAZ = ? where ") + kDocument, {Variant::FromBytes(bytes)});
    EXPECT_EQ(StoredDesign(), bytes);

    // Read as the document form reads it, through a dataset's blob field.
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database_);
    FbQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&transaction);
    query.SetSQL(std::string("select DISENO_LAZ from SS_DOC where ") + kDocument);
    query.Open();
    auto* field = dynamic_cast<BlobField*>(&query.FieldByName("DISENO_LAZ"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->AsBytes(), bytes);
    const std::vector<uint8_t> read = field->AsBytes();
    query.Close();

    const report::ReportDesign loaded = report::ReportDesign::FromText(std::string(read.begin(), read.end()));
    EXPECT_EQ(loaded.FindObject("Memo1").Memo(), "Ñandú € «año» ✓ 中文 [LinParams.\"EMPRESA\"]\r\n");
    EXPECT_EQ(loaded.ToText(), text);
}

}  // namespace
}  // namespace zor::test
