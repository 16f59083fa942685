#pragma once
// Streams that hold one kept part of a package between the read and the
// write: memory, or a temporary file that is removed when the stream goes.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace zor::sheet {
class TsWorkbook;
class ZipWriter;
}  // namespace zor::sheet

namespace zor {

enum class TPTStreamKind { Memory, Buffered, File };

class TPTStream {
public:
    virtual ~TPTStream() = default;
    virtual TPTStreamKind Kind() const = 0;
    virtual void Write(const char* data, size_t size) = 0;
    // Room for that many bytes to come (a part's declared size): a stream in
    // memory then grows once, not by doubling through the part.
    virtual void Reserve(size_t) {}
    virtual void Rewind() = 0;
    // The whole content, from the start.
    virtual std::string ReadAll() = 0;
    virtual void AddToZip(sheet::ZipWriter& zip, const std::string& name) = 0;
};

class TPTMemoryStream : public TPTStream {
public:
    TPTStreamKind Kind() const override { return TPTStreamKind::Memory; }
    void Write(const char* data, size_t size) override { bytes_.append(data, size); }
    void Reserve(size_t size) override { bytes_.reserve(size); }
    void Rewind() override {}
    std::string ReadAll() override { return bytes_; }
    void AddToZip(sheet::ZipWriter& zip, const std::string& name) override;

private:
    std::string bytes_;
};

// A temporary file in the system's temporary folder; buffered or not.
class TPTFileStream : public TPTStream {
public:
    explicit TPTFileStream(bool buffered);
    ~TPTFileStream() override;
    TPTFileStream(const TPTFileStream&) = delete;
    TPTFileStream& operator=(const TPTFileStream&) = delete;

    TPTStreamKind Kind() const override { return buffered_ ? TPTStreamKind::Buffered : TPTStreamKind::File; }
    void Write(const char* data, size_t size) override;
    void Rewind() override;
    std::string ReadAll() override;
    void AddToZip(sheet::ZipWriter& zip, const std::string& name) override;
    const std::filesystem::path& Path() const { return path_; }

private:
    bool buffered_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

// The stream for one kept part: a file stream when the workbook has
// boFileStream, else a buffered file stream with boBufStream, else memory.
std::unique_ptr<TPTStream> CreatePTStream(const sheet::TsWorkbook& workbook);

}  // namespace zor
