#pragma once
// A set of byte values, the parameter type of the text scanners (delimiters,
// quote characters, whitespace). Built from a string: every byte of the
// string is a member. Scanners compare single bytes, which is sound on UTF-8
// text as long as the members are ASCII.

#include <bitset>
#include <string>
#include <string_view>

namespace zor {

class CharSet {
public:
    CharSet() = default;
    CharSet(std::string_view members) {  // NOLINT: implicit, so ";" reads as a set at call sites
        for (const char member : members) Add(member);
    }
    CharSet(const char* members) : CharSet(std::string_view(members)) {}  // NOLINT

    bool Contains(char c) const { return bits_.test(static_cast<unsigned char>(c)); }
    void Add(char c) { bits_.set(static_cast<unsigned char>(c)); }
    void Remove(char c) { bits_.reset(static_cast<unsigned char>(c)); }
    bool Empty() const { return bits_.none(); }
    std::size_t Count() const { return bits_.count(); }

    CharSet& operator|=(const CharSet& other) { bits_ |= other.bits_; return *this; }
    CharSet& operator-=(const CharSet& other) { bits_ &= ~other.bits_; return *this; }
    friend CharSet operator|(CharSet a, const CharSet& b) { return a |= b; }
    friend CharSet operator-(CharSet a, const CharSet& b) { return a -= b; }
    friend bool operator==(const CharSet&, const CharSet&) = default;

    // The members in ascending order, as bytes.
    std::string Members() const {
        std::string members;
        for (unsigned value = 0; value < 256; ++value)
            if (bits_.test(value)) members += static_cast<char>(value);
        return members;
    }

private:
    std::bitset<256> bits_;
};

}  // namespace zor
