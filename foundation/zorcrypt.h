#pragma once
// The password cipher of the access service on the database host: Blowfish
// in ECB mode under a key derived from a fixed text, the last block padded
// with zeros. The weak scheme is the service's protocol and must stay as it
// is; there is no deciphering side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nettle/blowfish.h>

namespace zor {

inline constexpr std::size_t kBlowFishKeySize = 56;
using TZorBlowFishKey = std::array<std::uint8_t, kBlowFishKeySize>;

// The published Blowfish block cipher. A block is two 32-bit words, L from
// bytes 0-3 and R from bytes 4-7, each stored least significant byte first,
// which is how the access service reads them; the published test vectors
// write each half the other way round.
class TZorBlowFish {
public:
    // Key of 1 to 56 bytes; raises when the cipher refuses it.
    TZorBlowFish(const std::uint8_t* key, std::size_t length);
    void EncryptBlock(std::uint8_t block[8]) const;

private:
    blowfish_ctx context_;
};

// Enciphers whatever is written to it, block by block, onto the end of a
// text used as a byte sink. The last partial block is padded with zero bytes
// when the writer goes (or at Flush); an empty input writes nothing.
class TZorBlowFishEncryptStream {
public:
    TZorBlowFishEncryptStream(const std::uint8_t* key, std::size_t length,
                              std::string& destination);
    ~TZorBlowFishEncryptStream();
    TZorBlowFishEncryptStream(const TZorBlowFishEncryptStream&) = delete;
    TZorBlowFishEncryptStream& operator=(const TZorBlowFishEncryptStream&) = delete;

    std::size_t Write(const void* bytes, std::size_t count);
    void Flush();

private:
    TZorBlowFish cipher_;
    std::string& destination_;
    std::array<std::uint8_t, 8> block_{};
    std::size_t buffered_ = 0;
};

// MD4 digests of the text, of the text rotated left by one character, by
// two..., concatenated up to 56 bytes. The text's bytes are taken as they are.
TZorBlowFishKey BlowFishKeyFromStr(std::string_view text);

// The password (UTF-8) in Windows-1252, enciphered under the key of the
// fixed text: raw bytes, a multiple of 8 in length, empty for an empty
// password. Never raises: a failure is traced and gives an empty result.
std::string CryptPw(std::string_view password) noexcept;

}  // namespace zor
