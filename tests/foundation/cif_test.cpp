/*
 * Runs Spanish tax numbers through ComprobarCif and checks its three results: whether the number
 * is valid, the input rewritten in place in cleaned form, and the proposed correction. A refused
 * number can still get a correction, and one whose shape is not accepted gets none.
 */
#include "foundation/cif.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

TEST(ComprobarCif, Table) {
    struct Case {
        const char* shows;
        std::string input;
        bool valid;
        std::string cleaned;
        std::string corrected;  // "=" : left unchanged
    };
    // The NIF letter follows from the number modulo 23: 12345678 leaves 14, which is Z. For the
    // CIF digits 1234567, the even places add 2+4+6=12 and the doubled odd ones 2+6+1+5=14; 26
    // needs 4 to reach 30, written as 4 or as the letter D.
    const Case cases[] = {
        {"NIF with separators", "12.345.678-z", true, "12345678Z", "12345678Z"},
        {"NIF with a wrong letter", "12345678A", false, "12345678A", "12345678Z"},
        {"NIE X", "X1234567L", true, "X1234567L", "X1234567L"},
        {"NIE Y counts as 1", "Y1234567X", true, "Y1234567X", "Y1234567X"},
        {"NIE Z counts as 2", "z-1234567-r", true, "Z1234567R", "Z1234567R"},
        {"CIF with a letter tail gets a letter control", "B-1234567-X", false, "B1234567X",
         "B1234567D"},
        {"CIF with a digit control", "a58818501", true, "A58818501", "A58818501"},
        {"CIF with eight digits: the eighth is its tail", "B12345674", true, "B12345674",
         "B12345674"},
        {"the moved digit heads the tail, which is then no letter", "B12345678X", false,
         "B12345678X", "B12345674"},
        {"CIF P prefix takes a letter control", "P1234567D", true, "P1234567D", "P1234567D"},
        {"CIF P prefix with a digit is corrected to a letter", "P12345674", false, "P12345674",
         "P1234567D"},
        {"two letters first are accepted unchanged", "es-b12345674", true, "ES-B12345674",
         "ES-B12345674"},
        {"six-digit NIF never validates", "123456S", false, "123456S", "0123456S"},
        {"NIF with nine digits is refused", "123456789Z", false, "123456789Z", "="},
        {"CIF with six digits is refused", "B123456", false, "B123456", "="},
        {"unknown first letter is refused", "T1234567L", false, "T1234567L", "="},
        {"Ñ counts as a letter, so no NIE", "\xC3\xB1" "1234567L", false, "\xC3\x91" "1234567L",
         "="},
    };
    for (const Case& c : cases) {
        std::string cif = c.input;
        // Preset to a mark no correction uses, so that an output left untouched differs from one
        // that was set.
        std::string corrected = "=";
        EXPECT_EQ(ComprobarCif(cif, corrected), c.valid) << c.shows;
        EXPECT_EQ(cif, c.cleaned) << c.shows;
        EXPECT_EQ(corrected, c.corrected) << c.shows;
    }
}

}  // namespace
}  // namespace zor::test
