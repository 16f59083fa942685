/*
 * Holds a kept part's bytes in a string or in a temporary file and hands them to the zip writer,
 * as bytes from memory or by path from disk.
 */
#include "spreadsheetstore/ptstream.h"

#include "platform/core/exception.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/zippackage.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zor {

void TPTMemoryStream::AddToZip(sheet::ZipWriter& zip, const std::string& name) { zip.AddBytes(name, bytes_); }

TPTFileStream::TPTFileStream(bool buffered) : buffered_(buffered) {
    // mkstemp overwrites the six X in place, so path_ can only be set from the pattern after the
    // call.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorpt-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        throw Exception("No se puede crear un fichero temporal: " + std::string(std::strerror(errno)));
    path_ = pattern;
    file_ = fdopen(descriptor, "w+b");
    if (!file_) {
        ::close(descriptor);
        // The destructor does not run when a constructor throws, so the descriptor and the file
        // are released here.
        std::filesystem::remove(path_);
        throw Exception("No se puede crear un fichero temporal: " + std::string(std::strerror(errno)));
    }
    // setvbuf is only valid before the first read or write on the stream.
    if (!buffered_) std::setvbuf(file_, nullptr, _IONBF, 0);
}

// The temporary file goes with the stream, so a freed store leaves none behind.
TPTFileStream::~TPTFileStream() {
    std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void TPTFileStream::Write(const char* data, size_t size) {
    if (std::fwrite(data, 1, size, file_) != size)
        throw Exception("No se puede escribir el fichero temporal '" + path_.string() + "'.");
}

void TPTFileStream::Rewind() { std::fseek(file_, 0, SEEK_SET); }

std::string TPTFileStream::ReadAll() {
    // C requires a flush or a seek between writing and reading the same stream.
    std::fflush(file_);
    Rewind();
    std::string bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) bytes.append(buffer, got);
    return bytes;
}

void TPTFileStream::AddToZip(sheet::ZipWriter& zip, const std::string& name) {
    // The zip writer gets only the path, so bytes still in the stdio buffer must reach the file
    // first.
    std::fflush(file_);
    zip.AddFile(name, path_);
}

std::unique_ptr<TPTStream> CreatePTStream(const sheet::TsWorkbook& workbook) {
    if (workbook.HasOption(sheet::boFileStream)) return std::make_unique<TPTFileStream>(false);
    if (workbook.HasOption(sheet::boBufStream)) return std::make_unique<TPTFileStream>(true);
    return std::make_unique<TPTMemoryStream>();
}

}  // namespace zor
