/*
 * Turns a UTF-8 password into cipher bytes. CryptPw derives a 56-byte key from a constant text,
 * converts the password to Windows-1252 and writes it to a stream that gathers eight-byte blocks,
 * enciphers each and appends it to the caller's string. Nettle does the ciphering, behind a
 * wrapper that reverses the bytes of both halves of a block. The output is complete only after
 * Flush or the stream's destruction, and Flush belongs at the end, since it closes a partial block
 * with padding.
 */
#include "foundation/zorcrypt.h"

#include <algorithm>

#include <nettle/md4.h>

#include "foundation/trace.h"
#include "platform/core/cp1252.h"
#include "platform/core/exception.h"

namespace zor {

namespace {

// "tuprä7/2" in Windows-1252: eight bytes, the "ä" being E4. Written as a
// UTF-8 literal it would be nine and give another key.
constexpr std::string_view kKeyText =
    "tupr\xE4"
    "7/2";

// The casts come before the shifts because a byte would otherwise widen to a signed int, which a
// value of 80 hex or more shifted by 24 overflows. Bytes 01 02 03 04 give 0x04030201.
std::uint32_t ReadLittleEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteBigEndian(std::uint32_t word, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(word >> 24);
    bytes[1] = static_cast<std::uint8_t>(word >> 16);
    bytes[2] = static_cast<std::uint8_t>(word >> 8);
    bytes[3] = static_cast<std::uint8_t>(word);
}

std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

void WriteLittleEndian(std::uint32_t word, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(word);
    bytes[1] = static_cast<std::uint8_t>(word >> 8);
    bytes[2] = static_cast<std::uint8_t>(word >> 16);
    bytes[3] = static_cast<std::uint8_t>(word >> 24);
}

}  // namespace

TZorBlowFish::TZorBlowFish(const std::uint8_t* key, std::size_t length) {
    // The length is tested first, so one outside 1 to 56 never reaches Nettle.
    if (length < 1 || length > kBlowFishKeySize || blowfish_set_key(&context_, length, key) == 0)
        throw Exception("Clave Blowfish no válida");
}

// Nettle reads each half most significant byte first; the halves are turned
// round on the way in and out.
void TZorBlowFish::EncryptBlock(std::uint8_t block[8]) const {
    std::uint8_t swapped[8];
    WriteBigEndian(ReadLittleEndian(block), swapped);
    WriteBigEndian(ReadLittleEndian(block + 4), swapped + 4);
    blowfish_encrypt(&context_, sizeof swapped, swapped, swapped);
    WriteLittleEndian(ReadBigEndian(swapped), block);
    WriteLittleEndian(ReadBigEndian(swapped + 4), block + 4);
}

TZorBlowFishEncryptStream::TZorBlowFishEncryptStream(const std::uint8_t* key, std::size_t length,
                                                     std::string& destination)
    : cipher_(key, length), destination_(destination) {}

// An exception leaving a destructor would end the program, so none gets out. The destination is
// held by reference and must outlive the stream.
TZorBlowFishEncryptStream::~TZorBlowFishEncryptStream() {
    try {
        Flush();
    } catch (...) {
        // Only a string that cannot grow fails here; CryptPw flushes first.
    }
}

// Bytes short of a block wait in block_ for the next call, so how the input is split does not
// change the output: 11 bytes append one block and leave 3 buffered.
std::size_t TZorBlowFishEncryptStream::Write(const void* bytes, std::size_t count) {
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    std::size_t left = count;
    while (left > 0) {
        const std::size_t taken = std::min(left, block_.size() - buffered_);
        std::copy_n(next, taken, block_.begin() + static_cast<std::ptrdiff_t>(buffered_));
        buffered_ += taken;
        next += taken;
        left -= taken;
        if (buffered_ == block_.size()) {
            cipher_.EncryptBlock(block_.data());
            destination_.append(reinterpret_cast<const char*>(block_.data()), block_.size());
            buffered_ = 0;
        }
    }
    return count;
}

void TZorBlowFishEncryptStream::Flush() {
    // Input that fills its blocks exactly gets no padding block, and a second Flush, such as the
    // destructor's after CryptPw's, adds nothing.
    if (buffered_ == 0) return;
    // Blocks are enciphered in place, so the unused tail may still hold the previous block's
    // output; it has to be zeroed.
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(buffered_), block_.end(), 0);
    cipher_.EncryptBlock(block_.data());
    destination_.append(reinterpret_cast<const char*>(block_.data()), block_.size());
    buffered_ = 0;
}

TZorBlowFishKey BlowFishKeyFromStr(std::string_view text) {
    ZTRACE(tlTrace, "BlowFishKeyFromStr(key)...");
    ZTRACE(tlTrace, "  MD4 digest size:   " + std::to_string(MD4_DIGEST_SIZE));
    ZTRACE(tlTrace, "  Blowfish key size: " + std::to_string(kBlowFishKeySize));
    TZorBlowFishKey key{};
    std::string rotated(text);
    std::size_t length = 0;
    // Digests of 16 bytes fill the key as 16 + 16 + 16 + 8, so the fourth is cut in half.
    while (length < kBlowFishKeySize) {
        md4_ctx context;
        md4_init(&context);
        md4_update(&context, rotated.size(), reinterpret_cast<const std::uint8_t*>(rotated.data()));
        std::uint8_t digest[MD4_DIGEST_SIZE];
        md4_digest(&context, sizeof digest, digest);
        const std::size_t taken = std::min<std::size_t>(MD4_DIGEST_SIZE, kBlowFishKeySize - length);
        std::copy_n(digest, taken, key.begin() + static_cast<std::ptrdiff_t>(length));
        length += taken;
        // An empty text has no begin() + 1 to rotate to; it is hashed unchanged in each round.
        if (!rotated.empty()) std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    }
    ZTRACE(tlTrace, "BlowFishKeyFromStr = xxx");
    return key;
}

std::string CryptPw(std::string_view password) noexcept {
    try {
        ZTRACE(tlTrace, "CryptPw(xxx)...");
        const TZorBlowFishKey key = BlowFishKeyFromStr(kKeyText);
        // The service deciphers Windows-1252 bytes.
        const std::string bytes = Utf8ToCp1252(password);
        std::string result;
        {
            TZorBlowFishEncryptStream writer(key.data(), key.size(), result);
            writer.Write(bytes.data(), bytes.size());
            // Flushing here lets a failure reach the handlers below, where the destructor would
            // swallow it and leave a shortened result.
            writer.Flush();
        }
        // The enciphered bytes are the password in reversible form under a
        // fixed key, and raw bytes would break the log's lines: only the length.
        ZTRACE(tlTrace, "CryptPw = xxx (" + std::to_string(result.size()) + " bytes)");
        return result;
    } catch (const std::exception& exception) {
        ZTRACE(tlError, std::string("Exception in CryptPw: ") + exception.what());
    } catch (...) {
        ZTRACE(tlError, "Exception in CryptPw: unknown");
    }
    return {};
}

}  // namespace zor
