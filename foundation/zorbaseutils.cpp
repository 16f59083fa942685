/*
 * Helpers for files, versions, text conversion and user identity that work independently of each
 * other and share only small converters such as ParseInteger, AppendHex and OwnPasswordEntry. The
 * filesystem calls take an error_code, so a failure ends as a false, empty or ignored result
 * instead of an exception. RaiseLastWinError is the exception: it turns the current errno into a
 * thrown Exception. The unit also plants the version marker in the executable, and GetFileVers
 * later finds it by scanning the bytes of a program file.
 */
#include "foundation/zorbaseutils.h"

#include <fcntl.h>

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

#ifndef ZOR_FILE_VERSION
#error "ZOR_FILE_VERSION is set by the build"
#endif

// The version marker that GetFileVers finds in our executables: every program
// that traces links this unit, so every one of them carries it.
extern const char kZorFileVersionMarker[];
// The literal is split after "\x01" because a hex escape takes as many hex digits as follow:
// joined up, the F of FILEVERSION would become part of the escape. The attribute keeps the
// constant in the object file although no code refers to it.
[[gnu::used]] const char kZorFileVersionMarker[] = "\x01" "FILEVERSION=" ZOR_FILE_VERSION;

namespace zor {

namespace fs = std::filesystem;

namespace {

// A field of the real user's entry in the password database; empty when
// there is none.
std::string OwnPasswordEntry(char* passwd::*field) {
    // The pointers in entry lead into buffer, so the field has to be copied into the returned
    // string before both go out of scope. An entry that does not fit the buffer makes the call
    // fail and gives an empty text.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return {};
    return found->*field;
}

// Must stay byte for byte the same as the start of kZorFileVersionMarker, or GetFileVers finds no
// version.
constexpr std::string_view kVersionMarker = "\x01" "FILEVERSION=";
constexpr std::string_view kScratchPrefix = "zorvotmp_";

// Replaces one "%" only; a later one stays in the name. "app.%.log" with "3" gives "app.3.log".
std::string ReplaceFirstPercent(const std::string& pattern, const std::string& by) {
    std::string result = pattern;
    auto at = result.find('%');
    if (at != std::string::npos) result.replace(at, 1, by);
    return result;
}

// A whole decimal number with an optional sign, as the runtime's integer
// conversion reads it.
std::optional<int> ParseInteger(std::string_view text) {
    // from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must have been consumed: "12a" stops at the "a" and is rejected, as is a
    // number too large for int.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The mask keeps the low four bits, so AppendHex can pass the whole byte for its second digit:
// 0xE1 gives "E", then "1".
char HexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

void AppendHex(std::string& out, unsigned char byte) {
    out += HexDigit(byte >> 4);
    out += HexDigit(byte);
}

// The plain letter of a Spanish accented letter (Latin-1 code points), or 0.
char FoldedLetter(char32_t codePoint) {
    // 0 can mean "no plain letter" because none of the results is the NUL character.
    switch (codePoint) {
        case 0xE1: return 'a';
        case 0xC1: return 'A';
        case 0xE9: return 'e';
        case 0xC9: return 'E';
        case 0xED: return 'i';
        case 0xCD: return 'I';
        case 0xF3: return 'o';
        case 0xD3: return 'O';
        case 0xFA: case 0xFC: return 'u';
        case 0xDA: case 0xDC: return 'U';
        case 0xF1: return 'n';
        case 0xD1: return 'N';
        default: return 0;
    }
}

}  // namespace

// Walks the numbered names upwards and stops at the first free one, remembering the oldest file on
// the way in case there is none.
void RotateFile(const std::string& fileName, const std::string& pattern, int keep,
                bool replaceExt) {
    std::error_code error;
    if (!fs::exists(fileName, error)) return;

    std::string base;
    if (replaceExt) {
        std::string extension = fs::path(fileName).extension().string();
        // With replaceExt, "app.log" and ".%.bak" give "app.%.bak"; without it they give
        // "app.log.%.bak".
        base = fileName.substr(0, fileName.size() - extension.size()) + pattern;
    } else {
        base = fileName + pattern;
    }
    if (base.find('%') == std::string::npos) base += '%';

    std::string oldest;
    std::optional<fs::file_time_type> oldestTime;
    for (int number = 0; number < keep; ++number) {
        std::string candidate = ReplaceFirstPercent(base, std::to_string(number));
        auto time = fs::last_write_time(candidate, error);
        if (error) {
            if (!fs::exists(candidate, error)) {
                // The first gap ends the search, even when higher numbers are in use: with 0 and 2
                // present, the file becomes 1.
                fs::rename(fileName, candidate, error);
                return;
            }
            continue;  // exists but its time cannot be read: never the oldest
        }
        // The strict comparison leaves the lower number in place when two times are equal.
        if (!oldestTime || time < *oldestTime) {
            oldest = candidate;
            oldestTime = time;
        }
    }
    // The loop did not run in this case, so no candidate has been chosen yet.
    if (keep <= 0) {
        oldest = ReplaceFirstPercent(base, "");
    } else if (oldest.empty()) {
        // Reached when every numbered file exists but none of their times could be read.
        oldest = ReplaceFirstPercent(base, "0");
    }
    fs::remove(oldest, error);
    fs::rename(fileName, oldest, error);
}

std::string GetFileVers(const std::string& fileName) {
    // Read in one piece: a program file is tens of megabytes, and the start-up
    // reads its own.
    std::string content;
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (in) {
        // The stream was opened at its end, so tellg gives the file size; after the read the text
        // is cut to the bytes that really arrived.
        content.resize(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(content.data(), static_cast<std::streamsize>(content.size()));
        content.resize(static_cast<size_t>(in.gcount()));
    }
    // The marker's prefix also stands alone in this unit's own constants,
    // followed by a NUL: only a prefix followed by a version counts.
    for (size_t at = content.find(kVersionMarker); at != std::string::npos;
         at = content.find(kVersionMarker, at + 1)) {
        size_t start = at + kVersionMarker.size();
        size_t end = start;
        // A version is a run of at most 64 digits and dots, and it must end in the NUL that closes
        // the string literal. Anything else after the prefix sends the search on to the next
        // occurrence.
        while (end < content.size() && end - start < 64 &&
               (std::isdigit(static_cast<unsigned char>(content[end])) || content[end] == '.')) {
            ++end;
        }
        if (end > start && end < content.size() && content[end] == '\0') {
            return content.substr(start, end - start);
        }
    }
    Trace(tlWarning, "GetFileVers: El fichero \"" + fileName + "\" no lleva información de versión.");
    return {};
}

int CompareVersions(std::string_view a, std::string_view b) {
    // Stays -2 when either text is empty from the start; it becomes 0 once a pair of parts has
    // compared equal.
    int result = -2;
    // Takes the part before the first dot off the front of text and leaves the rest, which is
    // empty after the last part.
    auto cut = [](std::string_view& text) {
        size_t dot = text.find('.');
        std::string_view part = text.substr(0, dot);
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        return part;
    };
    while (!a.empty() && !b.empty()) {
        auto left = ParseInteger(cut(a));
        auto right = ParseInteger(cut(b));
        // Parts are read only as far as needed: "2.x" against "1.0" gives 1 from the first pair,
        // while "1.x" against "1.0" gets here at the second and gives -2.
        if (!left || !right) return -2;
        if (*left < *right) return -1;
        if (*left > *right) return 1;
        result = 0;
    }
    return result;
}

// "datos/12_alta.sql" gives 12; "alta.sql" has no underscore and "v12_alta.sql" no integer before
// it, so both give -1.
int GetNumPrefix(std::string_view fileName) {
    size_t slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    size_t underscore = fileName.find('_');
    if (underscore == std::string_view::npos) return -1;
    return ParseInteger(fileName.substr(0, underscore)).value_or(-1);
}

std::string GetFileSymLink(const std::string& fileName) {
    Trace(tlTrace, "GetFileSymLink(" + fileName + ")...");
    std::string result = fileName;
    std::error_code error;
    // Follows one link only: if the target is itself a link, that link's own path is returned. For
    // "/opt/app/run" pointing to "bin/run" the result is "/opt/app/bin/run".
    if (fs::is_symlink(fileName, error)) {
        fs::path target = fs::read_symlink(fileName, error);
        if (!error) {
            if (target.is_relative()) target = fs::path(fileName).parent_path() / target;
            result = target.string();
        }
    }
    Trace(tlTrace, "...GetFileSymLink: " + result);
    return result;
}

bool IsDirWritable(const std::string& dir) {
    std::error_code error;
    fs::path scratch;
    // A link counts as a name in use, also when its target is missing: it is
    // never followed, so nothing is created where it points.
    for (int number = 0;; ++number) {
        // Counts up until a name is unused, so an existing file is neither opened nor removed.
        scratch = fs::path(dir) / (std::string(kScratchPrefix) + std::to_string(number));
        if (!fs::exists(fs::symlink_status(scratch, error))) break;
    }
    const int descriptor =
        ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    ::close(descriptor);
    fs::remove(scratch, error);
    return true;
}

bool CreateDirPath(const std::string& path) {
    bool result = false;
    std::error_code error;
    fs::path prefix;
    // Grows the prefix one component at a time, so for "/a/b" it checks "/", "/a" and "/a/b" and
    // each parent exists before its child is tried. A trailing slash yields an empty part, which
    // is skipped.
    for (const fs::path& part : fs::path(path)) {
        prefix /= part;
        if (part.empty() || fs::exists(prefix, error)) continue;
        result = fs::create_directory(prefix, error);
    }
    return result;
}

std::string ModuleFileName(void* module) {
    if (module == nullptr) return {};
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
    if (map->l_name != nullptr && map->l_name[0] != '\0') return map->l_name;
    // The program itself has no name in its link map.
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

std::string StrToHexDump(std::string_view bytes, int lineWidth) {
    // A width below 2 divided by zero in the original.
    size_t perLine = static_cast<size_t>(std::max(lineWidth, 2) / 2);
    std::string dump;
    // Two digits per byte plus two characters per line break. With a lineWidth of 6, seven bytes
    // give breaks after the third and sixth; a full last line also ends in CRLF.
    dump.reserve(bytes.size() * 2 + bytes.size() / perLine * 2);
    for (size_t index = 0; index < bytes.size(); ++index) {
        AppendHex(dump, static_cast<unsigned char>(bytes[index]));
        if ((index + 1) % perLine == 0) dump += "\r\n";
    }
    return dump;
}

std::string StringToASCII(std::string_view s, std::string_view replacement, bool foldAccents,
                          bool isUtf8, bool onlyPrintable) {
    std::string result;
    result.reserve(s.size());
    // The order is plain letter, replacement, hex. For "ñ" in UTF-8 (C3 B1) that is "n" with
    // foldAccents, else the replacement, else "C3", the first byte alone.
    auto replace = [&](char32_t codePoint, unsigned char firstByte) {
        char folded = foldAccents ? FoldedLetter(codePoint) : 0;
        if (folded != 0) {
            result += folded;
        } else if (!replacement.empty()) {
            result += replacement;
        } else {
            AppendHex(result, firstByte);
        }
    };
    size_t index = 0;
    while (index < s.size()) {
        unsigned char byte = static_cast<unsigned char>(s[index]);
        char32_t codePoint = byte;
        size_t length = 1;
        if (isUtf8 && byte >= 0x80) {
            length = DecodeUtf8(s, index, codePoint);
            if (codePoint == kInvalidCodePoint) {
                size_t from = index >= 11 ? index - 11 : 0;
                Trace(tlWarning, "StringToASCII non UTF-8 found at " + std::to_string(index + 1) +
                                     " " + std::string(s.substr(from, 20)));
                // The bad byte is then treated as a single-byte character, so a stray 0xE1 can
                // still fold to "a".
                codePoint = byte;
            }
        }
        bool plain = codePoint < 0x80 && (!onlyPrintable || (codePoint >= 32 && codePoint <= 126));
        if (plain) {
            result += static_cast<char>(codePoint);
        } else {
            replace(codePoint, byte);
        }
        index += length;
    }
    return result;
}

std::string GetLoginName() {
    for (const char* variable : {"USERNAME", "USER"}) {
        // A variable that is set but empty counts as not set.
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return OwnPasswordEntry(&passwd::pw_name);
}

std::string GetUserProfileFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    return OwnPasswordEntry(&passwd::pw_dir);
}

std::string GetUserDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] != '\0') return dataHome;
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home != nullptr ? home : "") / ".local" / "share").string();
}

std::string GetComputerNameStr() {
    // The zeroed buffer keeps its last byte out of the call, so the name is always terminated.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

void RaiseLastWinError(const std::string& msg) {
    // errno is saved first because the string work below may change it. With errno 2 the text
    // becomes msg followed by " (2): " and the system's description.
    int code = errno;
    std::string message = msg + " (" + std::to_string(code) + ")";
    const char* text = std::strerror(code);
    if (text != nullptr && text[0] != '\0') message += std::string(": ") + text;
    throw Exception(message);
}

}  // namespace zor
