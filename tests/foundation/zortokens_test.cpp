/*
 * Pins down how delimited text becomes a list of name=value lines and how single tokens are taken
 * off, quoted and joined again. StringToList fills a whole StringList under a set of options,
 * while GetTokenS consumes its text from the front, one token a call, and is the counterpart of
 * AddTokenS, which quotes what would otherwise be split. The smaller functions for names, values
 * and quotes are checked last. Expected errors are compared by their full message, and after them
 * the tests look at what the list or the text still holds.
 */
#include "foundation/zortokens.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using Lines = std::vector<std::string>;

// The base for most StringToList tests, which change single fields of it. Without duplicates, a
// second value for a name replaces the first.
StringToListOptions SystemOptions() {
    return {.ClearFirst = true, .AllowDuplicates = false, .Delimiters = ";", .QuoteChars = "\"'",
            .NameValueDelim = '=', .Trim = true};
}

TEST(StringToList, SplitsAsTheCasesSay) {
    struct Case {
        const char* what;
        std::string text;
        bool allowDuplicates;
        bool trim;
        Lines lines;
    };
    // AllowDuplicates changes more than repeats: "a=;b" gives "a=" without duplicates but the bare
    // "a" with them. Trimming affects unquoted parts only, so " x " in quotes keeps its blanks. A
    // quote character counts only at the start of a name or value; in a=b"c it is ordinary text.
    // Only the first separator splits, which leaves "b=c" as the value of a=b=c.
    const Case cases[] = {
        {"quoted value keeps its delimiter", "a=1;b=\"x;y\";c", false, true, {"a=1", "b=x;y", "c"}},
        {"trim around names and values", " a = 1 ; b ", false, true, {"a=1", "b"}},
        {"without trim the blanks stay", " a = 1 ; b ", false, false, {" a = 1 ", " b "}},
        {"doubled quotes", "x=\"he said \"\"hi\"\"\"", false, true, {"x=he said \"hi\""}},
        {"single quotes too", "x='a;b'", false, true, {"x=a;b"}},
        {"a later value replaces", "a=1;a=2", false, true, {"a=2"}},
        {"duplicates kept", "a=1;a=2", true, true, {"a=1", "a=2"}},
        {"no empty lines", "a;;b;", false, true, {"a", "b"}},
        {"empty value writes the name", "a=;b", false, true, {"a=", "b"}},
        {"empty value with duplicates is the bare name", "a=;b", true, true, {"a", "b"}},
        {"bare duplicates are dropped", "a;b;a", false, true, {"a", "b"}},
        {"separator inside a value", "a=b=c", false, true, {"a=b=c"}},
        {"quote inside an unquoted part", "a=b\"c", false, true, {"a=b\"c"}},
        {"quoted name", "\"a;b\"=1", true, true, {"a;b=1"}},
        {"lone delimiter", ";", false, true, {}},
        {"only blanks", "  ", false, true, {}},
        {"quoted part is never trimmed", "a=\" x \"", true, true, {"a= x "}},
    };
    for (const Case& c : cases) {
        StringList list;
        StringToListOptions options = SystemOptions();
        options.AllowDuplicates = c.allowDuplicates;
        options.Trim = c.trim;
        StringToList(c.text, list, options);
        EXPECT_EQ(list.Lines(), c.lines) << c.what;
        // The list's update count must be back at zero, or the list would still be regarded as in
        // the middle of an update.
        EXPECT_EQ(list.UpdateCount(), 0) << c.what;
    }
}

TEST(StringToList, LineFeedAsTheOnlyDelimiterDropsTheCarriageReturn) {
    // Trim is off here, so it is not trimming that removes the carriage return. In the second text
    // it stands behind a closing quote, where other text would be an error, and in the third the
    // final line end adds no empty line.
    const char* texts[] = {"a\r\nb", "\"a\"\r\nb", "a\r\nb\r\n"};
    for (const char* text : texts) {
        StringList list;
        StringToList(text, list,
                     {.ClearFirst = true, .AllowDuplicates = true, .Delimiters = "\n", .QuoteChars = "\"",
                      .NameValueDelim = '=', .Trim = false});
        EXPECT_EQ(list.Lines(), (Lines{"a", "b"})) << text;
    }
    // With CR a delimiter too it simply delimits.
    StringList list;
    // The empty piece between the CR and the LF gives no line, so the result is the same as above.
    StringToList("a\r\nb", list,
                 {.ClearFirst = true, .AllowDuplicates = true, .Delimiters = "\n,;\r", .QuoteChars = "\"'",
                  .NameValueDelim = '=', .Trim = false});
    EXPECT_EQ(list.Lines(), (Lines{"a", "b"}));
}

TEST(StringToList, Errors) {
    struct Case {
        const char* what;
        std::string text;
        StringToListOptions options;
        std::string message;
    };
    StringToListOptions nulDelimiter = SystemOptions();
    // Starts from valid options and adds only the #0, so that nothing else can cause the error.
    nulDelimiter.Delimiters.Add('\0');
    StringToListOptions nulQuote = SystemOptions();
    nulQuote.QuoteChars.Add('\0');
    // After a closing quote only a delimiter, the end or, behind a name, the separator may follow.
    // A further separator behind a quoted value has its own message.
    const Case cases[] = {
        {"not closed", "\"abc", SystemOptions(), "StringToList: Cadena citada sin \" de cierre (\"abc)."},
        {"not closed at the very end", "a='", SystemOptions(), "StringToList: Cadena citada sin ' de cierre (a=')."},
        {"text after the closing quote", "\"ab\"c", SystemOptions(),
         "StringToList: Cadena citada sin separador detrás (\"ab\"c)."},
        {"second separator after a quoted value", "a=\"b\"=c", SystemOptions(),
         "StringToList: Cadena errónea nombre=valor¿=valor? (a=\"b\"=c)."},
        {"#0 as a delimiter", "a", nulDelimiter,
         "StringToList: no se puede usar #0 como delimitador o marcador de strings"},
        {"#0 as a quote", "a", nulQuote, "StringToList: no se puede usar #0 como delimitador o marcador de strings"},
    };
    for (const Case& c : cases) {
        StringList list;
        try {
            StringToList(c.text, list, c.options);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        // The update has to be closed on the way out of an exception too, not just after a normal
        // return.
        EXPECT_EQ(list.UpdateCount(), 0) << c.what;
    }
}

TEST(StringToList, KeepsLinesAddedBeforeAnError) {
    StringList list;
    StringToListOptions options = SystemOptions();
    EXPECT_THROW(StringToList("a=1;b=2;\"c", list, options), Exception);
    // A failed call is not undone: the two lines before the open quote stay, and a caller who
    // wants nothing in that event must clear the list.
    EXPECT_EQ(list.Lines(), (Lines{"a=1", "b=2"}));
}

TEST(StringToList, NameValueSeparatorOfTheList) {
    StringList list;
    // The list holds a line written with a colon. Changing the separator to = would alter how that
    // line splits, so the call refuses as long as the list is not cleared first.
    list.SetNameValueSeparator(':');
    list.Add("x:1");
    StringToListOptions options = SystemOptions();
    options.ClearFirst = false;
    try {
        StringToList("a=1", list, options);
        // Reached only if nothing was thrown; FAIL leaves the test at once.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "StringToList: no se puede cambiar el delimitador nombre/valor a = porque ya está en :");
    }
    // An empty text touches nothing, not even the separator.
    StringList empty;
    empty.SetNameValueSeparator(':');
    StringToList("", empty, options);
    EXPECT_EQ(empty.NameValueSeparator(), ':');
    // Cleared first, the list takes the new separator.
    options.ClearFirst = true;
    StringToList("a=1", list, options);
    EXPECT_EQ(list.NameValueSeparator(), '=');
    EXPECT_EQ(list.Values("a"), "1");
}

TEST(StringToList, AddsToWhatTheListHoldsWhenNotClearedFirst) {
    StringList list;
    list.Add("a=0");
    list.Add("z");
    StringToListOptions options = SystemOptions();
    options.ClearFirst = false;
    StringToList("a=1;z;y", list, options);
    // The value of a is replaced in its place, z is not repeated and y goes to the end, so the
    // existing order is kept.
    EXPECT_EQ(list.Lines(), (Lines{"a=1", "z", "y"}));
}

TEST(StringToList, TracesItsArgumentsAndWhitespace) {
    TempDir folder;
    const auto file = folder / "trace.log";
    InitTrace({.Level = tlAll, .FileName = file.string(), .BackupPattern = "", .Keep = -1,
               .ContinueSameDay = false, .ShowThreadId = false});
    StringList list;
    StringToList("a=1", list,
                 {.ClearFirst = true, .AllowDuplicates = false, .Delimiters = ";", .QuoteChars = "\"'",
                  .NameValueDelim = '=', .Trim = false});
    // Tracing is switched off before the file is read back, which also keeps later tests from
    // writing to it.
    InitTrace({.Level = tlNone, .FileName = "", .BackupPattern = "", .Keep = -1, .ContinueSameDay = false,
               .ShowThreadId = false});
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    const std::string log = content.str();
    // Delimiters are traced as hexadecimal codes, 3B being the semicolon, and the text stands
    // between > and < so that blanks at its ends can be seen.
    EXPECT_NE(log.find("StringToList(delims: 3B, nombreValorDelim: =, >a=1<"), std::string::npos) << log;
    EXPECT_NE(log.find("Whitespaces: 090A0D20"), std::string::npos) << log;
    // Without duplicates the pair is stored through Values, which is what makes a later value
    // replace an earlier one.
    EXPECT_NE(log.find("Values[a] := 1"), std::string::npos) << log;
}

TEST(GetTokenS, TakesTokensOffTheFront) {
    struct Case {
        const char* what;
        std::string text;
        std::string delim;
        char quote;
        std::string token;
        std::string rest;
    };
    // An empty first token is returned, but a delimiter at the end leaves an empty rest, so "a;"
    // and "a" both give one token. The quote #0 turns quoting off, and an empty delimiter takes
    // the whole text as one token, still removing quotes around it.
    const Case cases[] = {
        {"plain", "a;b;c", ";", '"', "a", "b;c"},
        {"no delimiter left", "abc", ";", '"', "abc", ""},
        {"delimiter at the end", "a;", ";", '"', "a", ""},
        {"empty first token", ";b", ";", '"', "", "b"},
        {"quoted with doubled quote", "\"a\"\"b\";c", ";", '"', "a\"b", "c"},
        {"quoted holding the delimiter", "\"a;b\"", ";", '"', "a;b", ""},
        {"empty quoted token", "\"\";x", ";", '"', "", "x"},
        {"multi-character delimiter", "a||b", "||", '"', "a", "b"},
        {"quoting disabled", "\"a;b", ";", '\0', "\"a", "b"},
        {"empty delimiter takes the whole text", "a;b", "", '"', "a;b", ""},
        {"empty delimiter, quoted to the end", "\"a\"\"b\"", "", '"', "a\"b", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Shows that the token is overwritten, also with an empty result, and below even when the
        // call returns false.
        std::string token = "stale";
        EXPECT_TRUE(GetTokenS(text, token, c.delim, c.quote)) << c.what;
        EXPECT_EQ(token, c.token) << c.what;
        EXPECT_EQ(text, c.rest) << c.what;
    }
    std::string empty;
    std::string token = "stale";
    EXPECT_FALSE(GetTokenS(empty, token, ";", '"'));
    EXPECT_EQ(token, "");
}

TEST(GetTokenS, UnterminatedTokensRaiseAndLeaveTheText) {
    struct Case {
        std::string text;
        std::string delim;
        std::string message;
    };
    // A closing quote must be followed by the delimiter, or by the end of the text if the
    // delimiter is empty; anything else counts as unterminated. In the message a long text is cut,
    // here to 17 characters and three dots, while the token read so far is given in full.
    const Case cases[] = {
        {"\"ab", ";", "GetTokenS(\"ab,;): token sin terminar(ab)"},
        {"\"ab\"c;d", ";", "GetTokenS(\"ab\"c;d,;): token sin terminar(ab)"},
        {"\"a\"x", "", "GetTokenS(\"a\"x,): token sin terminar(a)"},
        {"\"abcdefghijklmnopqrstuvwxyz", ";", "GetTokenS(\"abcdefghijklmnop...,;): token sin terminar(abcdefghijklmnopqrstuvwxyz)"},
        {"\"", ";", "GetTokenS(\",;): token sin terminar()"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::string token;
        try {
            GetTokenS(text, token, c.delim, '"');
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Nothing is consumed on an error, so calling again with the same text would raise again.
        EXPECT_EQ(text, c.text);
    }
}

TEST(GetTokenS, LoopingOverAnyTextEnds) {
    for (const char* delim : {"", ";", "ab"}) {
        std::string text = "x;y;ab;z";
        std::string token;
        // A bound against an endless loop: the semicolon needs the most rounds, four, and
        // ASSERT_LT ends the test if a call stops shortening the text.
        int rounds = 0;
        while (GetTokenS(text, token, delim, '\0')) ASSERT_LT(++rounds, 10) << delim;
    }
}

TEST(Tokens, QuoteJoinAndAdd) {
    // Quotes are added only where the token holds the delimiter or the quote itself, and inner
    // quotes are doubled. A token that is already a well-formed quoted text is returned as it is,
    // so quoting twice does no harm.
    EXPECT_EQ(QuoteToken("a;b", '"', ";"), "\"a;b\"");
    EXPECT_EQ(QuoteToken("a\"b", '"', ""), "\"a\"\"b\"");
    EXPECT_EQ(QuoteToken("ab", '"', ";"), "ab");
    EXPECT_EQ(QuoteToken("\"a;b\"", '"', ";"), "\"a;b\"") << "already properly quoted";
    EXPECT_EQ(QuoteToken("\"a\"b\"", '"', ";"), "\"\"\"a\"\"b\"\"\"") << "an inner quote not doubled";
    EXPECT_EQ(QuoteToken("a;b", '\0', ";"), "a;b");

    EXPECT_EQ(JoinTokens("a", "b", ";", '"'), "a;b");
    // An empty side drops out together with its delimiter, and the other side is still quoted if
    // it needs it.
    EXPECT_EQ(JoinTokens("", "b;c", ";", '"'), "\"b;c\"");
    EXPECT_EQ(JoinTokens("a;x", "", ";", '"'), "\"a;x\"");
    // With quoting off the joined text no longer tells which semicolon was part of a token.
    EXPECT_EQ(JoinTokens("a;x", "b", ";", '\0'), "a;x;b");

    // Unlike JoinTokens, the left side is taken as a list already joined: a;b stays as it is and
    // only the new token is quoted.
    EXPECT_EQ(AddTokenS("a;b", "c;d", ";", '"'), "a;b;\"c;d\"");
    EXPECT_EQ(AddTokenS("a", "", ";", '"'), "a");
    EXPECT_EQ(AddTokenS("", "x", ";", '"'), "x");
}

// Fields holding the delimiter, another separator and quotes come back as
// they went in. Empty fields and fields that already look quoted are not
// round-trip material: AddTokenS drops the first and keeps the second as it
// stands, by design.
TEST(Tokens, JoinedFieldsComeBackThroughGetTokenS) {
    // The fixed seed gives the same fields on every run, so a failure can be repeated.
    std::mt19937 random(20260315);
    const char alphabet[] = {'a', 'b', ';', '|', '"', ' '};
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> fields;
        const int count = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < count; ++i) {
            std::string field;
            // Draws again when the field both begins and ends with a quote. Such a field could be
            // kept as already quoted and come back without its quotes. A field of one single quote
            // is allowed and has to survive.
            do {
                field.clear();
                const int length = 1 + static_cast<int>(random() % 6);
                // sizeof is exactly the number of characters, because the array is written as a
                // list and has no closing #0.
                for (int j = 0; j < length; ++j) field += alphabet[random() % sizeof alphabet];
            } while (field.size() >= 2 && field.front() == '"' && field.back() == '"');
            fields.push_back(field);
        }
        std::string text;
        for (const std::string& field : fields) text = AddTokenS(text, field, ";", '"');
        std::vector<std::string> back;
        std::string token;
        // A copy, since GetTokenS consumes its argument and the failure message needs the joined
        // text.
        std::string rest = text;
        while (GetTokenS(rest, token, ";", '"')) back.push_back(token);
        ASSERT_EQ(back, fields) << text;
    }
}

TEST(Tokens, QuotesAndNameValueParts) {
    const CharSet quotes = "\"'";
    struct Case {
        const char* line;
        const char* name;
        const char* value;
    };
    // A quoted name protects the = inside it, so "x=y"=2 splits at the second one. Name and value
    // are unquoted and their doubled quotes reduced to one. A bare name and an empty value both
    // give "", so the value alone does not tell them apart.
    const Case cases[] = {
        {"a=1", "a", "1"},
        {"a=b=c", "a", "b=c"},
        {"a", "a", ""},
        {"a=", "a", ""},
        {"=v", "", "v"},
        {"\"x=y\"=2", "x=y", "2"},
        {"'it''s'='v''w'", "it's", "v'w"},
        {"\"x=y\"", "x=y", ""},
        {"\"x\"y=1", "\"x\"y=1", ""},  // closing quote not followed by "=": no value
        {"\"open=1", "\"open=1", ""},  // never closed: the "=" after it is not looked for
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetNVName(c.line, quotes), c.name) << c.line;
        EXPECT_EQ(GetNVValue(c.line, quotes), c.value) << c.line;
    }
    // With no quote characters the quote is ordinary text and the first = splits.
    EXPECT_EQ(GetNVName("\"x=y\"=2", CharSet()), "\"x");

    // Reading ends at the first closing quote and drops what follows. If there is no matching
    // closing quote, the text comes back unchanged.
    EXPECT_EQ(UnquoteStr("'ab'cd'", quotes), "ab");
    EXPECT_EQ(UnquoteStr("\"a\"\"b\"", quotes), "a\"b");
    EXPECT_EQ(UnquoteStr("\"ab'", quotes), "\"ab'");
    EXPECT_EQ(UnquoteStr("\"", quotes), "\"");
    EXPECT_EQ(UnquoteStr("'ab'", "\""), "'ab'");

    // The result is the 1-based position after the closing quote: in "ab"c the quote is at 4, so
    // 5. 0 means not quoted or not closed.
    EXPECT_EQ(FindClosingQuote("\"ab\"c", quotes), 5);
    EXPECT_EQ(FindClosingQuote("\"a\"\"b\"", quotes), 7);
    EXPECT_EQ(FindClosingQuote("\"ab", quotes), 0);
    EXPECT_EQ(FindClosingQuote("\"\"", quotes), 3);
    EXPECT_EQ(FindClosingQuote("ab", quotes), 0);
    EXPECT_EQ(FindClosingQuote("\"ab\"", CharSet()), 0);

    // Only takes off the outer pair, leaving doubled quotes inside as they are, in contrast to
    // UnquoteStr. Both ends must be the same character, and a lone quote is not a pair.
    EXPECT_EQ(StripQuotes("'a''b'"), "a''b");
    EXPECT_EQ(StripQuotes("\"ab\""), "ab");
    EXPECT_EQ(StripQuotes("'ab\""), "'ab\"");
    EXPECT_EQ(StripQuotes("'"), "'");
    EXPECT_EQ(StripQuotes("''"), "");
}

}  // namespace
}  // namespace zor::test
