/*
 * Checks a registry of named text values that is shared global state, and the replacement of @NAME
 * marks in a text by those values. The fixture empties the registry and fixes the clock around
 * each test, so nothing leaks from one test to the next. A test stores values with SetVariable,
 * then reads them back or passes a text through ReplaceVariables, whose second argument can make
 * it keep unknown names. The last test follows the lifetime of objects attached to a name.
 */
#include "foundation/zorvariables.h"

#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "platform/core/exception.h"

namespace zor::test {
namespace {

// A registry of its own and today fixed at 15 March 2026 10:30 in every test.
class Variables : public ::testing::Test {
protected:
    void SetUp() override {
        ClearVariables();
        // Date expressions count from this day, so their expected results hold whenever the tests
        // run. The 10:30 must not show in them: today comes out as plain 2026-03-15.
        SetNowOverride(EncodeDate(2026, 3, 15) + EncodeTime(10, 30, 0, 0));
    }
    void TearDown() override {
        ClearVariables();
        SetNowOverride(std::nullopt);
    }
};

// Counts how many of its kind are alive.
struct Tracked {
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
    // A generated copy constructor would not raise the count while the copy's destructor would
    // still lower it, so copying is ruled out to keep alive exact.
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
};

TEST_F(Variables, KeysAreUpperCasedAndValuesTrimmed) {
    SetVariable("empresa", " 7 \t\r\n");
    EXPECT_EQ(GetVariable("EMPRESA"), "7");
    EXPECT_EQ(GetVariable("Empresa"), "7");
    SetVariable("EMPRESA", "8");
    EXPECT_EQ(GetVariable("empresa"), "8");
    SetVariable("año", "ñ");
    EXPECT_EQ(GetVariable("AÑO"), "ñ") << "upper case by the ANSI rules";
    EXPECT_EQ(GetVariable("OTRA"), "");
    // A value of blanks is trimmed to nothing and then reads the same as a name that was never
    // set.
    SetVariable("VACIA", "   ");
    EXPECT_EQ(GetVariable("VACIA"), "");

    ClearVariables();
    EXPECT_EQ(GetVariable("EMPRESA"), "");
}

TEST_F(Variables, ReplaceVariables) {
    SetVariable("A", "1");
    SetVariable("B", "2");
    SetVariable("EMPRESA", "EMP");
    // Stored as an ordinary variable so that the table can tell a plain lookup, which gives "hoy",
    // from a date expression, which needs the upper-case name and an opening bracket.
    SetVariable("FECHA_ACTUAL", "hoy");
    struct Case {
        const char* text;
        const char* expected;
        const char* shows;
    };
    // The parts of a date expression are day/month/year. A signed part is added to today's, an
    // unsigned one replaces it and an empty one leaves it. So "31/+1/" on 15 March 2026 means day
    // 31 one month later, which is clipped to 30 April.
    const Case cases[] = {
        {"x=@A and y=@B", "x=1 and y=2", "the character after a name stays"},
        {"COD_EMPRESA=@EMPRESA", "COD_EMPRESA=EMP", "a name at the end of the text"},
        {"@A", "1", "a name at position 1"},
        {"@NADA.x", ".x", "an unknown name gives nothing"},
        {"a@", "a", "an empty name at the end gives nothing"},
        {"@a_b9", "", "names take digits, lower case and underscores"},
        {"(@A)", "(1)", "a bracket ends a name"},
        {"sin variables", "sin variables", "nothing to replace"},
        {"", "", "empty text"},
        {"@FECHA_ACTUAL(+0/+0/+0)", "2026-03-15", "today"},
        {"F>='@FECHA_ACTUAL(1/+0/+0)'", "F>='2026-03-01'", "first day of the month"},
        {"@FECHA_ACTUAL(+0/-1/+0) y", "2026-02-15 y", "one month earlier"},
        {"@FECHA_ACTUAL( 31 / +1 / )", "2026-04-30", "blanks around the parts, clipped to April"},
        {"@fecha_actual(1/1/2024)", "hoy(1/1/2024)",
         "in lower case it is the variable FECHA_ACTUAL, the bracket copied"},
        {"@FECHA_ACTUAL", "hoy", "without a bracket it is the variable"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceVariables(c.text), c.expected) << c.shows;
}

TEST_F(Variables, ReplaceVariablesRaisesAndNeverShortens) {
    SetVariable("A", "1");
    struct Case {
        const char* text;
        const char* message;  // nullptr: the syntax error naming the whole text
        const char* shows;
    };
    const Case cases[] = {
        {"@A@B", nullptr, "an @ inside a name"},
        {"@@", nullptr, "an @ right after an @"},
        {"COD=@A AND F>=@FECHA_ACTUAL(1/2", nullptr, "a date expression left open"},
        {"F>=@FECHA_ACTUAL(", nullptr, "a bracket at the end"},
        {"@FECHA_ACTUAL(31/2/+0)", "Argumento no válido al formar una fecha", "31 February"},
        {"@FECHA_ACTUAL(x/+0/+0)", "'x' no es un número entero válido.", "a part that is no integer"},
    };
    for (const Case& c : cases) {
        try {
            const std::string result = ReplaceVariables(c.text);
            ADD_FAILURE() << c.shows << ": gave " << result;
        } catch (const Exception& e) {
            // The null check has to come first, because building a std::string from a null pointer
            // is undefined.
            EXPECT_EQ(e.Message(), c.message
                                       ? std::string(c.message)
                                       : std::string("Error de sintaxis en el variable ") + c.text)
                << c.shows;
        }
    }
}

// A user's filter keeps what names no variable ("@" in an e-mail address).
TEST_F(Variables, ReplaceVariablesKeepingUnknownNames) {
    SetVariable("EMPRESA", "7");
    SetVariable("VACIA", "");
    // Keep mode tells an unknown name from a known one that is empty: @VACIA vanishes. In
    // "a@@empresa@b" the first @ follows a letter and stays, the second follows an @ and becomes
    // 7, and "@b" stays as typed.
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"=@EMPRESA", "=7"},
        {"ana@correo.es", "ana@correo.es"},
        {"@VACIA|x", "|x"},
        {"a@@empresa@b", "a@7@b"},
        {"fin@", "fin@"},
        // After a letter or a digit an "@" is part of the word typed.
        {"ventas@empresa.es", "ventas@empresa.es"},
        {"Ñ@EMPRESA", "Ñ@EMPRESA"},
        {"7@EMPRESA", "7@EMPRESA"},
        {"(@EMPRESA)", "(7)"},
        {"_@EMPRESA", "_7"},
        {"@FECHA_ACTUAL(+1//)", "2026-03-16"},
        {"@FECHA_ACTUAL", "@FECHA_ACTUAL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceVariables(c.text, UnknownVariable::Keep), c.result) << c.text;
    // Keeping unknown names does not soften the syntax check: a date expression left open still
    // raises.
    EXPECT_THROW(ReplaceVariables("@FECHA_ACTUAL(1/1", UnknownVariable::Keep), Exception);
}

TEST_F(Variables, AttachedObjectsAreSharedAndFreedWhenReleased) {
    auto first = std::make_shared<Tracked>();
    std::weak_ptr<Tracked> firstSeen = first;
    // Moving the pointer leaves the registry as sole owner, so the weak pointer expires exactly
    // when the registry lets go.
    SetVariable("X", "1", std::move(first));
    SetVariable("X", "2");
    EXPECT_FALSE(firstSeen.expired()) << "a value without an object keeps the attachment";

    auto second = std::make_shared<Tracked>();
    // The lower-case name reaches the same entry. The pointer is passed by copy, so the test stays
    // an owner and the object outlives ClearVariables.
    SetVariable("x", "3", second);
    EXPECT_TRUE(firstSeen.expired()) << "the replaced object is freed";
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(GetVariable("X"), "3");

    ClearVariables();
    EXPECT_EQ(Tracked::alive, 1) << "the caller still holds the second one";
    second.reset();
    EXPECT_EQ(Tracked::alive, 0);

    SetVariable("Y", "", std::make_shared<Tracked>());
    ClearVariables();
    EXPECT_EQ(Tracked::alive, 0);
}

}  // namespace
}  // namespace zor::test
