#pragma once
// The pieces of a BIFF8 stream: records with their 4-byte header, the
// binary fields inside them, texts as BIFF8 stores them (UTF-16LE, or one
// byte a character when every character is below U+0100), and the shared
// string table with its CONTINUE records and its EXTSST index.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zor::sheet::biff8 {

// A record's body is at most this long; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordBody = 8224;

// Record ids.
enum : std::uint16_t {
    rtBlank = 0x0201,
    rtBof = 0x0809,
    rtBoolErr = 0x0205,
    rtBoundSheet = 0x0085,
    rtCodePage = 0x0042,
    rtContinue = 0x003C,
    rtDateMode = 0x0022,
    rtDimensions = 0x0200,
    rtEof = 0x000A,
    rtExtSst = 0x00FF,
    rtFont = 0x0031,
    rtFormat = 0x041E,
    rtLabelSst = 0x00FD,
    rtNumber = 0x0203,
    rtSst = 0x00FC,
    rtStyle = 0x0293,
    rtWindow1 = 0x003D,
    rtWindow2 = 0x023E,
    rtXf = 0x00E0,
};

// Little-endian fields appended to a record body.
void Put8(std::string& out, std::uint8_t value);
void Put16(std::string& out, std::uint16_t value);
void Put32(std::string& out, std::uint32_t value);
void PutDouble(std::string& out, double value);
void Patch32(std::string& out, std::size_t at, std::uint32_t value);

// The record: header and body (at most kMaxRecordBody bytes).
std::string Record(std::uint16_t id, std::string_view body);

// UTF-8 as UTF-16 code units; a byte that starts no well-formed sequence is
// taken as the Latin-1 character of that value.
std::u16string ToUtf16(std::string_view text);

// Character data with its option byte: compressed (one byte a character)
// when every unit fits, else UTF-16LE.
bool FitsCompressed(std::u16string_view text);
void PutCharacters(std::string& out, std::u16string_view text, bool compressed);
// Text with an 8-bit length (sheet and font names) or a 16-bit one (formats).
void PutShortString(std::string& out, std::u16string_view text);
void PutLongString(std::string& out, std::u16string_view text);

// The shared string table: each distinct text once, cells refer to it by
// index. Every text added counts as one use.
class SharedStrings {
public:
    std::uint32_t Add(std::u16string text);
    std::uint32_t UniqueCount() const { return static_cast<std::uint32_t>(texts_.size()); }
    // SST and its CONTINUE records, then EXTSST; streamOffset is where the
    // SST record begins in the stream (EXTSST gives absolute positions).
    std::string Records(std::uint32_t streamOffset) const;

private:
    std::unordered_map<std::u16string, std::uint32_t> index_;
    std::vector<const std::u16string*> texts_;
    std::uint32_t uses_ = 0;
};

}  // namespace zor::sheet::biff8
