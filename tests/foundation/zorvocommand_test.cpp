/*
 * Tests the parser for commands of the form NAME:parameter;parameter;@id and the queue that holds
 * parsed commands. Parse fills Text, Name, Params and Id, where -1 stands for no id, and its
 * second argument decides whether the last parameter is taken as the id in any case. The queue
 * drops its oldest commands when it passes its count limit or the memory it may use. The memory
 * test builds its queue through RunInChild and gets the result back as text.
 */
#include "foundation/zorvocommand.h"

#include <vector>

#include <gtest/gtest.h>

#include "foundation/zorvocommandqueue.h"
#include "tests/support/childrun.h"

namespace zor::test {
namespace {

// Copies the parameters into a vector so that one comparison covers both their number and their
// content.
std::vector<std::string> ParamsOf(const TZorvoCommand& command) {
    return std::vector<std::string>(command.Params.begin(), command.Params.end());
}

TEST(ZorvoCommand, ParseTable) {
    struct Case {
        const char* name;
        std::string text;
        std::string expectedName;
        std::vector<std::string> params;
        int id;
    };
    // A quoted parameter counts as such when a separator or the end follows its closing quote;
    // otherwise it is read again as unquoted text and its quotes stay. So "a;b"c;d is cut at each
    // separator into "a, then b"c, then d. An opening quote with neither a closing quote nor a
    // separator after it is simply dropped.
    const Case cases[] = {
        {"name alone", "RA", "RA", {}, -1},
        {"name upper-cased only", "ra:x", "RA", {"x"}, -1},
        {"empty parameter text", "A:", "A", {}, -1},
        {"id after a parameter", "RA:CLIENTES;@17", "RA", {"CLIENTES"}, 17},
        {"negative id", "RA:T;@-3", "RA", {"T"}, -3},
        {"id alone", "RA:@5", "RA", {}, 5},
        {"non-integer id is a parameter", "RA:CLIENTES;@abc", "RA", {"CLIENTES", "@abc"}, -1},
        {"id only when last", "RA:@1;x", "RA", {"@1", "x"}, -1},
        {"trailing separator adds nothing", "A:x;", "A", {"x"}, -1},
        {"empty first parameter kept", "A:;x", "A", {"", "x"}, -1},
        {"empty middle parameter kept", "A:x;;y", "A", {"x", "", "y"}, -1},
        {"a lone separator is one empty parameter", "A:;", "A", {""}, -1},
        {"quoted with separator and doubled quotes",
         "MSG:\"hola; mundo\";\"dijo \"\"si\"\"\"",
         "MSG",
         {"hola; mundo", "dijo \"si\""},
         -1},
        {"quoted then id", "MSG:\"a;b\";@2", "MSG", {"a;b"}, 2},
        {"unterminated quote falls back at the separator", "X:\"a;b", "X", {"\"a", "b"}, -1},
        {"unterminated quote without separator", "X:\"ab", "X", {"ab"}, -1},
        {"stray quote goes on unquoted", "X:\"ab\"c;d", "X", {"\"ab\"c", "d"}, -1},
        {"stray quote after a separator cuts there", "X:\"a;b\"c;d", "X", {"\"a", "b\"c", "d"}, -1},
        {"quote inside an unquoted parameter", "X:a\"b;c", "X", {"a\"b", "c"}, -1},
        {"lone quote", "X:\"", "X", {""}, -1},
        {"colon in a parameter", "URL:http://x;y", "URL", {"http://x", "y"}, -1},
        {"ANSI upper case of the name", "a\xC3\xB1o:1", "A\xC3\x91O", {"1"}, -1},
    };
    for (const Case& c : cases) {
        TZorvoCommand command;
        // With false, the last parameter becomes the id just when it is an @ followed by an
        // integer; otherwise it stays a parameter.
        command.Parse(c.text, false);
        EXPECT_EQ(command.Text, c.text) << c.name;
        EXPECT_EQ(command.Name, c.expectedName) << c.name;
        EXPECT_EQ(ParamsOf(command), c.params) << c.name;
        EXPECT_EQ(command.Id, c.id) << c.name;
    }
}

TEST(ZorvoCommand, IdAlwaysTakesTheLastParameter) {
    struct Case {
        std::string text;
        std::vector<std::string> params;
        int id;
    };
    // With true, the last parameter is removed whatever it holds, and the @ is optional. A "y"
    // without @ is no integer and gives -1, while "@abc" raises an error, as checked below.
    const Case cases[] = {
        {"A:x;@7", {"x"}, 7},
        {"A:x;12", {"x"}, 12},
        {"A:x;y", {"x"}, -1},
        {"A:x", {}, -1},
    };
    for (const Case& c : cases) {
        TZorvoCommand command;
        command.Parse(c.text, true);
        EXPECT_EQ(ParamsOf(command), c.params) << c.text;
        EXPECT_EQ(command.Id, c.id) << c.text;
    }
    TZorvoCommand command;
    try {
        command.Parse("A:x;@abc", true);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "'abc' no es un número entero válido.");
    }
}

TEST(ZorvoCommand, ParseReplacesWhatWasThere) {
    TZorvoCommand command;
    command.Parse("A:x;y;@3", false);
    // The second text has neither parameters nor an id, so anything left over from the first would
    // show.
    command.Parse("B", false);
    EXPECT_EQ(command.Name, "B");
    EXPECT_TRUE(command.Params.Empty());
    EXPECT_EQ(command.Id, -1);
}

TEST(ZorvoCommand, AssignAndClear) {
    TZorvoCommand source;
    source.Parse("RA:T;@9", false);
    TZorvoCommand copy;
    copy.Parse("OTRO:1;2", false);
    copy.Assign(&source);
    EXPECT_EQ(copy.Text, "RA:T;@9");
    EXPECT_EQ(ParamsOf(copy), std::vector<std::string>{"T"});
    EXPECT_EQ(copy.Id, 9);
    // Assigning null resets the command to its empty state, with Id back at -1.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Text, "");
    EXPECT_EQ(copy.Name, "");
    EXPECT_TRUE(copy.Params.Empty());
    EXPECT_EQ(copy.Id, -1);
}

// The number becomes the only parameter, which lets the queue tests tell which commands were kept.
TZorvoCommand Numbered(int n) {
    TZorvoCommand command;
    command.Parse("N:" + std::to_string(n), false);
    return command;
}

TEST(ZorvoCommandQueue, KeepsTheNewestUpToItsLimit) {
    TZorvoCommandQueue newestOnly(1);
    // An empty queue answers Newest with a blank command, so callers need no check beforehand.
    EXPECT_EQ(newestOnly.Newest().Name, "");
    EXPECT_EQ(newestOnly.Newest().Id, -1);
    for (int n = 1; n <= 3; ++n) newestOnly.Push(Numbered(n));
    EXPECT_EQ(newestOnly.Count(), 1u);
    EXPECT_EQ(newestOnly.Newest().Params[0], "3");

    TZorvoCommandQueue many(10000);
    for (int n = 1; n <= 10000; ++n) many.Push(Numbered(n));
    EXPECT_EQ(many.Count(), 10000u);
    EXPECT_EQ(many.Oldest().Params[0], "1");
    // One push beyond the limit removes exactly the oldest command: "1" goes and "2" becomes the
    // oldest.
    many.Push(Numbered(10001));
    EXPECT_EQ(many.Count(), 10000u);
    EXPECT_EQ(many.Oldest().Params[0], "2");
    EXPECT_EQ(many.Newest().Params[0], "10001");
}

// Datagrams of 65,000 empty parameters hold some 2.6 MB each, so ten
// thousand of them (the count limit) would hold 26 GB; the queue keeps the
// newest that fit its memory: fewer than forty of them.
TEST(ZorvoCommandQueue, KeepsTheNewestThatFitItsMemory) {
    const ChildOutcome outcome = RunInChild(
        [] {
            TZorvoCommandQueue queue(10000);
            const std::string parameters(65000, ';');
            for (int n = 1; n <= 40; ++n) {
                TZorvoCommand command;
                // The 65,000 separators give as many empty parameters, and the number after them
                // becomes the last one, which identifies the command.
                command.Parse("N:" + parameters + std::to_string(n), false);
                queue.Push(std::move(command));
            }
            const StringList& newest = queue.Newest().Params;
            // The bool turns into "1" or "0", so the expected "1 40" means that fewer than 40
            // commands remain and that the newest is the fortieth.
            return std::to_string(queue.Count() < 40) + " " + newest[newest.Count() - 1];
        },
        512);
    // Checked before the result, so that a child that failed shows its reason first.
    EXPECT_EQ(outcome.Failure, "");
    EXPECT_EQ(outcome.Result, "1 40");
}

}  // namespace
}  // namespace zor::test
