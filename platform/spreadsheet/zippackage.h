#pragma once
// Zip packages (xlsx, ods) through libzip: a reader over a file or bytes in
// memory that lists and extracts entries, and a writer that adds entries in
// the order given, each compressed or stored, with Zip64 where sizes need it.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace zor::sheet {

class ZipReader {
public:
    // Raise zor::Exception with the Spanish message "No se puede abrir el
    // paquete ..." when the file is missing or not a zip archive.
    static ZipReader OpenFile(const std::filesystem::path& path);
    static ZipReader OpenMemory(std::string bytes);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // "'libro.xlsx'" (the file's name, quoted) or "en memoria", as messages
    // name the package.
    const std::string& Label() const { return label_; }
    // Entry names in the archive's order.
    const std::vector<std::string>& Names() const { return names_; }
    bool Contains(std::string_view name) const;
    // Streams the entry's bytes into sink; false when the entry is missing or
    // cannot be read (a damaged entry stops early and also gives false). An
    // entry that inflates past kMaxExtractBytes raises zor::Exception "El
    // paquete '<file>' está dañado: la parte ... ocupa más de 32 MB
    // descomprimida."
    // before the sink is given more than that.
    bool ExtractTo(std::string_view name, const std::function<void(const char*, size_t)>& sink) const;
    // The entry whole in memory, under the same bound.
    bool Extract(std::string_view name, std::string& out) const;
    // The size the entry's header declares, at most kMaxExtractBytes; 0 when
    // the entry is missing. A hint for the room to make: the header may lie,
    // ExtractTo counts what comes.
    size_t DeclaredSize(std::string_view name) const;
    static constexpr size_t kMaxExtractBytes = size_t(32) << 20;
    // All extractions from one package together, however many entries and
    // however often one entry is read: past it ExtractTo raises "El paquete
    // ... está dañado: sus partes ocupan más de 128 MB descomprimidas.".
    static constexpr size_t kMaxPackageBytes = size_t(128) << 20;

private:
    ZipReader() = default;
    void ListEntries();

    std::unique_ptr<std::string> bytes_;  // kept alive for an archive read from memory
    zip* archive_ = nullptr;
    std::vector<std::string> names_;
    std::string label_;                   // "'libro.xlsx'" or "en memoria", for the messages
    mutable size_t extracted_ = 0;        // bytes given to sinks so far
};

class ZipWriter {
public:
    // Entries are collected and written by Close (libzip writes a temporary
    // file beside the target and renames it, so a failed write leaves no
    // half-written package).
    explicit ZipWriter(const std::filesystem::path& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void AddBytes(const std::string& name, std::string data, bool compress = true);
    // The file is read when the archive is closed; it must live until then.
    void AddFile(const std::string& name, const std::filesystem::path& file);
    bool Contains(std::string_view name) const;
    const std::vector<std::string>& Names() const { return names_; }
    void Close();

private:
    void Added(const std::string& name, long long index, bool compress);

    std::filesystem::path path_;
    zip* archive_ = nullptr;
    std::vector<std::unique_ptr<std::string>> buffers_;
    std::vector<std::string> names_;
};

// A large part written to a temporary file and added to a package from
// there; the file is removed when the object goes (after the package is
// closed).
class TempPartFile {
public:
    TempPartFile();
    ~TempPartFile();
    TempPartFile(const TempPartFile&) = delete;
    TempPartFile& operator=(const TempPartFile&) = delete;

    void Append(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kFlushSize) Flush();
    }
    TempPartFile& operator+=(std::string_view text) {
        Append(text);
        return *this;
    }
    // Flushes and adds the file to the package.
    void AddTo(ZipWriter& zip, const std::string& name);

private:
    static constexpr size_t kFlushSize = 1 << 20;
    void Flush();

    std::filesystem::path path_;
    int descriptor_ = -1;
    std::string buffer_;
};

}  // namespace zor::sheet
