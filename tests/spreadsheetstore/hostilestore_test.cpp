// Packages whose kept parts (media, charts, embedded objects) inflate past
// the bound of one entry: the store refuses them with the reader's damaged
// package error instead of holding the bytes, in memory or in a temporary
// file. A part at the bound is still kept whole.

#include "chartpackage.h"
#include "exception.h"
#include "odspackage.h"
#include "odsreader.h"
#include "packagefiles.h"
#include "ptstore.h"
#include "ptstorehooks.h"
#include "tempdir.h"
#include "xlsxreader.h"
#include "zippackage.h"

#include <gtest/gtest.h>

#include <string>

namespace zor::test {
namespace {

using namespace zor::sheet;

PackageParts WithPart(PackageParts parts, const std::string& name, size_t size) {
    for (auto& [partName, content] : parts)
        if (partName == name) content.assign(size, '\0');
    return parts;
}

void Read(bool ods, TsWorkbook& book, const std::filesystem::path& path) {
    if (ods) TsSpreadOpenDocReader(book, &PTStoreHooksOpenDoc()).ReadFromFile(path);
    else TsSpreadOOXMLReader(book, &PTStoreHooksOOXML()).ReadFromFile(path);
}

TEST(HostileStore, KeptPartsPastTheBoundAreRefused) {
    struct Case {
        const char* what;
        bool ods;
        const char* part;
    };
    const Case cases[] = {
        {"xlsx picture", false, "xl/media/image1.png"},
        {"xlsx chart", false, "xl/charts/chart1.xml"},
        {"ods picture", true, "Pictures/pic1.png"},
        {"ods embedded object", true, "ObjectReplacements/Object 1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir / (c.ods ? "h.ods" : "h.xlsx");
        WritePackage(path, WithPart(c.ods ? OdsPackage() : ChartPackage(), c.part, ZipReader::kMaxExtractBytes + 1));
        for (const uint32_t streams : {0u, uint32_t(boFileStream)}) {
            SCOPED_TRACE(std::string(c.what) + (streams ? ", file streams" : ", memory streams"));
            TsWorkbook book;
            book.Options = boPassThrough | streams;
            try {
                Read(c.ods, book, path);
                ADD_FAILURE() << "read";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), "El paquete está dañado: la parte '" + std::string(c.part) +
                                               "' ocupa más de 32 MB descomprimida.");
            }
        }
    }
}

TEST(HostileStore, APartAtTheBoundIsKeptWhole) {
    TempDir dir;
    WritePackage(dir / "b.xlsx", WithPart(ChartPackage(), "xl/media/image1.png", ZipReader::kMaxExtractBytes));
    TsWorkbook book;
    book.Options = boPassThrough;
    Read(false, book, dir / "b.xlsx");
    const auto* store = dynamic_cast<const TPTWBStoreOOXML*>(book.PTStore());
    ASSERT_NE(store, nullptr);
    TPTStream* picture = store->FindPart("xl/media/image1.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->ReadAll().size(), ZipReader::kMaxExtractBytes);
}

}  // namespace
}  // namespace zor::test
