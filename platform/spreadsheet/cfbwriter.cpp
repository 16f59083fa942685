#include "platform/spreadsheet/cfbwriter.h"

#include "platform/core/exception.h"

#include <cerrno>
#include <cstring>

namespace zor::sheet {
namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

void Put16(std::string& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t SectorsFor(std::uint64_t bytes) { return static_cast<std::uint32_t>((bytes + kSectorSize - 1) / kSectorSize); }

// A 128-byte directory entry; siblings and child none.
std::string DirectoryEntry(std::u16string_view name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                           std::uint32_t size) {
    std::string entry(128, '\0');
    for (std::size_t i = 0; i < name.size(); ++i) Put16(entry, 2 * i, name[i]);
    Put16(entry, 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    entry[66] = static_cast<char>(type);
    entry[67] = 1;  // black: a tree of one node is trivially balanced
    Put32(entry, 68, kNoStream);
    Put32(entry, 72, kNoStream);
    Put32(entry, 76, child);
    Put32(entry, 116, start);
    Put32(entry, 120, size);
    return entry;
}

std::string EmptyDirectoryEntry() {
    std::string entry(128, '\0');
    Put32(entry, 68, kNoStream);
    Put32(entry, 72, kNoStream);
    Put32(entry, 76, kNoStream);
    return entry;
}

}  // namespace

CompoundFileWriter::CompoundFileWriter(std::filesystem::path path, std::u16string streamName)
    : path_(std::move(path)), streamName_(std::move(streamName)) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) Fail();
    // The header is written last, when the layout is known.
    const std::string header(kSectorSize, '\0');
    Put(header.data(), header.size());
}

CompoundFileWriter::~CompoundFileWriter() {
    if (!file_) return;
    std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void CompoundFileWriter::Fail() const {
    throw Exception("No se puede escribir el fichero '" + path_.string() + "': " + std::strerror(errno));
}

void CompoundFileWriter::Put(const void* data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, file_) != size) Fail();
}

void CompoundFileWriter::Write(std::string_view bytes) {
    Put(bytes.data(), bytes.size());
    size_ += bytes.size();
}

void CompoundFileWriter::Finish() {
    if (size_ < kMiniStreamCutoff) Write(std::string(kMiniStreamCutoff - size_, '\0'));
    if (size_ > 0xFFFFFFFFu) throw Exception("El fichero '" + path_.string() + "' supera los 4 GB del formato.");
    const std::uint32_t streamSectors = SectorsFor(size_);
    const std::string padding(std::uint64_t(streamSectors) * kSectorSize - size_, '\0');
    Put(padding.data(), padding.size());

    // The tables describe themselves too: grow them until they cover every
    // sector, their own included.
    const std::uint32_t directorySector = streamSectors;
    std::uint32_t fatSectors = 0;
    std::uint32_t difatSectors = 0;
    for (;;) {
        const std::uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        const std::uint32_t neededFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        const std::uint32_t neededDifat =
            neededFat > kHeaderDifatEntries ? (neededFat - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1)
                                            : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors) break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    const std::uint32_t firstFat = directorySector + 1;
    const std::uint32_t firstDifat = firstFat + fatSectors;

    std::string directory = DirectoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0);
    directory += DirectoryEntry(streamName_, 2, kNoStream, 0, static_cast<std::uint32_t>(size_));
    directory += EmptyDirectoryEntry();
    directory += EmptyDirectoryEntry();
    Put(directory.data(), directory.size());

    std::string fat(std::size_t(fatSectors) * kSectorSize, '\xFF');
    std::uint32_t next = 0;
    for (std::uint32_t s = 0; s + 1 < streamSectors; ++s) Put32(fat, 4 * next++, s + 1);
    Put32(fat, 4 * next++, kEndOfChain);
    Put32(fat, 4 * next++, kEndOfChain);  // the directory's one sector
    for (std::uint32_t s = 0; s < fatSectors; ++s) Put32(fat, 4 * next++, kFatSect);
    for (std::uint32_t s = 0; s < difatSectors; ++s) Put32(fat, 4 * next++, kDifSect);
    Put(fat.data(), fat.size());

    std::string header(kSectorSize, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header.data(), signature, sizeof signature);
    Put16(header, 24, 0x003E);  // minor version
    Put16(header, 26, 0x0003);  // major version: 512-byte sectors
    Put16(header, 28, 0xFFFE);  // little-endian
    Put16(header, 30, 9);       // sector size 2^9
    Put16(header, 32, 6);       // mini sector size 2^6
    Put32(header, 44, fatSectors);
    Put32(header, 48, directorySector);
    Put32(header, 56, kMiniStreamCutoff);
    Put32(header, 60, kEndOfChain);  // no mini FAT
    Put32(header, 68, difatSectors ? firstDifat : kEndOfChain);
    Put32(header, 72, difatSectors);
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        Put32(header, 76 + 4 * i, i < fatSectors ? firstFat + i : kFreeSect);

    std::string difat(std::size_t(difatSectors) * kSectorSize, '\xFF');
    for (std::uint32_t i = kHeaderDifatEntries; i < fatSectors; ++i) {
        const std::uint32_t slot = i - kHeaderDifatEntries;
        const std::uint32_t sector = slot / (kIdsPerSector - 1);
        Put32(difat, sector * kSectorSize + 4 * (slot % (kIdsPerSector - 1)), firstFat + i);
    }
    for (std::uint32_t s = 0; s < difatSectors; ++s)
        Put32(difat, s * kSectorSize + kSectorSize - 4, s + 1 < difatSectors ? firstDifat + s + 1 : kEndOfChain);
    Put(difat.data(), difat.size());

    if (std::fseek(file_, 0, SEEK_SET) != 0) Fail();
    Put(header.data(), header.size());
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        errno = error;
        Fail();
    }
}

}  // namespace zor::sheet
