#include "foundation/cif.h"

#include <string_view>

#include "platform/core/asciichars.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kCifLetters = "ABCDEFGHPQSNJRUVW";
constexpr std::string_view kCifLetterControl = "PQSR";
constexpr std::string_view kCifControlLetters = "JABCDEFGHI";  // by control digit 0..9
constexpr std::string_view kNieLetters = "XYZKLM";
constexpr std::string_view kNifLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
constexpr std::string_view kEnye = "\xC3\x91";  // Ñ counts as a letter

bool IsAsciiLetter(char c) { return c >= 'A' && c <= 'Z'; }

struct Parts {
    std::string letters;
    std::string digits;
    std::string tail;
};

// Letters before the first digit, the digits up to the next letter, and the
// letters after them; anything else is dropped.
Parts Split(const std::string& text) {
    Parts parts;
    int phase = 0;  // 0 letters, 1 digits, 2 tail
    for (size_t index = 0; index < text.size();) {
        std::string_view rest(text.data() + index, text.size() - index);
        size_t length = rest.substr(0, kEnye.size()) == kEnye ? kEnye.size() : 1;
        std::string_view character = rest.substr(0, length);
        bool letter = length > 1 || IsAsciiLetter(text[index]);
        if (letter) {
            if (phase == 1) phase = 2;
            (phase == 0 ? parts.letters : parts.tail) += character;
        } else if (IsAsciiDigit(text[index])) {
            if (phase == 0) phase = 1;
            if (phase == 1) parts.digits += character;
        }
        index += length;
    }
    return parts;
}

int CifControl(const std::string& digits) {
    int sum = 0;
    for (size_t index = 0; index < digits.size(); ++index) {
        int digit = digits[index] - '0';
        if (index % 2 == 0) {
            int doubled = digit * 2;
            sum += doubled / 10 + doubled % 10;
        } else {
            sum += digit;
        }
    }
    return (10 - sum % 10) % 10;
}

}  // namespace

bool ComprobarCif(std::string& cifNif, std::string& corrected) {
    cifNif = Utf8UpperCase(cifNif);
    if (cifNif.size() >= 2 && IsAsciiLetter(cifNif[0]) && IsAsciiLetter(cifNif[1])) {
        corrected = cifNif;
        return true;
    }
    Parts parts = Split(cifNif);
    std::string clean = parts.letters + parts.digits + parts.tail;
    auto isLetter = [](const std::string& tail) {
        return !tail.empty() && kAlphabet.find(tail) != std::string_view::npos;
    };

    std::string digits = parts.digits;
    std::string control;
    if (parts.letters.size() == 1 && kCifLetters.find(parts.letters) != std::string_view::npos) {
        if (digits.size() < 7) return false;
        // Digits beyond the seventh head the tail, which then decides the
        // control's form.
        bool tailIsLetter = isLetter(digits.substr(7) + parts.tail);
        digits.resize(7);
        int value = CifControl(digits);
        bool asLetter = kCifLetterControl.find(parts.letters) != std::string_view::npos || tailIsLetter;
        control = asLetter ? std::string(1, kCifControlLetters[static_cast<size_t>(value)])
                           : std::to_string(value);
    } else {
        if (digits.size() > 8) return false;
        std::string number = digits;
        if (!parts.letters.empty()) {
            if (parts.letters.size() != 1 || kNieLetters.find(parts.letters) == std::string_view::npos) {
                return false;
            }
            if (parts.letters == "Y") number = "1" + number;
            if (parts.letters == "Z") number = "2" + number;
        }
        unsigned long long value = number.empty() ? 0 : std::stoull(number);
        control = std::string(1, kNifLetters[value % kNifLetters.size()]);
        if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    }
    corrected = parts.letters + digits + control;
    cifNif = clean;
    return corrected == clean;
}

}  // namespace zor
