/*
 * Checks the text form of a list of installations: entries joined by one separator, each made of
 * code, database path and company joined by another, with quotes around whatever contains a
 * separator or a quote. The tests go from text to entries and back to the same text, then from
 * entries to text and back to the same entries. Others cover an entry that is only a path,
 * unclosed quotes, lookup and copying, and the change of quote character when a separator is
 * itself the quote.
 */
#include "foundation/zorinstalaciones.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace zor::test {
namespace {

// The three fields expected of an entry, in the order they have in the text.
struct Entry {
    std::string codigo, baseDeDatos, empresa;
};

// Compares a list with the expected entries; shows is added to the messages so a failure names its
// case.
void ExpectEntries(const TZorInstalaciones& list, const std::vector<Entry>& entries,
                   const std::string& shows) {
    // A failed ASSERT returns from this helper alone, not from the test; that is enough to keep
    // the loop from indexing past the end of entries.
    ASSERT_EQ(list.Count(), static_cast<int>(entries.size())) << shows;
    for (int index = 0; index < list.Count(); ++index) {
        const Entry& entry = entries[static_cast<size_t>(index)];
        EXPECT_EQ(list.Items(index).Codigo, entry.codigo) << shows << " #" << index;
        EXPECT_EQ(list.Items(index).BaseDeDatos, entry.baseDeDatos) << shows << " #" << index;
        EXPECT_EQ(list.Items(index).Empresa, entry.empresa) << shows << " #" << index;
    }
}

TEST(TZorInstalaciones, TextRoundTripWithQuoting) {
    struct Case {
        const char* shows;
        std::string text;
        std::vector<Entry> entries;
    };
    // Quoting happens twice, fields first and then the whole entry. The company Pérez | Hijos
    // contains the field separator, so it gets quotes; the entry now contains quotes, so it is
    // quoted as well and the inner ones are doubled. A quote inside a field therefore appears four
    // times in the final text. A missing company leaves no trailing separator, unless code or path
    // is empty too: "INS||".
    const std::vector<Case> cases = {
        {"two plain entries",
         "INS|/srv/ruzins.fdb|Empresa;DOS|srv:/dat/dos.fdb|Otra",
         {{"INS", "/srv/ruzins.fdb", "Empresa"}, {"DOS", "srv:/dat/dos.fdb", "Otra"}}},
        {"a company holding the field separator",
         "\"INS|/srv/a.fdb|\"\"Pérez | Hijos\"\"\"",
         {{"INS", "/srv/a.fdb", "Pérez | Hijos"}}},
        {"a path holding the entry separator",
         "\"INS|/srv/a;b.fdb|Empresa\";DOS|/srv/d.fdb|Dos",
         {{"INS", "/srv/a;b.fdb", "Empresa"}, {"DOS", "/srv/d.fdb", "Dos"}}},
        {"quotes inside a field, doubled at both levels",
         "\"INS|/srv/a.fdb|\"\"Bar \"\"\"\"El Puerto\"\"\"\"\"\"\"",
         {{"INS", "/srv/a.fdb", "Bar \"El Puerto\""}}},
        {"no company", "INS|/srv/a.fdb", {{"INS", "/srv/a.fdb", ""}}},
        // Written without its empty code or path, the entry would read back
        // with its fields moved forward (the path taken for the code).
        {"no code", "|/srv/a.fdb|Empresa", {{"", "/srv/a.fdb", "Empresa"}}},
        {"no path", "INS||Empresa", {{"INS", "", "Empresa"}}},
        {"a code alone", "INS||", {{"INS", "", ""}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        TZorInstalaciones list;
        list.SetAsString(c.text);
        ExpectEntries(list, c.entries, c.shows);
        // Writing gives back the exact input, so loading and saving a list does not alter its
        // text.
        EXPECT_EQ(list.AsString(), c.text) << c.shows;
    }

    // Goes the other way, starting from fields that hold both separators and the quote character.
    TZorInstalaciones built;
    // Add returns a reference to the entry inside the list, so the assignments below fill the list
    // itself.
    TZorInstalacion& entry = built.Add();
    entry.Codigo = "A;B";
    entry.BaseDeDatos = "/srv/x|y.fdb";
    entry.Empresa = "\"Comillas\" y ;";
    TZorInstalaciones read;
    read.SetAsString(built.AsString());
    ExpectEntries(read, {{"A;B", "/srv/x|y.fdb", "\"Comillas\" y ;"}},
                  "built: " + built.AsString());
}

// The arguments follow the order of the fields in Entry, which is filled by position.
Entry Make(std::string codigo, std::string baseDeDatos, std::string empresa) {
    return {std::move(codigo), std::move(baseDeDatos), std::move(empresa)};
}

// Whatever the entries hold, the list reads back as it was saved: empty
// entries, entries without a company, a lone path whose name carries a key,
// fields that look quoted already.
TEST(TZorInstalaciones, EveryListReadsBackAsSaved) {
    const std::vector<std::vector<Entry>> lists = {
        {Make("", "", "")},
        {Make("A", "/a.fdb", "Uno"), Make("", "", ""), Make("B", "/b.fdb", "")},
        {Make("A", "/a.fdb", ""), Make("", "", "")},
        {Make("", "", ""), Make("", "", "")},
        {Make("", "/srv/ruzins.fdb", "")},
        {Make("", "/srv/ruzins.fdb", "Empresa")},
        {Make("INS", "", "")},
        {Make("", "", "Empresa")},
        {Make("\"A\"", "\"/a.fdb\"", "\"\"")},
        {Make("\"", "|", ";"), Make("'", "\"\"\"", "")},
        {Make("\"x|y\"", "p", "\"e\""), Make("\"A\";\"B\"", "", "")},
        {Make(" ", " ", " ")},
    };
    for (const std::vector<Entry>& entries : lists) {
        TZorInstalaciones saved;
        for (const Entry& entry : entries) {
            // The reference is used up before the next Add, so it does not matter here whether
            // adding moves the earlier entries.
            TZorInstalacion& item = saved.Add();
            item.Codigo = entry.codigo;
            item.BaseDeDatos = entry.baseDeDatos;
            item.Empresa = entry.empresa;
        }
        const std::string text = saved.AsString();
        TZorInstalaciones read;
        // Stops at the first text that cannot be read, since comparing a half-read list would only
        // add noise.
        ASSERT_NO_THROW(read.SetAsString(text)) << text;
        ExpectEntries(read, entries, "saved as " + text);
        // Saving what was read gives the same text again, so repeated saves do not pile up quotes.
        EXPECT_EQ(read.AsString(), text);
    }
}

// An entry of one token is a database path; a file named "RUZ" + key + "."
// gives the key as code and company.
TEST(TZorInstalaciones, SingleTokenIsTheDatabasePath) {
    struct Case {
        const char* path;
        const char* key;
    };
    // The key is what lies between "RUZ" and the next dot, or the end if there is none:
    // "/srv/zorvo/ruzdos.fdb" gives "RUZDOS.FDB" and then "DOS". The name is upper-cased only
    // after a folder or a colon, which is why the bare "ruzins.fdb" has no key while "RUZINS.FDB"
    // has one.
    const Case cases[] = {
        {"C:\\dat\\RUZINS.FDB", "INS"},
        {"c:\\Database\\ruzins.gdb", "INS"},  // upper-cased after a folder
        {"/srv/zorvo/ruzdos.fdb", "DOS"},
        {"servidor:ruztres.fdb", "TRES"},  // after ":"
        {"/srv/RUZ.fdb", ""},              // nothing after the prefix
        {"/srv/ruzsin_punto", "SIN_PUNTO"},
        {"C:\\dat\\other.fdb", ""},
        {"c:\\Database\\roviza.gdb", ""},
        {"RUZINS.FDB", "INS"},  // no folder: as written
        {"ruzins.fdb", ""},     // no folder: not upper-cased
    };
    for (const Case& c : cases) {
        TZorInstalaciones list;
        list.SetAsString(c.path);
        ExpectEntries(list, {{c.key, c.path, c.key}}, c.path);
        // With a key, the entry is written back in full, as in "INS|C:\dat\RUZINS.FDB|INS";
        // without one, the lone path is written as it was read.
        std::string rendered = *c.key ? std::string(c.key) + "|" + c.path + "|" + c.key : c.path;
        EXPECT_EQ(list.AsString(), rendered) << c.path;
    }
}

TEST(TZorInstalaciones, UnclosedQuoteRaisesTheTokenizersError) {
    struct Case {
        const char* text;
        const char* message;
        int entriesRead;
    };
    // entriesRead shows how far reading got. In the first row the second entry has the open quote,
    // after one good entry. In the second the entry is already in the list when its third field
    // fails. In the third the split into entries fails at once, because text follows the closing
    // quote, so nothing was added.
    const Case cases[] = {
        {"INS|/a.fdb|A;\"DOS|/b.fdb|B",
         "GetTokenS(\"DOS|/b.fdb|B,;): token sin terminar(DOS|/b.fdb|B)", 1},
        {"INS|/a.fdb|\"Empresa", "GetTokenS(\"Empresa,|): token sin terminar(Empresa)", 1},
        {"\"INS\"x|/a.fdb", "GetTokenS(\"INS\"x|/a.fdb,;): token sin terminar(INS)", 0},
    };
    for (const Case& c : cases) {
        TZorInstalaciones list;
        try {
            list.SetAsString(c.text);
            ADD_FAILURE() << c.text << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
        }
        // The exception does not undo the load: entries added before it stay in the list.
        EXPECT_EQ(list.Count(), c.entriesRead) << c.text;
    }
}

TEST(TZorInstalaciones, FindAssignAndItems) {
    TZorInstalaciones list;
    list.SetAsString("INS|/a.fdb|A;ins|/b.fdb|B;INS|/c.fdb|C");
    // ASSERT, because the next line dereferences the result.
    ASSERT_NE(list.Find("ins"), nullptr);
    EXPECT_EQ(list.Find("ins")->BaseDeDatos, "/b.fdb") << "exact, case-sensitive";
    EXPECT_EQ(list.Find("INS")->BaseDeDatos, "/a.fdb") << "the first one";
    EXPECT_EQ(list.Find("Ins"), nullptr);

    // The first argument separates entries and the second separates fields, as the expected text
    // below shows.
    auto copy = TZorInstalaciones::CreateWith(',', '#');
    // An entry already there, to show that Assign replaces the contents instead of adding to them.
    copy->Add().Codigo = "VIEJA";
    copy->Assign(list);
    EXPECT_EQ(copy->AsString(), "INS#/a.fdb#A,ins#/b.fdb#B,INS#/c.fdb#C")
        << "the entries, under the copy's own separators";

    TZorInstalacion other;
    other.SetAsString("X|/x.fdb|Equis");
    list.SetItems(1, other);
    EXPECT_EQ(list.Items(1).Empresa, "Equis");
    // The list has three entries, so 3 is the first index past the end.
    EXPECT_THROW(list.Items(3), Exception);
}

// If a separator is the double quote, the same character cannot also do the quoting, so the single
// quote takes over; list and entry decide this separately.
TEST(TZorInstalaciones, SeparatorEqualToTheQuoteSwitchesTheQuote) {
    auto list = TZorInstalaciones::CreateWith('"', '|');
    EXPECT_EQ(list->QuoteChar(), '\'');
    TZorInstalacion& entry = list->Add();
    // The entry still uses "|" and double quotes, so the code is written as "A""B". That text
    // contains the list's separator, so the list wraps the entry in single quotes.
    entry.Codigo = "A\"B";
    entry.BaseDeDatos = "/a.fdb";
    EXPECT_EQ(list->AsString(), "'\"A\"\"B\"|/a.fdb'");

    auto quotedFields = TZorInstalaciones::CreateWith(';', '"');
    TZorInstalacion& item = quotedFields->Add();
    EXPECT_EQ(item.FieldSep(), "\"") << "a new entry takes its list's separator";
    EXPECT_EQ(item.QuoteChar(), '\'');
    // The double quotes here split the fields; those inside the single-quoted company are kept as
    // text.
    item.SetAsString("K\"/k.fdb\"'Empresa \"K\"'");
    EXPECT_EQ(item.Empresa, "Empresa \"K\"");
    item.SetFieldSep("|");
    EXPECT_EQ(item.QuoteChar(), '\'') << "only a clash switches it";

    // An entry created outside a list starts with the default separator.
    TZorInstalacion loose;
    EXPECT_EQ(loose.FieldSep(), "|");
    loose.SetFieldSep("");
    loose.BaseDeDatos = "/solo.fdb";
    loose.Codigo = "X";
    EXPECT_EQ(loose.AsString(), "/solo.fdb") << "no separator: the path alone";
}

}  // namespace
}  // namespace zor::test
