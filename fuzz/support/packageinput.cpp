#include "packageinput.h"

#include <stdlib.h>

#include <cstdlib>
#include <string_view>

#include "exception.h"
#include "zippackage.h"

namespace zor::fuzz {

namespace {
constexpr std::string_view kMark = "--- ";
}

Parts SplitParts(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Parts parts;
    std::size_t at = text.starts_with(kMark) ? 0 : text.find(std::string("\n") + std::string(kMark));
    while (at != std::string_view::npos) {
        if (text[at] == '\n') ++at;
        const std::size_t nameStart = at + kMark.size();
        const std::size_t nameEnd = text.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) break;
        // An empty part: its name line is followed at once by the next one.
        const std::size_t next = text.find(std::string("\n") + std::string(kMark), nameEnd);
        const std::size_t start = nameEnd + 1;
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        parts.emplace_back(std::string(text.substr(nameStart, nameEnd - nameStart)),
                           end > start ? std::string(text.substr(start, end - start)) : std::string());
        at = next;
    }
    return parts;
}

const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorfuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(WorkFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

bool WritePackage(const std::filesystem::path& path, const Parts& parts, bool compress) {
    try {
        sheet::ZipWriter zip(path);
        for (const auto& [name, bytes] : parts) {
            if (name.empty() || zip.Contains(name)) return false;
            zip.AddBytes(name, bytes, compress);
        }
        zip.Close();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace zor::fuzz
