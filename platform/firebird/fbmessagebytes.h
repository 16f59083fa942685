#pragma once
// Values as they stand in a statement's message buffer: at any alignment,
// in the machine's byte order, texts tagged with their character set.

#include <cstring>

namespace zor {

// The character set of binary texts (OCTETS), passed through unconverted.
constexpr unsigned kCharSetOctets = 1;

template <class T>
T LoadUnaligned(const unsigned char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

}  // namespace zor
