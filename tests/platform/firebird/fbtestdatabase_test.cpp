// The Firebird test fixture itself: a fresh copy per test, opened by the
// embedded engine and through the server on 127.0.0.1. Reads
// CURRENT_CONNECTION through the bare client interface, so that it checks
// the set-up independently of our own client layer.

#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fbtestdatabase.h"

namespace {

using namespace Firebird;
using zor::test::FbAccess;
using zor::test::FbTestDatabase;

// Checks that each fixture object gets its own database file and deletes it afterwards, and that
// both the embedded and the loopback access accept a real attachment. The helper goes through the
// whole cycle by hand: parameter block, attach, transaction, one-row select into a raw message
// buffer, commit, detach. It returns the connection number, or -1 when the value is null or a call
// throws, which is why the tests ask for a result above 0.
int64_t ReadCurrentConnection(const FbTestDatabase& database, const std::string& password) {
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IProvider* provider = master->getDispatcher();
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
    int64_t id = -1;
    try {
        dpb->insertString(&status, isc_dpb_user_name, FbTestDatabase::User().c_str());
        dpb->insertString(&status, isc_dpb_password, password.c_str());
        const std::string path = database.ConnectionString();
        attachment = provider->attachDatabase(&status, path.c_str(), dpb->getBufferLength(&status),
                                              dpb->getBuffer(&status));
        transaction = attachment->startTransaction(&status, 0, nullptr);
        // One nullable BIGINT column, laid out where the metadata says.
        IMetadataBuilder* builder = master->getMetadataBuilder(&status, 1);
        // The low bit of a Firebird type code means nullable, and it gives the message the null
        // indicator read below.
        builder->setType(&status, 0, SQL_INT64 + 1);
        builder->setLength(&status, 0, sizeof(int64_t));
        IMessageMetadata* meta = builder->getMetadata(&status);
        builder->release();
        std::vector<unsigned char> row(meta->getMessageLength(&status));
        attachment->execute(&status, transaction, 0, "select CURRENT_CONNECTION from RDB$DATABASE",
                            SQL_DIALECT_V6, nullptr, nullptr, meta, row.data());
        int16_t null = 0;
        // The row is plain bytes, so values are copied out at the offsets the metadata reports; on
        // null, id keeps its -1.
        std::memcpy(&null, row.data() + meta->getNullOffset(&status, 0), sizeof null);
        if (!null) std::memcpy(&id, row.data() + meta->getOffset(&status, 0), sizeof id);
        meta->release();
        transaction->commit(&status);
        // A successful commit or detach ends the interface, so the pointer is cleared to keep the
        // catch block from releasing it again.
        transaction = nullptr;
        attachment->detach(&status);
        attachment = nullptr;
    } catch (const FbException& error) {
        char text[1024];
        master->getUtilInterface()->formatStatus(text, sizeof(text), error.getStatus());
        if (transaction) transaction->release();
        if (attachment) attachment->release();
        dpb->dispose();
        status.dispose();
        ADD_FAILURE() << text;
        return -1;
    }
    dpb->dispose();
    status.dispose();
    return id;
}

TEST(FbTestDatabase, GivesEveryTestItsOwnCopyAndRemovesIt) {
    // Declared outside the block, so the path can still be checked once both fixtures are
    // destroyed.
    std::filesystem::path kept;
    {
        FbTestDatabase first;
        FbTestDatabase second;
        EXPECT_NE(first.FilePath(), second.FilePath());
        EXPECT_EQ(first.ConnectionString(), first.FilePath().string());
        EXPECT_EQ(std::filesystem::file_size(first.FilePath()),
                  std::filesystem::file_size(zor::test::FbTemplateDatabase()));
        kept = first.FilePath();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    // The directory must go too, not only the file in it.
    EXPECT_FALSE(std::filesystem::exists(kept.parent_path()));
}

TEST(FbTestDatabase, EmbeddedEngineReadsCurrentConnection) {
    FbTestDatabase database(FbAccess::Embedded);
    EXPECT_GT(ReadCurrentConnection(database, ""), 0);
}

TEST(FbTestDatabaseLoopback, ServerOnLoopbackReadsCurrentConnection) {
    FbTestDatabase database(FbAccess::Loopback);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(database.ConnectionString().rfind("localhost/3050:/", 0), 0u);
    EXPECT_GT(ReadCurrentConnection(database, FbTestDatabase::Password()), 0);
}

}  // namespace
