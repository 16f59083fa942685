/*
 * Checks the password cipher both against fixed results and by its properties. CryptPw brings the
 * text to Windows-1252, derives a Blowfish key with BlowFishKeyFromStr and returns raw cipher
 * bytes, which Hex makes comparable. The lower layers are also tested alone: the key derivation,
 * the block cipher, and the stream that gathers written bytes into blocks of eight. A change that
 * alters any golden value changes what the same password enciphers to.
 */
#include "foundation/zorcrypt.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

// Reading the bytes as unsigned keeps values from 80 up from becoming negative indexes. C6 gives
// "C" from the high four bits and "6" from the low four.
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Hex(const TZorBlowFishKey& key) {
    return Hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

// Computed independently with two other Blowfish/MD4 implementations.
TEST(Crypt, GoldenVectors) {
    struct Case {
        const char* name;
        std::string password;
        std::string expected;
    };
    const Case cases[] = {
        {"empty gives nothing", "", ""},
        {"one byte, one padded block", "a", "15C6EFA972A27D90"},
        {"seven bytes", "secreto", "A59BA2FB119655E4"},
        {"exactly one block", "12345678", "2AF293E764EDA7C5"},
        {"ninth byte padded into a second block", "123456789", "2AF293E764EDA7C54E83C350DCE44988"},
        {"UTF-8 enie enciphered as its Windows-1252 byte",
         "contrase\xC3\xB1"
         "a",
         "45358CEB3CF9CE19D5A0A81635C9136D"},
    };
    // Eight bytes fill one block and get no extra padding block. The nine-byte case begins with
    // the same 2AF293E764EDA7C5, because its first eight bytes are the same.
    for (const Case& c : cases) EXPECT_EQ(Hex(CryptPw(c.password)), c.expected) << c.name;
}

TEST(Crypt, KeyFromTheFixedTextIsGolden) {
    EXPECT_EQ(Hex(BlowFishKeyFromStr("tupr\xE4"
                                     "7/2")),
              "1D73085FB3BD1203EE87B693BACA53ABC2F4F26CA71C25F7C5BAA66153FA9F26"
              "1C554D4994E225E80668D8A501DD2991622096A422F9F0E3");
}

TEST(Crypt, KeyIsTheDigestsOfTheRotatedText) {
    // "ab", "ba", "ab", "ba": the third digest repeats the first, the last
    // eight bytes begin the second.
    const TZorBlowFishKey key = BlowFishKeyFromStr("ab");
    // Three digests of 16 bytes and half of a fourth make 3 x 16 + 8 = 56 bytes. Bytes 0 to 15
    // return at 32, and bytes 16 to 23 return at 48.
    EXPECT_TRUE(std::equal(key.begin(), key.begin() + 16, key.begin() + 32));
    EXPECT_FALSE(std::equal(key.begin(), key.begin() + 16, key.begin() + 16));
    EXPECT_TRUE(std::equal(key.begin() + 16, key.begin() + 24, key.begin() + 48));
    // An empty text still fills all 56 bytes.
    const TZorBlowFishKey empty = BlowFishKeyFromStr("");
    EXPECT_EQ(Hex(empty).substr(0, 32), "31D6CFE0D16AE931B73C59D7E0C089C0");  // MD4("")
    // Rotating an empty text leaves it empty, so the digests repeat.
    EXPECT_TRUE(std::equal(empty.begin(), empty.begin() + 16, empty.begin() + 16));
}

// The published zero-key vector 4EF997456198DD78, each half read the other
// way round.
TEST(Crypt, ZeroKeyZeroBlockHasEachHalfReversed) {
    const std::uint8_t key[8] = {};
    std::uint8_t block[8] = {};
    // The block is enciphered in place. The half 4EF99745 comes out as 4597F94E, its lowest byte
    // first.
    TZorBlowFish(key, sizeof key).EncryptBlock(block);
    EXPECT_EQ(Hex(std::string_view(reinterpret_cast<const char*>(block), 8)), "4597F94E78DD9861");
}

TEST(Crypt, KeyLengthOutsideOneTo56IsRefused) {
    // The array has 57 bytes so that even the refused length lies inside it. The accepted ends, 1
    // and 56, pass by not throwing.
    const std::uint8_t key[57] = {1};
    EXPECT_THROW(TZorBlowFish(key, 0), Exception);
    EXPECT_THROW(TZorBlowFish(key, 57), Exception);
    std::uint8_t block[8] = {};
    TZorBlowFish(key, 1).EncryptBlock(block);
    TZorBlowFish(key, 56).EncryptBlock(block);
}

// Blocks are enciphered independently, with no chaining and no position mixed in.
TEST(Crypt, EqualBlocksGiveEqualCipherBlocks) {
    const std::string twice = CryptPw("abcdefghabcdefgh");
    ASSERT_EQ(twice.size(), 16u);
    EXPECT_EQ(twice.substr(0, 8), twice.substr(8));
}

TEST(Crypt, WriterBuffersAcrossWritesAndPadsOnce) {
    const TZorBlowFishKey key = BlowFishKeyFromStr("clave");
    std::string whole;
    {
        TZorBlowFishEncryptStream writer(key.data(), key.size(), whole);
        EXPECT_EQ(writer.Write("0123456789", 10), 10u);
    }
    std::string pieces;
    {
        TZorBlowFishEncryptStream writer(key.data(), key.size(), pieces);
        writer.Write("012", 3);
        writer.Write("", 0);
        // Now 3 + 0 + 7 = 10 bytes are written: eight have gone out and two wait for Flush to pad
        // them. Neither the second Flush nor the destructor may add another block, or the size
        // would not stay at 16.
        writer.Write("3456789", 7);
        EXPECT_EQ(pieces.size(), 8u);  // the full block goes out at once
        writer.Flush();
        writer.Flush();
    }
    EXPECT_EQ(whole.size(), 16u);
    EXPECT_EQ(pieces, whole);
}

// A lone F1 is not valid UTF-8, so it is taken as the Windows-1252 byte that C3 B1 is converted
// to.
TEST(Crypt, UtfEightAndWindows1252FormsGiveTheSameBytes) {
    EXPECT_EQ(CryptPw("contrase\xC3\xB1"
                      "a"),
              CryptPw("contrase\xF1"
                      "a"));
    EXPECT_EQ(CryptPw("\xE2\x82\xAC"
                      "uro"),
              CryptPw("\x80"
                      "uro"));  // the euro sign is 80
}

TEST(Crypt, TraceHoldsNeitherPasswordNorCipherBytes) {
    TempDir dir;
    TraceSettings settings;
    settings.Level = tlIgnore;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    const std::string cipher = CryptPw("secreto");
    // The trace settings are shared by the whole process, so the defaults go back before the log
    // is read.
    SetTrace(TraceSettings{});
    std::ifstream in(dir / "traza.log", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string log = content.str();
    EXPECT_EQ(log.find("secreto"), std::string::npos);
    EXPECT_EQ(log.find(cipher), std::string::npos);
    // These lines prove that the calls were traced at all. With an empty log the two checks above
    // would pass without showing anything.
    EXPECT_NE(log.find("CryptPw(xxx)..."), std::string::npos);
    EXPECT_NE(log.find("CryptPw = xxx (8 bytes)"), std::string::npos);
    EXPECT_NE(log.find("BlowFishKeyFromStr = xxx"), std::string::npos);
}

}  // namespace
}  // namespace zor::test
