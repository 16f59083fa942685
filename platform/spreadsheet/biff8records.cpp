/*
 * Builds the bytes of a BIFF8 stream by appending to strings. The Put functions write fields low
 * byte first, Record sets the id and length before a finished body, and the text writers choose
 * one or two bytes a character. SharedStrings collects texts through Add, whose index is final at
 * once; Records then lays out the table and its position index. Call Records after the last Add,
 * since it writes the counts as they stand.
 */
#include "platform/spreadsheet/biff8records.h"

#include "platform/core/utf8.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace zor::sheet::biff8 {

void Put8(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

void Put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Works on the bits of the double, low half first, so the byte order does not depend on the
// machine: 1.0 is 0x3FF0000000000000 and ends in F0 3F.
void PutDouble(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Put32(out, static_cast<std::uint32_t>(bits));
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Overwrites four bytes already written and leaves the length alone; at + 3 must lie inside out,
// which is not checked.
void Patch32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Record(std::uint16_t id, std::string_view body) {
    // Bodies are not split here: the caller must keep to the limit, as SharedStrings::Records does
    // with its flush.
    assert(body.size() <= kMaxRecordBody);
    std::string out;
    out.reserve(4 + body.size());
    Put16(out, id);
    Put16(out, static_cast<std::uint16_t>(body.size()));
    out += body;
    return out;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a character never takes more UTF-16 units than it takes UTF-8 bytes.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, at, code);
        if (code == kInvalidCodePoint) code = static_cast<unsigned char>(text[at]);
        if (code >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
            // give D83D and whose lower ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        at += length;
    }
    return out;
}

bool FitsCompressed(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x100; });
}

void PutCharacters(std::string& out, std::u16string_view text, bool compressed) {
    for (char16_t unit : text) {
        if (compressed)
            Put8(out, static_cast<std::uint8_t>(unit));
        else
            Put16(out, unit);
    }
}

void PutShortString(std::string& out, std::u16string_view text) {
    const bool compressed = FitsCompressed(text);
    // The length counts UTF-16 units, not bytes, and has 8 bits here, so text may have at most 255
    // units; PutLongString takes up to 65535.
    Put8(out, static_cast<std::uint8_t>(text.size()));
    Put8(out, compressed ? 0 : 1);
    PutCharacters(out, text, compressed);
}

void PutLongString(std::string& out, std::u16string_view text) {
    const bool compressed = FitsCompressed(text);
    Put16(out, static_cast<std::uint16_t>(text.size()));
    Put8(out, compressed ? 0 : 1);
    PutCharacters(out, text, compressed);
}

std::uint32_t SharedStrings::Add(std::u16string text) {
    ++uses_;
    auto [it, added] = index_.try_emplace(std::move(text), static_cast<std::uint32_t>(texts_.size()));
    // The table points at the map's own keys, which stay in place when the map rehashes. Adding
    // "a", "b", "a" returns 0, 1, 0 with two texts and three uses.
    if (added) texts_.push_back(&it->first);
    return it->second;
}

std::string SharedStrings::Records(std::uint32_t streamOffset) const {
    // EXTSST points at every dsst-th string, so that a reader can seek;
    // at most 128 buckets keep it within one record.
    const std::uint32_t perBucket = std::max<std::uint32_t>(8, (UniqueCount() + 127) / 128);
    std::string extSst;
    Put16(extSst, static_cast<std::uint16_t>(perBucket));

    std::string out;
    std::string body;
    std::uint16_t id = rtSst;
    // The first record written is the SST and later ones are CONTINUE. Emptying body keeps its
    // size equal to the place within the current record.
    auto flush = [&] {
        out += Record(id, body);
        body.clear();
        id = rtContinue;
    };
    Put32(body, uses_);
    Put32(body, UniqueCount());
    for (std::uint32_t i = 0; i < texts_.size(); ++i) {
        const std::u16string_view text = *texts_[i];
        const bool compressed = FitsCompressed(text);
        const std::size_t unit = compressed ? 1 : 2;
        // The length and option byte stay with at least the first character.
        if (body.size() + 3 + (text.empty() ? 0 : unit) > kMaxRecordBody) flush();
        if (i % perBucket == 0) {
            // Earlier records, this record's 4-byte header and the body so far: the first text
            // follows the two counts, at streamOffset + 12. It must be taken after the flush
            // above, or it could point into the record before.
            Put32(extSst, static_cast<std::uint32_t>(streamOffset + out.size() + 4 + body.size()));
            Put16(extSst, static_cast<std::uint16_t>(4 + body.size()));
            Put16(extSst, 0);
        }
        Put16(body, static_cast<std::uint16_t>(text.size()));
        Put8(body, compressed ? 0 : 1);
        // A text split over records repeats its option byte after the split.
        for (std::size_t done = 0; done < text.size();) {
            // Room is in whole characters, so a 16-bit unit is never cut in two: 5 bytes left hold
            // 2 units and one byte stays unused.
            std::size_t room = (kMaxRecordBody - body.size()) / unit;
            if (room == 0) {
                flush();
                Put8(body, compressed ? 0 : 1);
                room = (kMaxRecordBody - body.size()) / unit;
            }
            const std::size_t take = std::min(room, text.size() - done);
            PutCharacters(body, text.substr(done, take), compressed);
            done += take;
        }
    }
    // Writes what is left in body; an empty table still gets an SST record, with both counts 0.
    flush();
    return out + Record(rtExtSst, extSst);
}

}  // namespace zor::sheet::biff8
