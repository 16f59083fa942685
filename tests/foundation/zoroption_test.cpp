/*
 * Declares a small tree of option classes, a root with two sections, and checks how it is loaded
 * from XML files, saved to them, copied and destroyed. Each class describes its properties in a
 * static OptionClass, through which values are read and written by name. A save merges into the
 * file on disk, so many tests write a file, load it, change a few values and compare the whole
 * text afterwards. Others make the save or the load fail and check what is left on disk and in the
 * object. Trace settings and the file size limit belong to the whole process, so tests that change
 * them put them back.
 */
#include "foundation/zoroption.h"

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// A section with a property of each kind used here: text, boolean, 32-bit and 16-bit integer,
// enumeration and password. The initial values matter, because a property equal to its default is
// normally left out of the file.
class General : public TZorOption {
public:
    std::string Nombre;
    bool Activo = false;
    int32_t Limite = 0;
    uint16_t Puerto = 0;
    TTraceLevel Nivel = tlIgnore;
    // The extra true in its TextProp marks it as a password: the trace shows it masked, and a file
    // holding it is readable by its owner alone.
    std::string Clave;

    // Built once, on first use. Its address serves as the identity of the class: MapPropClass and
    // several tests compare OptionClass objects by pointer, so it has to be returned by reference
    // and never copied.
    static const OptionClass& StaticClass() {
        static const OptionClass optionClass{
            "TGeneral", &TZorOption::StaticClass(), [] { return new General; },
            {TextProp("Nombre", &General::Nombre), BoolProp("Activo", &General::Activo),
             IntProp("Limite", &General::Limite), IntProp("Puerto", &General::Puerto),
             EnumProp("Nivel", &General::Nivel,
                      {"tlIgnore", "tlAll", "tlTrace", "tlInfo", "tlWarning", "tlError", "tlNone"}),
             TextProp("Clave", &General::Clave, true)}};
        return optionClass;
    }
    // StaticClass answers for a class without needing an object; this virtual answers for the
    // object at hand, even through a base reference. A class without its own override would report
    // its parent's.
    const OptionClass& Class() const override { return StaticClass(); }
};

// A second section with a single property, enough to show what happens to a section the file lacks
// or an exclusion skips.
class Otra : public TZorOption {
public:
    std::string Texto;
    static const OptionClass& StaticClass() {
        static const OptionClass optionClass{"TOtra", &TZorOption::StaticClass(),
                                             [] { return new Otra; },
                                             {TextProp("Texto", &Otra::Texto)}};
        return optionClass;
    }
    const OptionClass& Class() const override { return StaticClass(); }
};

// The root holds no values of its own, just the two sections.
class Root : public TZorOption {
public:
    static const OptionClass& StaticClass() {
        // The order of the sections here is the order of their elements in a new file. The calls
        // to the sections' StaticClass also make sure those descriptions exist before this one
        // refers to them.
        static const OptionClass optionClass{
            "TRoot", &TZorOption::StaticClass(), [] { return new Root; },
            {SectionProp("GENERAL", General::StaticClass()), SectionProp("OTRA", Otra::StaticClass())}};
        return optionClass;
    }
    const OptionClass& Class() const override { return StaticClass(); }
    // Finds the section by name and casts it. The method is const, yet the section it returns can
    // be changed.
    General& GENERAL() const { return SectionAs<General>("GENERAL"); }
    Otra& OTRA() const { return SectionAs<Otra>("OTRA"); }
};

// A root whose save fails half way, after some properties were written.
class FailingRoot : public Root {
public:
    static const OptionClass& StaticClass() {
        static const OptionClass optionClass{"TFailingRoot", &Root::StaticClass(),
                                             [] { return new FailingRoot; }, {}};
        return optionClass;
    }
    const OptionClass& Class() const override { return StaticClass(); }
};

// Adds no properties; it inherits those of General through the parent pointer and makes the save
// throw on one of them.
class FailingGeneral : public General {
public:
    static const OptionClass& StaticClass() {
        static const OptionClass optionClass{"TFailingGeneral", &General::StaticClass(),
                                             [] { return new FailingGeneral; }, {}};
        return optionClass;
    }
    const OptionClass& Class() const override { return StaticClass(); }
    // Called during a save with the name and the text of a property; the text returned is what
    // gets written. Limite comes third in the declaration, so by the time it throws, Nombre has
    // already been handled.
    std::string BeforeSaveProp(const std::string& name, const std::string& value) override {
        if (name == "Limite") throw Exception("fallo al guardar");
        return value;
    }
};

// A root that swaps the class of one section, the way to get a FailingGeneral in place of a
// General without declaring the sections again.
class MappingRoot : public Root {
public:
    static const OptionClass& StaticClass() {
        static const OptionClass optionClass{"TMappingRoot", &Root::StaticClass(),
                                             [] { return new MappingRoot; }, {}};
        return optionClass;
    }
    const OptionClass& Class() const override { return StaticClass(); }
    // Receives the class declared for a section and returns the one to create. The replacement has
    // to derive from the declared class, since GENERAL() still casts the section to General.
    const OptionClass& MapPropClass(const OptionClass& declared) override {
        return &declared == &General::StaticClass() ? FailingGeneral::StaticClass() : declared;
    }
};

// The arguments are the name of the root element, the application name, no required base class,
// and the second file extension accepted besides .xml. The pointer returned owns the root and
// destroys it.
OptionPtr<Root> NewRoot() { return TZorOption::CreateRoot<Root>("CONFIG", "app", nullptr, ".spx"); }

// What a root with nothing but defaults writes: no attributes, but still an element for each
// section.
const std::string kFresh =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<CONFIG>\n"
    "  <GENERAL />\n"
    "  <OTRA />\n"
    "</CONFIG>\n";

// gtest builds a new fixture for each test, so the folder is empty at the start of each one.
class OptionTest : public ::testing::Test {
protected:
    TempDir dir;
    // Its initializer reads dir, so it has to stay declared after it.
    std::string file = (dir / "opciones.xml").string();
};

TEST_F(OptionTest, FreshRootSavesDeclarationRootAndOneElementPerSection) {
    auto root = NewRoot();
    root->Save(file);
    EXPECT_EQ(ReadFile(file), kFresh);
    EXPECT_TRUE(root->IsEmpty());
    // The save goes through a temporary file; here it has to be gone, leaving the options file
    // alone in the folder.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().filename(), "opciones.xml") << "no temporary file is left";
    }
}

TEST_F(OptionTest, SavingKeepsWhatTheModelDoesNotKnow) {
    WriteFile(file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!-- configuracion local -->\n"
              "<MIAPP version=\"3\">\n"
              "  <GENERAL zeta=\"1\" nombre=\"viejo\" alfa=\"2\" Limite=\"7\">\n"
              "    <Desconocido a=\"b\" />\n"
              "  </GENERAL>\n"
              "  <EXTRA x=\"y\" />\n"
              "</MIAPP>\n");
    // The root expects CONFIG while the file says MIAPP: the element in the file is accepted and
    // keeps its name when saved.
    auto root = NewRoot();
    root->Load(file);
    EXPECT_EQ(root->GENERAL().Nombre, "viejo") << "names are read in any case";
    // Updates the attribute under the spelling and in the position the file gave it, "nombre"
    // between zeta and alfa.
    root->GENERAL().Nombre = "nuevo";
    root->GENERAL().Limite = 0;  // the default: its attribute goes
    // Has no attribute yet, so it is added after the existing ones.
    root->GENERAL().Activo = true;
    // The section is missing from the file, so its element goes at the end, after EXTRA. The line
    // break is written as &#13;&#10; because an XML reader turns raw line breaks in an attribute
    // into blanks.
    root->OTRA().Texto = "uno\r\ndos";
    root->Save(file);
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!-- configuracion local -->\n"
              "<MIAPP version=\"3\">\n"
              "  <GENERAL zeta=\"1\" nombre=\"nuevo\" alfa=\"2\" Activo=\"Si\">\n"
              "    <Desconocido a=\"b\" />\n"
              "  </GENERAL>\n"
              "  <EXTRA x=\"y\" />\n"
              "  <OTRA Texto=\"uno&#13;&#10;dos\" />\n"
              "</MIAPP>\n");
    // Reads the result with a fresh root, so the values can only have come from the file.
    auto again = NewRoot();
    again->Load(file);
    EXPECT_EQ(again->OTRA().Texto, "uno\r\ndos");
    EXPECT_TRUE(again->GENERAL().Activo);
}

TEST_F(OptionTest, DefaultsAreNotWrittenUnlessSaveAll) {
    WriteFile(file,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CONFIG>\n"
              "  <GENERAL Nombre=\"x\">\n"
              "    <Limite>5</Limite>\n"
              "  </GENERAL>\n"
              "  <OTRA />\n"
              "</CONFIG>\n");
    auto root = NewRoot();
    root->Load(file);
    EXPECT_EQ(root->GENERAL().Limite, 5) << "a value in a child element is read";
    // Both values return to their defaults. Nombre loses its attribute, but the Limite element
    // stays in the file with its 5: leaving out defaults removes attributes, not child elements.
    root->GENERAL().Nombre = "";
    root->GENERAL().Limite = 0;
    root->Save(file);
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CONFIG>\n"
              "  <GENERAL>\n"
              "    <Limite>5</Limite>\n"
              "  </GENERAL>\n"
              "  <OTRA />\n"
              "</CONFIG>\n");

    // A value other than the default goes back into the child element it was read from; no
    // attribute is added beside it.
    root->GENERAL().Limite = 9;
    // Set on each section here, so defaults are written too, and attributes follow the order of
    // declaration.
    root->GENERAL().SaveAll = true;
    root->OTRA().SaveAll = true;
    root->Save(file);
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CONFIG>\n"
              "  <GENERAL Nombre=\"\" Activo=\"No\" Puerto=\"0\" Nivel=\"tlIgnore\" Clave=\"\">\n"
              "    <Limite>9</Limite>\n"
              "  </GENERAL>\n"
              "  <OTRA Texto=\"\" />\n"
              "</CONFIG>\n");

    // Set on the root alone, it reaches every section (the start-up's "-o").
    std::string pattern = (dir / "patron.xml").string();
    // With no file there beforehand, Limite becomes an attribute like the rest, where the file
    // above kept it as a child element.
    auto fresh = NewRoot();
    fresh->SaveAll = true;
    fresh->Save(pattern);
    EXPECT_EQ(ReadFile(pattern),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CONFIG>\n"
              "  <GENERAL Nombre=\"\" Activo=\"No\" Limite=\"0\" Puerto=\"0\" Nivel=\"tlIgnore\" Clave=\"\" />\n"
              "  <OTRA Texto=\"\" />\n"
              "</CONFIG>\n");
}

TEST_F(OptionTest, ValuesReadByKind) {
    struct Case {
        const char* shows;
        std::string attributes;
        bool activo;
        int32_t limite;
        uint16_t puerto;
        TTraceLevel nivel;
    };
    // Each row sets one attribute and expects defaults everywhere else, so a value landing in the
    // wrong property shows up. A boolean is judged by its first character: s, y, t or 1 in either
    // case is true.
    const Case cases[] = {
        {"Si is true", "Activo=\"Si\"", true, 0, 0, tlIgnore},
        {"lower s, y, t and 1 are true", "Activo=\"s\"", true, 0, 0, tlIgnore},
        {"y", "Activo=\"yes\"", true, 0, 0, tlIgnore},
        {"T", "Activo=\"True\"", true, 0, 0, tlIgnore},
        {"1", "Activo=\"1\"", true, 0, 0, tlIgnore},
        {"No is false", "Activo=\"No\"", false, 0, 0, tlIgnore},
        {"0 is false", "Activo=\"0\"", false, 0, 0, tlIgnore},
        {"F is false", "Activo=\"F\"", false, 0, 0, tlIgnore},
        {"empty is false", "Activo=\"\"", false, 0, 0, tlIgnore},
        {"negative integer", "Limite=\"-12\"", false, -12, 0, tlIgnore},
        {"a port up to 65535", "Puerto=\"65535\"", false, 0, 65535, tlIgnore},
        {"enumeration by name in any case", "Nivel=\"TLWARNING\"", false, 0, 0, tlWarning},
    };
    for (const Case& c : cases) {
        WriteFile(file, "<CONFIG><GENERAL " + c.attributes + "/></CONFIG>");
        auto root = NewRoot();
        // Starts from the opposite value, otherwise the rows expecting false would pass even if
        // the load ignored the attribute. rfind with position 0 tests for a prefix.
        if (c.attributes.rfind("Activo", 0) == 0) root->GENERAL().Activo = !c.activo;
        root->Load(file);
        EXPECT_EQ(root->GENERAL().Activo, c.activo) << c.shows;
        EXPECT_EQ(root->GENERAL().Limite, c.limite) << c.shows;
        EXPECT_EQ(root->GENERAL().Puerto, c.puerto) << c.shows;
        EXPECT_EQ(root->GENERAL().Nivel, c.nivel) << c.shows;
    }
}

TEST_F(OptionTest, ConversionErrorsNameElementPropertyAndValue) {
    struct Case {
        const char* shows;
        std::string attributes;
        std::string message;
    };
    // Builds the whole expected message: element, property, value and kind, then the same text
    // again in parentheses with a full stop.
    auto message = [](const std::string& prop, const std::string& value, const std::string& kind) {
        std::string head = "GENERAL." + prop + ": Error al convertir el valor \"" + value +
                           "\" a un " + kind;
        return head + " (" + head + ".)";
    };
    // The out-of-range rows would give plausible values if cut to size: 4294967297 is 2^32 + 1 and
    // would become 1, 70000 would become 4464 as a port, and -1 would become 65535. They have to
    // be errors instead.
    const Case cases[] = {
        {"no number", "Nombre=\"n\" Limite=\"abc\"", message("Limite", "abc", "tkInteger")},
        {"past 32 bits, not cut to the width", "Limite=\"4294967297\"",
         message("Limite", "4294967297", "tkInteger")},
        {"a port past 65535", "Puerto=\"70000\"", message("Puerto", "70000", "tkInteger")},
        {"a negative port", "Puerto=\"-1\"", message("Puerto", "-1", "tkInteger")},
        {"unknown enumeration name", "Nivel=\"alto\"", message("Nivel", "alto", "tkEnumeration")},
    };
    for (const Case& c : cases) {
        WriteFile(file, "<CONFIG><GENERAL " + c.attributes + "/></CONFIG>");
        auto root = NewRoot();
        try {
            root->Load(file);
            ADD_FAILURE() << c.shows << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.shows;
        }
    }
    // Nombre is declared before Limite and so is stored first; the failure does not take it back.
    auto root = NewRoot();
    WriteFile(file, "<CONFIG><GENERAL Nombre=\"leido\" Limite=\"abc\"/></CONFIG>");
    EXPECT_THROW(root->Load(file), Exception);
    EXPECT_EQ(root->GENERAL().Nombre, "leido") << "properties stored before the failure stay";
}

TEST_F(OptionTest, FailedSaveLeavesTheFileAsItWas) {
    const std::string before =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n  <GENERAL Nombre=\"a\" />\n</CONFIG>\n";
    struct Case {
        const char* shows;
        std::function<void(const std::string&)> save;
        std::string message;  // empty: any
    };
    // Two moments of failure: while the values are being prepared, and while the bytes are being
    // written to disk.
    const Case cases[] = {
        {"a failure while writing the properties",
         [](const std::string& f) {
             auto root = TZorOption::CreateRoot<MappingRoot>("CONFIG", "app", nullptr, ".spx");
             root->GENERAL().Nombre = "b";
             // Must differ from 0: a default would not be written, and the failure depends on this
             // property being saved.
             root->GENERAL().Limite = 3;
             root->Save(f);
         },
         "fallo al guardar"},
        {"the disk refusing the bytes",
         [](const std::string& f) {
             auto root = NewRoot();
             // Makes the document larger than the 1024 bytes allowed below, so the write cannot
             // complete.
             root->GENERAL().Nombre = std::string(4096, 'x');
             // A file size limit makes the write fail with EFBIG.
             signal(SIGXFSZ, SIG_IGN);
             rlimit saved{};
             getrlimit(RLIMIT_FSIZE, &saved);
             // Lowers the soft limit and keeps the hard one, so the process may raise it again
             // without privileges.
             rlimit limit = saved;
             limit.rlim_cur = 1024;
             setrlimit(RLIMIT_FSIZE, &limit);
             try {
                 root->Save(f);
             } catch (...) {
                 // The limit applies to the whole process; left in place, it would make later
                 // writes past 1024 bytes fail, including those of other tests. Both ways out of
                 // the save restore it.
                 setrlimit(RLIMIT_FSIZE, &saved);
                 throw;
             }
             setrlimit(RLIMIT_FSIZE, &saved);
         },
         ""},
    };
    for (const Case& c : cases) {
        WriteFile(file, before);
        try {
            c.save(file);
            ADD_FAILURE() << c.shows << ": no exception";
        } catch (const Exception& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(e.Message(), c.message) << c.shows;
            } else {
                // The reason from the system is not compared, just that the message says which
                // file could not be saved.
                EXPECT_NE(e.Message().find("No se puede guardar el fichero " + file), std::string::npos)
                    << e.Message();
            }
        }
        // The file has to match byte for byte, so a save that fails cannot have written into it
        // directly.
        EXPECT_EQ(ReadFile(file), before) << c.shows;
        int files = 0;
        // Just the options file itself may remain, so the count is 1.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
        EXPECT_EQ(files, 1) << c.shows << ": no temporary file is left";
    }
}

TEST_F(OptionTest, BrokenXmlNamesTheFileAndThePosition) {
    // Positions count from 1 and point at the element's name: <CONFIG> takes 8 bytes, <GENERAL> 9
    // and "</" 2, which puts the closing name at byte 20.
    const std::string broken = "<CONFIG><GENERAL></CONFIG>";  // byte 20: the closing name
    WriteFile(file, broken);
    auto root = NewRoot();
    try {
        root->Load(file);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Error al leer el fichero de opciones " + file +
                                   ": la etiqueta de cierre no corresponde a la de apertura (posición 20)");
    }
    // A failed load does not touch the file; setting it aside is something a save does.
    EXPECT_EQ(ReadFile(file), broken);
}

// Valid XML nested to the given depth. CONFIG and GENERAL are the first two levels, so depth - 2
// <x> elements follow; a depth below 2 still gives those two.
std::string Nested(int depth) {
    std::string text = "<CONFIG><GENERAL Nombre=\"n\">";
    for (int level = 3; level <= depth; ++level) text += "<x>";
    for (int level = 3; level <= depth; ++level) text += "</x>";
    return text + "</GENERAL></CONFIG>";
}

// What the parser does not check itself is refused as its errors are: a
// document nested deeper than any options file (its indented save grows
// with the square of the depth), an attribute named twice, and a file far
// larger than any options file.
TEST_F(OptionTest, DeepNestingAndDuplicateAttributesAreRefusedAtLoad) {
    struct Case {
        const char* shows;
        std::string content;
        std::string message;  // empty: it loads
    };
    // Position 216 follows from Nested: the two outer tags take 28 bytes and levels 3 to 64 take
    // 62 * 3 = 186, so the 65th element opens at byte 215 and its name is at 216. The flood stops
    // at the same place, before its depth can do harm. The last row holds 500,000 blanks, 200,000
    // elements of 4 bytes and 17 bytes of root tags: 1,300,017 bytes, past the limit.
    const Case cases[] = {
        {"64 levels load", Nested(64), ""},
        {"65 levels do not", Nested(65),
         ": los elementos anidan más de 64 niveles (posición 216)"},
        {"a flood of levels", Nested(100000),
         ": los elementos anidan más de 64 niveles (posición 216)"},
        {"an attribute named twice",
         "<CONFIG><GENERAL Nombre=\"a\" Activo=\"Si\" Nombre=\"b\"/></CONFIG>",
         ": atributo duplicado \"Nombre\" en el elemento \"GENERAL\" (posición 10)"},
        {"names differing in case are two attributes",
         "<CONFIG><GENERAL Nombre=\"a\" NOMBRE=\"b\"/></CONFIG>", ""},
        {"megabytes of empty elements, which would parse into twenty-five times their size",
         "<CONFIG>" + std::string(500'000, ' ') + [] {
             std::string empties;
             for (int i = 0; i < 200'000; ++i) empties += "<x/>";
             return empties;
         }() + "</CONFIG>",
         ": ocupa más de 1 MB"},
    };
    for (const Case& c : cases) {
        WriteFile(file, c.content);
        auto root = NewRoot();
        try {
            root->Load(file);
            // Reaching this line is right only for the rows that expect no message.
            EXPECT_TRUE(c.message.empty()) << c.shows << ": no exception";
            // Documents from Nested carry "n"; the other one that loads has Nombre "a" and NOMBRE
            // "b", and the exact spelling has to give "a".
            EXPECT_EQ(root->GENERAL().Nombre, c.content.find("Nombre=\"n\"") != std::string::npos ? "n" : "a")
                << c.shows;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Error al leer el fichero de opciones " + file + c.message)
                << c.shows;
        }
    }
}

// A file that cannot be read no longer blocks every later save: it is kept
// aside under another name and a new file holds the options, whether the
// trace is on or off.
TEST_F(OptionTest, ADamagedFileIsKeptAsideAndTheSaveGoesOn) {
    struct Case {
        const char* shows;
        std::string content;
    };
    // Four ways to be unreadable: nothing to parse, text that ends too soon, and two documents
    // that are refused although their tags match.
    const Case cases[] = {
        {"an empty file", ""},
        {"a file cut short", "<?xml version=\"1.0\"?>\n<CONFIG>\n  <GENERAL Nombre=\"a"},
        {"nested too deep", Nested(100)},
        {"an attribute named twice", "<CONFIG><GENERAL Nombre=\"a\" Nombre=\"b\"/></CONFIG>"},
    };
    for (const Case& c : cases) {
        // With the trace off nothing is written, and the file is kept all the same.
        {
            // Each pass gets its own folder, since a .damaged file left by an earlier one would
            // change the name under which the next is kept.
            TempDir folder;
            const std::string options = (folder / "opciones.xml").string();
            WriteFile(options, c.content);
            auto root = NewRoot();
            EXPECT_NO_THROW(root->Save(options)) << c.shows;
            EXPECT_EQ(ReadFile(options + ".damaged"), c.content) << c.shows << ", trace off";
        }
        TempDir folder;
        const std::string options = (folder / "opciones.xml").string();
        WriteFile(options, c.content);
        // Captures the trace from warnings up while it is in scope, so the user can be shown to be
        // told both what was wrong and where the old file went.
        TraceCapture trace(tlWarning);
        auto root = NewRoot();
        root->GENERAL().Nombre = "nuevo";
        EXPECT_NO_THROW(root->Save(options)) << c.shows;
        EXPECT_EQ(ReadFile(options + ".damaged"), c.content) << c.shows;
        EXPECT_TRUE(trace.Contains("Error al leer el fichero de opciones " + options))
            << c.shows;
        EXPECT_TRUE(trace.Contains("se guarda aparte como " + options + ".damaged")) << c.shows;
        // The new file has to be readable by itself, with the value set before the save.
        auto again = NewRoot();
        again->Load(options);
        EXPECT_EQ(again->GENERAL().Nombre, "nuevo") << c.shows;

        // A second damaged file does not replace the first one kept.
        WriteFile(options, "roto");
        // "roto" is not XML, so the file is set aside again. The name ending in .damaged is taken,
        // so a number is added.
        root->Save(options);
        EXPECT_EQ(ReadFile(options + ".damaged"), c.content) << c.shows;
        EXPECT_EQ(ReadFile(options + ".damaged1"), "roto") << c.shows;
    }
}

fs::perms PermissionsOf(const std::string& path) { return fs::status(path).permissions(); }

TEST_F(OptionTest, AFileWithAPasswordIsTheOwnersOnly) {
    // Mode 0644.
    constexpr auto readableByAll = fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read;
    constexpr auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    struct Case {
        const char* shows;
        std::string password;
        std::string existing;  // empty: no file before
        fs::perms expected;
    };
    // In the last row the object's password is empty, but the save keeps the child element with
    // the old one, so the mode has to follow what the file will contain and not just the values in
    // memory.
    const Case cases[] = {
        {"an old 0644 file gets a password", "s3creta", kFresh, ownerOnly},
        {"a new file with a password", "s3creta", "", ownerOnly},
        {"an old 0644 file without a password keeps its mode", "", kFresh, readableByAll},
        {"a password element a hand-edited file keeps", "",
         "<CONFIG><GENERAL><Clave>s3creta</Clave></GENERAL></CONFIG>", ownerOnly},
    };
    for (const Case& c : cases) {
        // Removes the previous row's file, whose mode would otherwise carry over; a file that is
        // not there is no error.
        fs::remove(file);
        if (!c.existing.empty()) {
            WriteFile(file, c.existing);
            // Set explicitly, because the mode of a newly written file depends on the umask of
            // whoever runs the test.
            fs::permissions(file, readableByAll);
        }
        auto root = NewRoot();
        root->GENERAL().Nombre = "n";
        root->GENERAL().Clave = c.password;
        root->Save(file);
        EXPECT_EQ(PermissionsOf(file), c.expected) << c.shows;
    }
}

TEST_F(OptionTest, ExtensionsDecideWhatLoads) {
    auto root = NewRoot();
    std::string upper = (dir / "OPC.XML").string();
    WriteFile(upper, "<CONFIG><GENERAL Nombre=\"mayusculas\"/></CONFIG>");
    // The extension is compared in any case and recorded in lower case, as the list below shows.
    root->Load(upper);
    EXPECT_EQ(root->GENERAL().Nombre, "mayusculas");
    std::string overlay = (dir / "opc.spx").string();
    WriteFile(overlay, "<X><GENERAL Limite=\"4\"/></X>");
    // A second file is laid over the first: it changes what it contains, Limite, and leaves the
    // rest. Its root element is called X, and that does not matter.
    root->Load(overlay);
    EXPECT_EQ(root->GENERAL().Nombre, "mayusculas") << "the overlay leaves what it lacks";
    EXPECT_EQ(root->GENERAL().Limite, 4);
    std::string missing = (dir / "falta.xml").string();
    // A file that does not exist loads nothing and raises nothing, yet it is recorded. The list
    // keeps one name per extension, so it takes the place of OPC.XML.
    root->Load(missing);
    EXPECT_EQ(root->LoadedFiles.Text(), ".xml=" + missing + "\n.spx=" + overlay + "\n");

    std::string ini = (dir / "opc.ini").string();
    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto action : {+[](Root& r, const std::string& f) { r.Load(f); },
                        +[](Root& r, const std::string& f) { r.Save(f); }}) {
        try {
            action(*root, ini);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "La extensión del fichero de opciones " + ini + " está desconocida.");
        }
    }
    // The extension is checked before anything is written, so the refused save leaves no file.
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(OptionTest, ExclusionsSkipBothWays) {
    WriteFile(file, "<CONFIG><GENERAL Nombre=\"a\" Limite=\"2\"/><OTRA Texto=\"t\"/></CONFIG>");
    auto root = NewRoot();
    // Written in lower case to show that exclusions ignore case, like the names in the file.
    root->GENERAL().ExcludedProps.Add("limite");
    // Leaves out a whole section, where ExcludedProps names single properties.
    root->OTRA().Excluded = true;
    root->Load(file);
    EXPECT_EQ(root->GENERAL().Nombre, "a");
    EXPECT_EQ(root->GENERAL().Limite, 0);
    EXPECT_EQ(root->OTRA().Texto, "");

    // The excluded values now differ from the file; the save has to keep the file's 2 and "t"
    // instead of writing them or removing them as unknown.
    root->GENERAL().Limite = 8;
    root->OTRA().Texto = "nuevo";
    root->Save(file);
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CONFIG>\n  <GENERAL Nombre=\"a\" Limite=\"2\" />\n  <OTRA Texto=\"t\" />\n</CONFIG>\n");
    // Limite is still 8 and Texto still "nuevo", so the root counts as empty only because both are
    // excluded.
    root->GENERAL().Nombre = "";
    EXPECT_TRUE(root->IsEmpty()) << "excluded values do not count";
}

TEST_F(OptionTest, ModifiedRootWritesBackEveryLoadedFileWhenDestroyed) {
    std::string overlay = (dir / "opc.spx").string();
    {
        auto root = NewRoot();
        // Neither file exists yet; loading them records their names, and those are the files to
        // write on destruction.
        root->Load(file);
        root->Load(overlay);
        // Changing a value does not mark the root as modified; without SetModified the destructor
        // writes nothing.
        root->GENERAL().Nombre = "sin marcar";
    }
    EXPECT_FALSE(fs::exists(file));
    {
        auto root = NewRoot();
        root->Load(file);
        root->Load(overlay);
        root->GENERAL().Nombre = "marcado";
        root->SetModified(true);
    }
    // Both files receive the full set of values, not just the ones each had supplied.
    for (const std::string& f : {file, overlay}) {
        auto again = NewRoot();
        again->Load(f);
        EXPECT_EQ(again->GENERAL().Nombre, "marcado") << f;
    }
}

TEST_F(OptionTest, FailedWriteBackIsTracedNotThrown) {
    // A destructor must not throw, so the failure of its save can be seen only in the trace; this
    // sends errors to a file that is read afterwards.
    TraceSettings settings;
    settings.Level = tlError;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    // A name the save cannot read: a folder.
    std::string broken = (dir / "roto.xml").string();
    fs::create_directory(broken);
    {
        auto root = NewRoot();
        // Records the folder as if it had been loaded, because a real Load of it would fail here
        // already.
        root->LoadedFiles.SetValue(".xml", broken);
        root->SetModified(true);
    }
    // Puts the default settings back before the log is read, so later tests do not write to a file
    // in a folder about to be deleted.
    SetTrace(TraceSettings{});
    EXPECT_NE(ReadFile(dir / "traza.log").find("EXCEPCIÓN: [Exception] Error al leer el fichero de opciones"),
              std::string::npos);
}

TEST_F(OptionTest, WriteBackGoesOnToTheOtherFilesAfterOneFails) {
    // A name the save cannot read: a folder.
    std::string broken = (dir / "roto.xml").string();
    fs::create_directory(broken);
    std::string overlay = (dir / "opc.spx").string();
    {
        auto root = NewRoot();
        // Recorded before the overlay so that the file that fails comes first; in the other order
        // the test would prove nothing.
        root->LoadedFiles.SetValue(".xml", broken);
        root->Load(overlay);
        root->GENERAL().Nombre = "cambiado";
        root->SetModified(true);
    }
    // Unlike a damaged file, a folder is not set aside under another name.
    EXPECT_TRUE(fs::is_directory(broken));
    auto again = NewRoot();
    again->Load(overlay);
    EXPECT_EQ(again->GENERAL().Nombre, "cambiado") << "the overlay keeps the changes";
}

TEST_F(OptionTest, PasswordsAreMaskedInTheTrace) {
    TraceSettings settings;
    // The lowest level, so that the detailed lines naming attributes and values are written at
    // all.
    settings.Level = tlIgnore;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    auto root = NewRoot();
    root->GENERAL().Clave = "s3creta";
    root->Save(file);
    auto again = NewRoot();
    again->Load(file);
    SetTrace(TraceSettings{});
    // The mask belongs to the trace alone: the file holds the real password and it is read back
    // whole.
    EXPECT_EQ(again->GENERAL().Clave, "s3creta");
    std::string log = ReadFile(dir / "traza.log");
    EXPECT_EQ(log.find("s3creta"), std::string::npos);
    // These two lines show that the password property was traced; otherwise the absence checked
    // above could just mean an empty log.
    EXPECT_NE(log.find("poner atributo Clave con valor \"xxx\""), std::string::npos);
    EXPECT_NE(log.find("...Valor=\"xxx\""), std::string::npos);
}

TEST_F(OptionTest, UntouchedTextOutsideWindows1252SurvivesByteForByte) {
    // Greek and Japanese letters, which have no place in Windows-1252; a conversion to it on the
    // way in or out would lose them. The layout is the one the save produces, so the comparison
    // can be exact.
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<CONFIG>\n"
        "  <GENERAL Nombre=\"Ελένη Αλεξίου 東京\" />\n"
        "  <OTRA />\n"
        "</CONFIG>\n";
    WriteFile(file, content);
    auto root = NewRoot();
    root->Load(file);
    root->Save(file);
    EXPECT_EQ(ReadFile(file), content);
}

TEST(Option, AssignCopiesValuesSectionsAndSettings) {
    auto source = NewRoot();
    source->GENERAL().Nombre = "n";
    source->GENERAL().Puerto = 3050;
    source->GENERAL().Nivel = tlError;
    source->OTRA().Texto = "t";
    source->ExcludedProps.Add("OTRA");
    source->SaveAll = true;
    source->SetModified(true);
    // A path that must never be written. It works as a trap: if the copy took over the file list
    // and the modified mark, it would try to write there when destroyed.
    source->LoadedFiles.SetValue(".xml", "/nunca/escrito.xml");

    auto target = TZorOption::Create<Root>();
    // Has to disappear: the source's exclusions replace the target's own.
    target->ExcludedProps.Add("GENERAL");
    target->Assign(*source);
    EXPECT_EQ(target->GENERAL().Nombre, "n");
    EXPECT_EQ(target->GENERAL().Puerto, 3050);
    EXPECT_EQ(target->GENERAL().Nivel, tlError);
    EXPECT_EQ(target->OTRA().Texto, "t");
    // The sections are the target's own objects with new values, not the source's sections shared
    // or moved.
    EXPECT_EQ(target->OTRA().OwnerOption(), target.get());
    EXPECT_EQ(target->RootName, "CONFIG");
    EXPECT_TRUE(target->SaveAll);
    EXPECT_EQ(target->ExcludedProps.Lines(), std::vector<std::string>{"OTRA"}) << "a copy, not a merge";
    // The modified mark and the list of files stay behind, so destroying a copy does not write to
    // the original's files.
    EXPECT_FALSE(target->Modified());
    EXPECT_EQ(target->LoadedFiles.Count(), 0);
    EXPECT_FALSE(target->IsEmpty());
    // Clears the mark so that the source's destructor does not write to the path set above.
    source->SetModified(false);

    auto other = TZorOption::Create<General>();
    try {
        // The objects need not share a class but must share the properties: Nombre exists in
        // General and not in Root, so the copy is refused with both class names in the message.
        target->Assign(*other);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TZorOption.Assign(TRoot<-TGeneral): No existe la propiedad \"Nombre\" "
                               "en ambas clases.");
    }
}

TEST(Option, DestructionTracesNameTheObjectsOwnClass) {
    TraceCapture trace;
    // Destroys the root at once, while the capture is still active; its sections go with it, hence
    // the TGeneral line.
    NewRoot().reset();
    EXPECT_TRUE(trace.Contains("TZorOption.Destroy(TRoot)..."));
    EXPECT_TRUE(trace.Contains("TZorOption.Destroy(TGeneral)..."));
    // In C++ a virtual call made from the base destructor reaches the base version, so a name
    // asked for there would be TZorOption for every object. The name has to be settled earlier.
    EXPECT_FALSE(trace.Contains("TZorOption.Destroy(TZorOption)"));
}

TEST(Option, RootMustDeriveFromTheRequiredClass) {
    // MappingRoot reaches Root through the parent pointer of its description, so it is accepted,
    // and the other arguments can be read back from the fields checked below.
    const auto derived =
        TZorOption::CreateRoot<MappingRoot>("CONFIG", "app", &Root::StaticClass(), ".cfg");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(&derived->Class(), &MappingRoot::StaticClass());
    EXPECT_EQ(derived->RootName, "CONFIG");
    EXPECT_EQ(derived->AppName, "app");
    EXPECT_EQ(derived->SecondExt, ".cfg");
    EXPECT_EQ(derived->RequiredClass, &Root::StaticClass());
    try {
        // The same pair the other way round: Root is the parent of MappingRoot, not a descendant,
        // so creation fails.
        TZorOption::CreateRoot<Root>("CONFIG", "app", &MappingRoot::StaticClass(), "");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TZorOption.Create error de configuración: mi clase TRoot no hereda de "
                               "la clase TMappingRoot");
    }
}

TEST(Option, SectionsComeFromMapPropClass) {
    auto root = TZorOption::Create<MappingRoot>();
    // GENERAL() has the static type General, but the object behind it was created from the class
    // that MapPropClass returned; OTRA was passed through unchanged.
    EXPECT_EQ(&root->GENERAL().Class(), &FailingGeneral::StaticClass());
    EXPECT_EQ(&root->OTRA().Class(), &Otra::StaticClass());
    EXPECT_EQ(root->GENERAL().OwnerOption(), root.get());
}

TEST_F(OptionTest, NewFileNeedsARootName) {
    // Create, unlike CreateRoot, sets no root name. An existing file would supply its own root
    // element, but a new one has nothing to call it.
    auto root = TZorOption::Create<Root>();
    try {
        root->Save(file);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No se puede guardar el fichero porque no se ha asignado ningún nombre "
                               "para la raíz del fichero xml.");
    }
    // The missing name is noticed before a file is created.
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace zor::test
