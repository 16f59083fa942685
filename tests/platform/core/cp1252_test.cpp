/*
 * Checks the conversions between CP1252 and UTF-8 in both directions. Single bytes are compared
 * with the system's iconv, except the five the code page leaves undefined, which must become the
 * control characters of the same number. The whole byte range then goes to UTF-8 and back, and
 * tables of short texts cover replacement, malformed input and the choice between the two
 * encodings.
 */
#include "platform/core/cp1252.h"

#include <iconv.h>

#include <gtest/gtest.h>

#include "platform/core/utf8.h"

namespace {

// glibc's own CP1252 converter, the reference for the bytes the code page defines.
std::string IconvToUtf8(unsigned char byte) {
    iconv_t converter = iconv_open("UTF-8", "CP1252");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPointer = in;
    char* outPointer = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // iconv moves the pointers on and lowers the counts, so the bytes written are the buffer size
    // less what is left: for 0x80, the euro sign, 8 - 5 = 3.
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) return {};
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1252, DefinedBytesMatchTheSystemConverterAndUndefinedOnesAreC1Controls) {
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const std::string utf8 = zor::Cp1252ToUtf8(std::string(1, static_cast<char>(byte)));
        const bool undefined = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (undefined) {
            EXPECT_EQ(zor::Cp1252ToCodePoint(byte), char32_t{byte}) << value;
            // Code points 0x80 to 0xBF take the lead byte C2 followed by their own value, so 0x81
            // becomes C2 81.
            EXPECT_EQ(utf8, (std::string{'\xC2', static_cast<char>(byte)})) << value;
        } else {
            EXPECT_EQ(utf8, IconvToUtf8(byte)) << "byte " << value;
        }
    }
}

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (unsigned value = 0; value < 256; ++value) all += static_cast<char>(value);
    const std::string utf8 = zor::Cp1252ToUtf8(all);
    EXPECT_TRUE(zor::IsValidUtf8(utf8));
    EXPECT_EQ(zor::Utf8Length(utf8), 256u);
    EXPECT_EQ(zor::Utf8ToCp1252(utf8), all);
    // Taken as UTF-8 this string is malformed, since 0x80 follows 0x7F with no lead byte, so the
    // CP1252 reading is chosen.
    EXPECT_EQ(zor::DecodeUtf8OrCp1252(all), utf8);
}

TEST(Cp1252, Utf8ToCp1252) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"ascii unchanged", "abc 123", "abc 123"},
        {"spanish letters", "a\xC3\xB1o \xC3\x91", "a\xF1o \xD1"},
        {"euro and Š from the 80-9F block", "\xE2\x82\xAC\xC5\xA0", "\x80\x8A"},
        {"no place in the code page gives the replacement", "x\xE4\xB8\xADy\xF0\x9F\x98\x80", "x?y?"},
        {"a C1 control the code page lacks", "\xC2\x80", "?"},
        {"malformed bytes are kept as they stand", "a\xF1o", "a\xF1o"},
    };
    for (const Case& c : cases) EXPECT_EQ(zor::Utf8ToCp1252(c.utf8), c.expected) << c.what;
    // One replacement stands for the whole character, not for each of its three bytes.
    EXPECT_EQ(zor::Utf8ToCp1252("\xE4\xB8\xAD", '_'), "_");
}

TEST(Cp1252, DecodeKeepsValidUtf8AndReadsAnythingElseAsCp1252) {
    EXPECT_EQ(zor::DecodeUtf8OrCp1252("a\xC3\xB1o"), "a\xC3\xB1o");
    // F1 would open a four-byte sequence, but the letter after it is no continuation byte.
    EXPECT_EQ(zor::DecodeUtf8OrCp1252("a\xF1o"), "a\xC3\xB1o");
    EXPECT_EQ(zor::DecodeUtf8OrCp1252("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(zor::DecodeUtf8OrCp1252(""), "");
}

}  // namespace
