// Packages whose kept parts (media, charts, embedded objects) inflate past
// the bound of one entry, or together past the bound of a package, or whose
// lists of parts parse into millions of nodes: the store refuses them with
// the reader's damaged package error instead of holding the bytes, in
// memory or in a temporary file. A part at the bound is still kept whole.

#include "platform/core/exception.h"
#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/zippackage.h"
#include "spreadsheetstore/ptstore.h"
#include "spreadsheetstore/ptstorehooks.h"
#include "tests/spreadsheetstore/chartpackage.h"
#include "tests/spreadsheetstore/odspackage.h"
#include "tests/support/childrun.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zor::test {
namespace {

using namespace zor::sheet;

// Takes the list by value, so the caller's package is untouched. The part keeps its place and its
// name and gets size zero bytes, which compress to very little on disk. A name that is not in the
// list changes nothing, so the names in the cases must match the packages exactly.
PackageParts WithPart(PackageParts parts, const std::string& name, size_t size) {
    for (auto& [partName, content] : parts)
        if (partName == name) content.assign(size, '\0');
    return parts;
}

// Each format needs its own hooks: they are what lets the reader hand the parts it does not model
// to the store. The caller sets book.Options before this call.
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
    // One picture and one other kind of kept part for each format. The names are those of
    // ChartPackage() and OdsPackage(), and they come back in the expected message.
    const Case cases[] = {
        {"xlsx picture", false, "xl/media/image1.png"},
        {"xlsx chart", false, "xl/charts/chart1.xml"},
        {"ods picture", true, "Pictures/pic1.png"},
        {"ods embedded object", true, "ObjectReplacements/Object 1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir / (c.ods ? "h.ods" : "h.xlsx");
        // One byte past the bound is the smallest size that must be refused;
        // APartAtTheBoundIsKeptWhole covers the size just below it.
        WritePackage(path, WithPart(c.ods ? OdsPackage() : ChartPackage(), c.part, ZipReader::kMaxExtractBytes + 1));
        // The same package is read with both kinds of stream, since the bound has to hold whether
        // the store keeps its bytes in memory or in a file. The workbook is new in each pass, so
        // nothing is left from the one before.
        for (const uint32_t streams : {0u, uint32_t(boFileStream)}) {
            SCOPED_TRACE(std::string(c.what) + (streams ? ", file streams" : ", memory streams"));
            TsWorkbook book;
            book.Options = boPassThrough | streams;
            try {
                Read(c.ods, book, path);
                // Reached when the read throws nothing, which would otherwise let the case pass
                // without a check.
                ADD_FAILURE() << "read";
            } catch (const Exception& error) {
                // The message names the file without its folder, so the temporary directory does
                // not show in it.
                EXPECT_EQ(error.Message(), std::string("El paquete '") + (c.ods ? "h.ods" : "h.xlsx") +
                                               "' está dañado: la parte '" + std::string(c.part) +
                                               "' ocupa más de 32 MB descomprimida.");
            }
        }
    }
}

std::string Repeated(const std::string& text, size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) result += text;
    return result;
}

// Five pictures of 30 MB of zeros each: a few hundred kilobytes of package.
PackageParts WithPictures(PackageParts parts, const std::string& folder) {
    // Each picture stays under the 32 MB bound of one entry, but five of them make 150 MB, past
    // the 128 MB of the package. Only the sum can cause the refusal.
    for (int i = 0; i < 5; ++i) parts.emplace_back(folder + "big" + std::to_string(i) + ".png", std::string(30u << 20, '\0'));
    return parts;
}

PackageParts WithText(PackageParts parts, const std::string& name, const std::string& text) {
    for (auto& [partName, content] : parts)
        if (partName == name) content = text;
    return parts;
}

// The parts come from functions so that these large strings are built inside the callback given to
// RunInChild and not while the table of cases is set up.
TEST(HostileStore, WhatTheStoreBuildsHasABudget) {
    struct Case {
        const char* what;
        bool ods;
        std::function<PackageParts()> parts;
        std::string message;
    };
    // Three million elements of four characters are 12 million bytes of text, well under the 32 MB
    // of one entry, so the size check lets them through. The 96 MB limit on the parsed tree leaves
    // about 33 bytes for each element, and that is the limit that must stop them.
    const Case cases[] = {
        {"xlsx pictures that pass the package's bound together", false,
         [] { return WithPictures(ChartPackage(), "xl/media/"); },
         "El paquete 'h.xlsx' está dañado: sus partes ocupan más de 128 MB descomprimidas."},
        {"ods pictures that pass the package's bound together", true,
         [] { return WithPictures(OdsPackage(), "Pictures/"); },
         "El paquete 'h.ods' está dañado: sus partes ocupan más de 128 MB descomprimidas."},
        {"content types of three million empty elements", false,
         [] { return WithText(ChartPackage(), "[Content_Types].xml", "<Types>" + Repeated("<a/>", 3'000'000) + "</Types>"); },
         "La parte '[Content_Types].xml' del paquete tiene demasiados elementos: pasan de 96 MB en memoria."},
        {"a manifest of three million empty elements", true,
         [] {
             return WithText(OdsPackage(), "META-INF/manifest.xml",
                             "<manifest:manifest>" + Repeated("<a/>", 3'000'000) + "</manifest:manifest>");
         },
         "La parte 'META-INF/manifest.xml' del paquete tiene demasiados elementos: pasan de 96 MB en memoria."},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / (c.ods ? "h.ods" : "h.xlsx");
        const ChildOutcome outcome = RunInChild(
            [&] {
                WritePackage(path, c.parts());
                TsWorkbook book;
                book.Options = boPassThrough;
                Read(c.ods, book, path);
                // A read that gets through returns this word, which equals none of the expected
                // messages, so the comparison below fails.
                return std::string("read");
            },
            768);
        EXPECT_EQ(outcome.Failure, "");
        EXPECT_EQ(outcome.Result, c.message);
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
    // Compares the full length, so a part cut short at the bound would be noticed as well as one
    // refused.
    EXPECT_EQ(picture->ReadAll().size(), ZipReader::kMaxExtractBytes);
}

}  // namespace
}  // namespace zor::test
