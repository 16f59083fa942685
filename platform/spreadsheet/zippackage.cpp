#include "platform/spreadsheet/zippackage.h"

#include "platform/core/exception.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zor::sheet {

namespace {

[[noreturn]] void RaiseOpen(const std::string& what, int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string message = "No se puede abrir el paquete " + what + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Exception(message);
}

}  // namespace

ZipReader ZipReader::OpenFile(const std::filesystem::path& path) {
    ZipReader reader;
    int code = 0;
    reader.archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!reader.archive_) RaiseOpen("'" + path.string() + "'", code);
    reader.label_ = "'" + path.filename().string() + "'";
    reader.ListEntries();
    return reader;
}

ZipReader ZipReader::OpenMemory(std::string bytes) {
    ZipReader reader;
    reader.bytes_ = std::make_unique<std::string>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(reader.bytes_->data(), reader.bytes_->size(), 0, &error);
    if (source) {
        reader.archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!reader.archive_) zip_source_free(source);
    }
    if (!reader.archive_) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        RaiseOpen("en memoria", code);
    }
    zip_error_fini(&error);
    reader.label_ = "en memoria";
    reader.ListEntries();
    return reader;
}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      archive_(other.archive_),
      names_(std::move(other.names_)),
      label_(std::move(other.label_)),
      extracted_(other.extracted_) {
    other.archive_ = nullptr;
}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
    if (this != &other) {
        if (archive_) zip_discard(archive_);
        bytes_ = std::move(other.bytes_);
        archive_ = other.archive_;
        names_ = std::move(other.names_);
        label_ = std::move(other.label_);
        extracted_ = other.extracted_;
        other.archive_ = nullptr;
    }
    return *this;
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

void ZipReader::ListEntries() {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        names_.emplace_back(name ? name : "");
    }
}

bool ZipReader::Contains(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

bool ZipReader::ExtractTo(std::string_view name,
                          const std::function<void(const char*, size_t)>& sink) const {
    const std::string key(name);
    zip_file_t* file = zip_fopen(archive_, key.c_str(), ZIP_FL_ENC_GUESS);
    if (!file) return false;
    char buffer[65536];
    bool ok = true;
    size_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) { ok = false; break; }
        if (got == 0) break;
        try {
            // The size the entry's header declares may lie: the bytes are
            // counted as they come.
            total += static_cast<size_t>(got);
            if (total > kMaxExtractBytes)
                throw Exception("El paquete " + label_ + " está dañado: la parte '" + key + "' ocupa más de " +
                                std::to_string(kMaxExtractBytes >> 20) + " MB descomprimida.");
            // Several entries (or one read again and again) may each stay
            // under the bound and still inflate to gigabytes together.
            extracted_ += static_cast<size_t>(got);
            if (extracted_ > kMaxPackageBytes)
                throw Exception("El paquete " + label_ + " está dañado: sus partes ocupan más de " +
                                std::to_string(kMaxPackageBytes >> 20) + " MB descomprimidas.");
            sink(buffer, static_cast<size_t>(got));
        } catch (...) {
            zip_fclose(file);
            throw;
        }
    }
    // A wrong checksum shows only when the entry is closed.
    if (zip_fclose(file) != 0) ok = false;
    return ok;
}

size_t ZipReader::DeclaredSize(std::string_view name) const {
    const std::string key(name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, key.c_str(), ZIP_FL_ENC_GUESS, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return 0;
    return static_cast<size_t>(std::min<zip_uint64_t>(stat.size, kMaxExtractBytes));
}

bool ZipReader::Extract(std::string_view name, std::string& out) const {
    out.clear();
    const bool ok = ExtractTo(name, [&](const char* data, size_t size) { out.append(data, size); });
    if (!ok) out.clear();
    return ok;
}

// Level 5: libzip's default (9) spent three quarters of an export in
// deflate; 5 takes a fifth less time than zlib's default 6 for a file
// 3.5 % larger, and below 5 files grow faster than time falls
// (bench/xlsxwriter.cpp).
constexpr zip_uint32_t kDeflateLevel = 5;

ZipWriter::ZipWriter(const std::filesystem::path& path) : path_(path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) RaiseOpen("'" + path.string() + "'", code);
}

ZipWriter::~ZipWriter() {
    if (archive_) zip_discard(archive_);
}

void ZipWriter::Added(const std::string& name, long long index, bool compress) {
    if (index < 0)
        throw Exception("No se puede añadir '" + name + "' al paquete: " + zip_strerror(archive_));
    zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                             compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, kDeflateLevel);
    names_.push_back(name);
}

void ZipWriter::AddBytes(const std::string& name, std::string data, bool compress) {
    buffers_.push_back(std::make_unique<std::string>(std::move(data)));
    const std::string& bytes = *buffers_.back();
    zip_source_t* source = zip_source_buffer(archive_, bytes.data(), bytes.size(), 0);
    if (!source) Added(name, -1, compress);
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) zip_source_free(source);
    Added(name, index, compress);
}

void ZipWriter::AddFile(const std::string& name, const std::filesystem::path& file) {
    zip_source_t* source = zip_source_file(archive_, file.c_str(), 0, -1);
    if (!source) Added(name, -1, true);
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) zip_source_free(source);
    Added(name, index, true);
}

bool ZipWriter::Contains(std::string_view name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void ZipWriter::Close() {
    if (!archive_) return;
    if (zip_close(archive_) != 0) {
        const std::string message =
            "No se puede escribir el paquete '" + path_.string() + "': " + zip_strerror(archive_);
        zip_discard(archive_);
        archive_ = nullptr;
        throw Exception(message);
    }
    archive_ = nullptr;
}

TempPartFile::TempPartFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorpart-XXXXXX").string();
    descriptor_ = mkstemp(pattern.data());
    if (descriptor_ < 0)
        throw Exception("No se puede crear un fichero temporal: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

TempPartFile::~TempPartFile() {
    ::close(descriptor_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void TempPartFile::Flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            throw Exception("No se puede escribir el fichero temporal '" + path_.string() + "': " +
                            std::strerror(errno));
        }
        done += size_t(wrote);
    }
    buffer_.clear();
}

void TempPartFile::AddTo(ZipWriter& zip, const std::string& name) {
    Flush();
    zip.AddFile(name, path_);
}

}  // namespace zor::sheet
