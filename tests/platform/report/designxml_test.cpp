// Design text: every good design loads and saves back equal, an edit
// touches only its object, and broken texts fail with their place.

#include <gtest/gtest.h>

#include <regex>

#include "platform/report/reportdesign.h"
#include "platform/report/reporterror.h"
#include "tests/platform/report/canonicalxml.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

using report::DesignObject;
using report::EDesignError;
using report::ReportDesign;

// The name labels failures and lets a test skip a design. The flag chooses how strict the
// comparison is: canonical XML for all the designs, and the exact bytes as well where it is true.
struct GoodDesign {
    std::string name;
    std::filesystem::path path;
    bool writtenByEngine;  // laid out by the engine's own writer: bytes come back too
};

// The name "compact" is also a key: the memo test below skips that design by it. Its flag is false
// because its layout is not the writer's, so saving may change its bytes but not its content.
std::vector<GoodDesign> GoodDesigns() {
    std::vector<GoodDesign> designs;
    for (const std::string& name : ReferenceDesignNames())
        designs.push_back({name, ReferenceDesigns() / name / "design.xml", true});
    designs.push_back({"all_bands", HandWrittenDesigns() / "good" / "all_bands.xml", true});
    designs.push_back({"compact", HandWrittenDesigns() / "good" / "compact.xml", false});
    return designs;
}

// Each design is loaded and saved without an edit, so a difference can come only from the reader
// or the writer.
TEST(DesignXml, EveryGoodDesignSavesBackEqual) {
    const std::vector<GoodDesign> designs = GoodDesigns();
    // The loop would pass without checking anything if the list came back empty, so a minimum
    // number of designs is required first.
    ASSERT_GE(ReferenceDesignNames().size(), 13u);
    ASSERT_EQ(designs.size(), ReferenceDesignNames().size() + 2) << "the reference designs and two of our own";
    for (const GoodDesign& good : designs) {
        SCOPED_TRACE(good.name);
        const std::string text = ReadFile(good.path);
        ASSERT_FALSE(text.empty());
        const std::string saved = ReportDesign::FromText(text).ToText();
        EXPECT_EQ(CanonicalXml(saved), CanonicalXml(text));
        if (good.writtenByEngine) {
            EXPECT_EQ(saved, text);
        }
    }
}

// The subtree of every ObjectN of every page, by "PageN/ObjectN".
std::map<std::string, std::string> ObjectSubtrees(const std::string& text) {
    std::map<std::string, std::string> subtrees;
    // Only bare opening tags match: group 1 is set for a page and group 2 for an object. Closing
    // tags start with "</" and fall outside the pattern.
    const std::regex objectPath("<(Page\\d+)>|<(Object\\d+)>");
    std::string page;
    for (std::sregex_iterator it(text.begin(), text.end(), objectPath), end; it != end; ++it) {
        // The tags come in document order, so a page applies to the objects after it until the
        // next page: <Page1> and then <Object2> give the key "Page1/Object2".
        if ((*it)[1].matched) {
            page = (*it)[1];
            continue;
        }
        const std::string key = page + "/" + std::string((*it)[2]);
        // The subtree is kept in canonical form, so that layout alone does not count as a change
        // when two maps are compared.
        subtrees[key] = CanonicalSubtree(text, "CONFIG/LazReport/Pages/" + key);
    }
    return subtrees;
}

// Compares the objects of the original text with those of the saved text, key by key, and allows
// exactly one to differ: the one whose memo was set.
TEST(DesignXml, EditingOneMemoLeavesEveryOtherObjectAsItWas) {
    for (const GoodDesign& good : GoodDesigns()) {
        if (good.name == "compact") continue;  // it has no objects
        SCOPED_TRACE(good.name);
        const std::string text = ReadFile(good.path);
        ReportDesign design = ReportDesign::FromText(text);
        DesignObject edited;
        // The loops do not stop at the first memo; the test on edited, false until something is
        // assigned, keeps the later ones from replacing it.
        for (const auto& page : design.Pages())
            for (const DesignObject& object : page.Objects())
                if (!edited && object.Kind() == report::ObjectKind::Memo) edited = object;
        ASSERT_TRUE(edited);
        const std::string editedName = edited.Name();
        // The new text carries quotes, a letter outside ASCII and a CRLF, all of which must
        // survive the saving and loading checked below.
        edited.SetMemo("Texto nuevo: [LinDatos.\"OTRO\"] ñ\r\n");

        const std::string saved = design.ToText();
        const auto before = ObjectSubtrees(text);
        const auto after = ObjectSubtrees(saved);
        // With the sizes equal, at(key) below also catches a renamed object, since it throws for a
        // key that is gone.
        ASSERT_EQ(before.size(), after.size());
        int changed = 0;
        for (const auto& [key, subtree] : before) {
            if (subtree == after.at(key)) continue;
            ++changed;
            // The subtree from before the edit is searched for the edited object's name in
            // brackets, which tells whether the one that changed is the right one.
            EXPECT_NE(subtree.find("[" + editedName + "]"), std::string::npos) << key << " changed";
        }
        // Zero would mean that the edit was lost on saving, and two that it spilled into another
        // object.
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(ReportDesign::FromText(saved).FindObject(editedName).Memo(), "Texto nuevo: [LinDatos.\"OTRO\"] ñ\r\n");
        // Outside the pages nothing moved either.
        EXPECT_EQ(CanonicalSubtree(saved, "CONFIG/LazReport/Title"), CanonicalSubtree(text, "CONFIG/LazReport/Title"));
    }
}

// Each broken file must throw EDesignError with an exact line and column, both counted from 1. The
// empty file has no place to point at and gives 0, 0.
TEST(DesignXml, BrokenDesignsFailWithTheirPlace) {
    struct Case {
        const char* file;
        int line;
        int column;
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        // The reader notices the missing end tag where the text stops.
        {"unclosed.xml", 5, 15, "El XML del diseño es erróneo en la línea 5, columna 15"},
        {"mismatched.xml", 5, 5,
         "El XML del diseño es erróneo en la línea 5, columna 5: la etiqueta de cierre no corresponde a la de "
         "apertura."},
        // The value that never closes; columns count characters ("Título"
        // is six of them in seven bytes).
        {"open_attribute.xml", 4, 20, "línea 4, columna 20"},
        {"not_a_design.xml", 2, 1, "falta el elemento CONFIG/LazReport"},
        {"json_design.json", 1, 1, "no empieza por \"<\""},
        {"binary_stream.frf", 1, 1, "no empieza por \"<\""},
        {"empty.xml", 0, 0, "El diseño está vacío."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadFile(HandWrittenDesigns() / "broken" / c.file);
        try {
            ReportDesign::FromText(text);
            ADD_FAILURE() << "loaded";
        } catch (const EDesignError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
        }
    }
}

// Megabytes of empty elements would parse into twenty times their size.
TEST(DesignXml, ADesignOfMillionsOfEmptyElementsIsRefused) {
    // The two million elements are only 8 MB of text. 96 MB shared among them is about 50 bytes
    // each, so with a much lower count the design could fit and load.
    std::string text = "<CONFIG>\n<LazReport>\n";
    for (int i = 0; i < 2'000'000; ++i) text += "<a/>";
    text += "\n</LazReport>\n</CONFIG>\n";
    try {
        ReportDesign::FromText(text);
        ADD_FAILURE() << "loaded";
    } catch (const EDesignError& error) {
        EXPECT_EQ(error.Message(), "El diseño tiene demasiados elementos: pasan de 96 MB en memoria.");
    }
}

TEST(DesignXml, ADesignNestedBeyondReasonIsRefused) {
    std::string text = "<CONFIG>\n<LazReport>\n";
    // Every element opened is closed again, so the text is well formed and its depth is the only
    // reason to refuse it.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    for (int i = 0; i < 100000; ++i) text += "</a>";
    text += "\n</LazReport>\n</CONFIG>\n";
    try {
        ReportDesign::FromText(text);
        ADD_FAILURE() << "loaded";
    } catch (const EDesignError& error) {
        EXPECT_EQ(error.Message(), "El diseño anida demasiados elementos.");
        EXPECT_EQ(error.Line(), 3);
        EXPECT_EQ(error.Column(), 3 * 255 + 1) << "the first element past the limit";
    }
}

}  // namespace
}  // namespace zor::test
