#pragma once
// A compound file (the OLE2 container of the Excel 97-2003 formats) holding
// one stream: version 3, 512-byte sectors, the stream's sectors first and the
// directory, allocation table and its extension (DIFAT, for files past about
// 7 MB) after them. The stream is never shorter than the mini-stream cutoff
// (4096 bytes; it is padded with zeros), so no mini stream is needed.
//
// The stream is appended in pieces and never held in memory. A writer that
// is destroyed without Finish removes the file it began.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace zor::sheet {

class CompoundFileWriter {
public:
    // Creates (or replaces) the file; raises zor::Exception when it cannot.
    CompoundFileWriter(std::filesystem::path path, std::u16string streamName);
    ~CompoundFileWriter();
    CompoundFileWriter(const CompoundFileWriter&) = delete;
    CompoundFileWriter& operator=(const CompoundFileWriter&) = delete;

    // Appends to the stream; raises on a write error.
    void Write(std::string_view bytes);
    std::uint64_t StreamSize() const { return size_; }
    // Lays out the directory and the allocation tables and closes the file.
    void Finish();

private:
    void Put(const void* data, std::size_t size);
    [[noreturn]] void Fail() const;

    std::filesystem::path path_;
    std::u16string streamName_;
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace zor::sheet
