/*
 * Covers validation, counting, cutting, encoding and case-blind comparison of UTF-8 text. Counts
 * and cuts work in characters while storage is in bytes, and malformed bytes are tolerated
 * everywhere except in the validity check. Case changes cover the letters of the cp1252 code page,
 * and comparison folds to upper case by the same rules.
 */
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, Validity) {
    struct Case {
        const char* what;
        std::string text;
        bool valid;
    };
    // "\xC0\xAF" spells '/' in two bytes although one is enough. "\xED\xA0\x80" would be U+D800,
    // and "\xF4\x90\x80\x80" would be U+110000. The byte 0xF1 announces a four-byte sequence, so
    // the plain 'o' after it breaks it. The text with a NUL gives its length, as it would
    // otherwise end after "a".
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "abc", true},
        {"two, three and four bytes", "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"lone continuation byte", "a\x80", false},
        {"truncated sequence at the end", "a\xE2\x82", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cp1252 byte", "a\xF1o", false},
        {"embedded NUL is a character", std::string("a\0b", 3), true},
    };
    for (const Case& c : cases) EXPECT_EQ(zor::IsValidUtf8(c.text), c.valid) << c.what;
}

TEST(Utf8, CountsAndTruncationNeverSplitASequence) {
    const std::string text = "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ñ € 😀 z
    EXPECT_EQ(zor::Utf8Length(text), 5u);
    const char* prefixes[] = {"", "a", "a\xC3\xB1", "a\xC3\xB1\xE2\x82\xAC",
                              "a\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80"};
    for (std::size_t n = 0; n < 5; ++n) EXPECT_EQ(zor::Utf8Truncate(text, n), prefixes[n]) << n;
    EXPECT_EQ(zor::Utf8Truncate(text, 5), text);
    EXPECT_EQ(zor::Utf8Truncate(text, 99), text);
    // The first three characters take 1 + 2 + 3 bytes, so the fourth starts at 6. A count past the
    // end gives the size of the text.
    EXPECT_EQ(zor::Utf8ByteOffset(text, 3), 6u);
    EXPECT_EQ(zor::Utf8ByteOffset(text, 99), text.size());
    // Malformed bytes count one each, and a truncated sequence is not read past the end.
    EXPECT_EQ(zor::Utf8Length("\xF1\xE2\x82"), 3u);
    EXPECT_EQ(zor::Utf8Truncate("\xF1\xE2\x82", 1), "\xF1");
}

TEST(Utf8, EncodeDecodeRoundTrip) {
    // The values sit at the edges where the length changes: U+07FF is the last with two bytes,
    // U+0800 the first with three, U+10000 the first with four, and U+10FFFF the last of all.
    for (char32_t codePoint : {U'\0', U'A', U'\u00F1', U'\u07FF', U'\u0800', U'\u20AC', U'\uFFFF',
                               U'\U00010000', U'\U0010FFFF'}) {
        std::string text;
        zor::AppendUtf8(text, codePoint);
        char32_t decoded = 0;
        EXPECT_EQ(zor::DecodeUtf8(text, 0, decoded), text.size());
        EXPECT_EQ(decoded, codePoint);
    }
}

TEST(Utf8, CaseFollowsTheAnsiRules) {
    struct Case {
        const char* what;
        const char* lower;
        const char* upper;
    };
    // The pairs are not a fixed distance apart: ñ and Ñ differ by 32, š and Š by one, and ÿ goes
    // from U+00FF to U+0178, so one offset can't serve them all.
    const Case cases[] = {
        {"ascii", "abc xyz 09", "ABC XYZ 09"},
        {"spanish", "\xC3\xB1" "and\xC3\xBA \xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBC",
         "\xC3\x91" "AND\xC3\x9A \xC3\x81\xC3\x89\xC3\x8D\xC3\x93\xC3\x9C"},
        {"latin-1 ends: à and þ", "\xC3\xA0\xC3\xBE", "\xC3\x80\xC3\x9E"},
        {"cp1252 extras š œ ž ÿ", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zor::Utf8UpperCase(c.lower), c.upper) << c.what;
        EXPECT_EQ(zor::Utf8LowerCase(c.upper), c.lower) << c.what;
    }
    // Left alone: ÷ and × (not letters), ß and µ (no single upper form in the code page),
    // letters outside the code page, and malformed bytes.
    for (const char* unchanged : {"\xC3\xB7\xC3\x97", "\xC3\x9F\xC2\xB5", "\xD0\xB4", "\xF1"}) {
        EXPECT_EQ(zor::Utf8UpperCase(unchanged), unchanged);
        EXPECT_EQ(zor::Utf8LowerCase(unchanged), unchanged);
    }
}

TEST(Utf8, CompareTextIgnoresCase) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        int sign;
    };
    // '_' lies between the capitals and the small letters, so folding to lower case would put "a_"
    // before "AB". In the rows with ñ against Ñ the first byte, 0xC3, is the same and only the
    // second differs. Skipping equal bytes must therefore not resume in the middle of a character,
    // where the rest would look malformed.
    const Case cases[] = {
        {"equal but for case", "Mu\xC3\xB1oz", "MU\xC3\x91OZ", 0},
        {"prefix sorts first", "ab", "ABC", -1},
        {"folds to upper case, so '_' sorts after letters", "a_", "AB", 1},
        {"accented after plain", "\xC3\xA1", "Z", 1},
        {"empty", "", "", 0},
        {"malformed byte after every character", "\xF1", "\xF0\x9F\x98\x80", 1},
        // Long shared beginnings, as the names of one table's columns have.
        {"case differs past the shared bytes", "SS_TAREA=COD_tarea", "SS_TAREA=COD_TAREA", 0},
        {"case differs within the first bytes", "ss_tarea=COD", "SS_TAREA=COD", 0},
        {"longer after a shared beginning", "SS_TAREA=COD_TAREA_2", "ss_tarea=cod_tarea", 1},
        {"accented letter after a shared beginning", "SS_TAREA=A\xC3\xB1O", "SS_TAREA=A\xC3\x91O", 0},
        {"accented letter among the shared bytes", "\xC3\xB1SS_TAREA=B", "\xC3\x91SS_TAREA=A", 1},
        {"malformed byte after a shared beginning", "SS_TAREA=\xF1", "SS_TAREA=\xF0\x9F\x98\x80", 1},
    };
    for (const Case& c : cases) {
        const int result = zor::Utf8CompareText(c.a, c.b);
        // Only the sign of the result is checked, not its size. Utf8SameText has to agree with a
        // result of zero.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.what;
        EXPECT_EQ(zor::Utf8SameText(c.a, c.b), c.sign == 0) << c.what;
    }
}

}  // namespace
