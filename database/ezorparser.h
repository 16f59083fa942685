#pragma once
// The failure of the SQL tokenizer and of the statement analysis built on
// it, with the place in the text where tokenizing stopped.

#include <cstdint>
#include <string>

#include "platform/core/exception.h"

namespace zor {

// A place in a text: line, column and offset, all from 1. Columns and
// offsets count bytes.
struct TextPos {
    int32_t Line = 1;
    int32_t Column = 1;
    int32_t Offset = 1;
};

inline void InitTextPos(TextPos& pos) {
    pos = TextPos{};
}

class EZorParser : public Exception {
public:
    // Create: the position is 1, 1, 1.
    explicit EZorParser(const std::string& message) : Exception(message) {}
    // CreatePos.
    EZorParser(const std::string& message, TextPos pos) : Exception(message), pos_(pos) {}

    const TextPos& Pos() const noexcept { return pos_; }
    const char* ClassName() const noexcept override { return "EZorParser"; }

private:
    TextPos pos_;
};

}  // namespace zor
