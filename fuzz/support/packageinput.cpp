/*
 * Cuts fuzzer bytes into named parts and builds a zip archive from them in memory through libzip.
 * SplitParts pairs each mark line's name with the bytes after it, and PackageBytes adds the pairs
 * as entries of an archive over a buffer source. The finished bytes can be read from that buffer
 * only after zip_close succeeds. Failing to set up the buffer or the archive aborts, while refused
 * parts give no package.
 */
#include "fuzz/support/packageinput.h"

#include <zip.h>

#include <cstdlib>
#include <set>
#include <string_view>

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
        // In "--- a\n--- b\nX" the search begins at the newline that closes the first name, so end
        // is 5 while start is 6; the test below then gives a no bytes, and b gets X.
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        parts.emplace_back(std::string(text.substr(nameStart, nameEnd - nameStart)),
                           end > start ? std::string(text.substr(start, end - start)) : std::string());
        at = next;
    }
    return parts;
}

std::optional<std::string> PackageBytes(const Parts& parts, bool compress) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (buffer == nullptr) std::abort();
    // The archive frees its source when it closes; the bytes are read after.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) std::abort();
    std::set<std::string> names;
    for (const auto& [name, bytes] : parts) {
        if (name.empty() || !names.insert(name).second) {
            zip_discard(archive);
            zip_source_free(buffer);
            return std::nullopt;
        }
        // The last argument 0 leaves the bytes with the caller, uncopied; libzip reads them at
        // zip_close, so parts must stay alive and unchanged until then.
        zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds, so a refused one must be
            // freed here.
            if (part) zip_source_free(part);
            zip_discard(archive);
            zip_source_free(buffer);
            return std::nullopt;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        return std::nullopt;
    }
    std::string package;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        package.resize(stat.size);
        if (zip_source_read(buffer, package.data(), stat.size) != zip_int64_t(stat.size)) std::abort();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return package;
}

}  // namespace zor::fuzz
