/*
 * Brings a program file in a target folder into line with a reference copy, taken from the
 * EJECUTABLES table or, when no row is found there, from a source folder. ActualizarFichero
 * compares versions if the local file has one and modification dates otherwise, and replaces the
 * file when they differ. A stored copy streams from the database field through CopyInflater into
 * the file being written. The written file takes the date of its reference, so the next comparison
 * by date finds them equal. Unless told to skip them, dependents then go through the same
 * function.
 */
#include "database/actualizarfichero.h"

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "foundation/savefile.h"
#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "platform/core/datetext.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

// Version and date are read apart from the content, so a file that is already up to date never has
// its stored copy fetched.
const char* const kSelectFile =
    "select EJEC_VERSION, EJEC_FECHA from EJECUTABLES where EJEC_NOMBRE = :EJEC_NOMBRE";
const char* const kSelectCopy =
    "select EJEC_BINARY from EJECUTABLES where EJEC_NOMBRE = :EJEC_NOMBRE";
// The dependents by parameter: a name is never spliced into the text.
const char* const kSelectDependents =
    "select EJEC_NOMBRE from EJECUTABLES where DEPENDE_DE = :DEPENDE_DE order by EJEC_NOMBRE";
const char* const kCannotWriteFolder = "NO SE PUEDE ACTUALIZAR EL EJECUTABLE EN LA CARPETA ";
const char* const kDependentFailed = "Error al actualizar el fichero ";
const char* const kCorruptCopy = "La copia guardada del fichero está dañada: ";
const char* const kCannotReadSource = "No se puede leer el fichero ";
const char* const kDatePattern = "dd/mm/yyyy hh:nn:ss";
// Dates this close count as the same.
constexpr double kSameDate = 10.0 / 86400.0;
// Size of the output buffer, and so the largest piece handed to the writer at once; it does not
// limit the size of the file.
constexpr std::size_t kInflateBlock = 65536;

// The file's modification time as a local date and time.
TDateTime FileDate(const fs::path& file) {
    // The file clock may be finer than the system clock, hence the cast before to_time_t.
    // Fractions of a second are lost here, which the tolerance in kSameDate absorbs.
    const auto system = std::chrono::file_clock::to_sys(fs::last_write_time(file));
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. A leap second,
    // reported as 60, is lowered to 59 to remain a valid time.
    return ComposeDateTime(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0));
}

// The reverse of FileDate: the date is taken as local time and stored as the file's modification
// time.
void SetFileDate(const fs::path& file, TDateTime date) {
    const DateParts day = DecodeDate(date);
    const TimeParts time = DecodeTime(date);
    std::tm local{};
    local.tm_year = day.year - 1900;
    local.tm_mon = day.month - 1;
    local.tm_mday = day.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    // A negative value makes mktime work out whether summer time applies on that date; 0 would
    // shift summer dates by an hour where clocks change.
    local.tm_isdst = -1;
    const auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(file, std::chrono::file_clock::from_sys(system));
}

// The file in folder whose name is name in any case; the name as given
// when there is none.
fs::path LocalFile(const fs::path& folder, const std::string& name, const std::string& upperName) {
    // With the error code, a folder that can't be opened gives an empty loop instead of an
    // exception, and the name as given is returned.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (Utf8UpperCase(entry.path().filename().string()) == upperName) return entry.path();
    }
    return folder / name;
}

// Inflates the stored copy as its pieces arrive and hands on what comes
// out; the copy must be one complete zlib stream no larger, inflated, than
// the limit. Bytes after the end of the stream are ignored.
class CopyInflater {
public:
    // The writer is kept by reference, so it must outlive this object. If inflateInit fails the
    // constructor throws and the destructor does not run, so inflateEnd is called only on a stream
    // that was set up.
    CopyInflater(std::string name, std::uint64_t maxBytes, const FileWriter& write)
        : name_(std::move(name)), maxBytes_(maxBytes), write_(write), out_(kInflateBlock) {
        if (inflateInit(&stream_) != Z_OK) throw Exception(kCorruptCopy + name_);
    }
    ~CopyInflater() { inflateEnd(&stream_); }
    CopyInflater(const CopyInflater&) = delete;
    CopyInflater& operator=(const CopyInflater&) = delete;

    // May be called with pieces cut at any point, as stream_ carries the state from one to the
    // next. The piece itself is only needed during the call, because the loop runs until its input
    // is used up or the stream ends.
    void Feed(std::string_view piece) {
        if (ended_) return;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream_.avail_in = static_cast<uInt>(piece.size());
        // Inflate stops when the input is used up or the output is full;
        // a full output may hold more back.
        do {
            stream_.next_out = out_.data();
            stream_.avail_out = static_cast<uInt>(out_.size());
            // Z_BUF_ERROR only means no progress was possible. It happens when a piece's output
            // fills the buffer exactly: the loop goes round once more, finds no input left and
            // produces nothing.
            const int status = inflate(&stream_, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                throw Exception(kCorruptCopy + name_);
            const std::size_t produced = out_.size() - stream_.avail_out;
            // The total is checked before the block is written, so the writer never receives more
            // than maxBytes_ in all, however small the compressed copy was.
            total_ += produced;
            if (total_ > maxBytes_)
                throw Exception("El fichero " + name_ + " guardado en la base de datos pasa de " +
                                std::to_string(maxBytes_ / (1024 * 1024)) +
                                " MB descomprimido: no se actualiza.");
            if (produced > 0)
                write_(std::string_view(reinterpret_cast<const char*>(out_.data()), produced));
            if (status == Z_STREAM_END) {
                ended_ = true;
                return;
            }
        } while (stream_.avail_out == 0);
    }

    // Catches what Feed can't see: a copy cut short, or no data at all, leaves ended_ false
    // without any inflate error.
    void Finish() const {
        if (!ended_) throw Exception(kCorruptCopy + name_);
    }

private:
    std::string name_;
    std::uint64_t maxBytes_;
    const FileWriter& write_;
    std::vector<Bytef> out_;
    z_stream stream_{};
    std::uint64_t total_ = 0;
    bool ended_ = false;
};

// A new program file can be run from the moment it appears under its name;
// one replaced keeps its permissions.
void Write(const fs::path& file, const std::function<void(const FileWriter&)>& produce) {
    SaveFileFrom(file.string(), produce, SaveFileMode::KeepExisting, 0755);
}

void Write(const fs::path& file, const std::string& content) {
    Write(file, [&](const FileWriter& write) { write(content); });
}

// The stored copy of a file inflated into the new file as it is read.
void WriteStoredCopy(FbTransaction& transaction, const std::string& upperName,
                     const fs::path& file, std::uint64_t maxBytes) {
    FbStatement select(transaction.DefaultDatabase(), &transaction);
    select.SetSQL(kSelectCopy);
    select.ParamByName("EJEC_NOMBRE").SetAsString(upperName);
    select.ExecQuery();
    FbCursorCloser closer(select);
    // The inflater lives inside the callback because it needs the writer passed to it. With no row
    // nothing is fed, and Finish then reports the copy as damaged.
    Write(file, [&](const FileWriter& write) {
        CopyInflater inflater(upperName, maxBytes, write);
        if (!select.Eof()) select.Fields(0).ReadBytes([&](std::string_view piece) { inflater.Feed(piece); });
        inflater.Finish();
    });
}

std::string ReadSourceFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) throw Exception(kCannotReadSource + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct StoredFile {
    std::string version;
    TDateTime date = 0;
};

// Returns nothing when the table has no row for the name, which sends the caller on to the source
// folder.
std::optional<StoredFile> ReadStoredFile(FbTransaction& transaction, const std::string& upperName) {
    FbStatement select(transaction.DefaultDatabase(), &transaction);
    select.SetSQL(kSelectFile);
    select.ParamByName("EJEC_NOMBRE").SetAsString(upperName);
    select.ExecQuery();
    if (select.Eof()) return std::nullopt;
    StoredFile stored;
    stored.version = select.Fields(0).AsString();
    stored.date = select.Fields(1).AsDateTime();
    select.Close();
    return stored;
}

// Collects all the names before returning, so the caller runs no further statements in the middle
// of this query.
std::vector<std::string> Dependents(FbTransaction& transaction, const std::string& upperName) {
    FbStatement select(transaction.DefaultDatabase(), &transaction);
    select.SetSQL(kSelectDependents);
    select.ParamByName("DEPENDE_DE").SetAsString(upperName);
    std::vector<std::string> names;
    for (select.ExecQuery(); !select.Eof(); select.Next())
        names.push_back(select.Fields(0).AsString());
    return names;
}

}  // namespace

// Returns 1 if the file was replaced, 0 if it already matched and -1 if no reference was found; a
// failed write or a damaged copy throws. maxBytes applies to copies from the table, not to those
// from the source folder.
int ActualizarFichero(const std::string& fileName, const std::string& sourceFolder,
                      const std::string& targetFolder, FbTransaction& transaction, bool skipTable,
                      bool skipDependents, std::uint64_t maxBytes) {
    const std::string name = fs::path(fileName).filename().string();
    const std::string upperName = Utf8UpperCase(name);
    // Keeps the spelling found on disk, so an existing App.bin is replaced when APP.BIN is asked
    // for, instead of a second file appearing beside it.
    const fs::path local = LocalFile(targetFolder, name, upperName);
    const bool localExists = fs::exists(local);

    const std::string localVersion = localExists ? GetFileVers(local.string()) : std::string();
    Trace(tlTrace, "Versión de " + local.string() + ": " + localVersion);
    // The local file alone decides the kind of comparison. A missing file has no version either,
    // so it also goes by date.
    const bool byDate = localVersion.empty();
    TDateTime localDate = EncodeDate(1900, 1, 1);
    if (byDate) {
        Trace(tlTrace, "El fichero actual no existe o no lleva información de versión.");
        if (localExists) localDate = FileDate(local);
        Trace(tlTrace, "Fecha del fichero local (01/01/1900=no existe): " +
                           FormatDateTime(kDatePattern, localDate));
    }

    Trace(tlTrace, "Abrir la tabla EJECUTABLES...");
    std::optional<StoredFile> stored;
    if (!skipTable) stored = ReadStoredFile(transaction, upperName);
    if (stored)
        Trace(tlTrace, "...tabla EJECUTABLES abierto");
    else
        Trace(tlTrace, "...tabla EJECUTABLES *NO* abierto (o no existe el ejecutable " + upperName);

    const fs::path source = fs::path(sourceFolder) / name;
    TDateTime serverDate = 0;
    std::string serverVersion;
    if (stored) {
        serverDate = stored->date;
        serverVersion = stored->version;
    } else if (!sourceFolder.empty() && fs::is_regular_file(source)) {
        // Only the value that the comparison below will use is read from the source file.
        if (byDate)
            serverDate = FileDate(source);
        else
            serverVersion = GetFileVers(source.string());
    } else {
        // Leaves before the dependents are looked at, so they are not updated when their main file
        // has no reference.
        return -1;
    }

    bool update;
    if (byDate) {
        Trace(tlTrace,
              "Fecha fichero local: " + FormatDateTime(kDatePattern, localDate) +
                  " / Fecha fichero servidor: " + FormatDateTime(kDatePattern, serverDate));
        // Dates are in days, so the tolerance of 10/86400 is ten seconds: a gap of 8 seconds
        // leaves the file alone, one of 12 replaces it. The sign is dropped, so an older reference
        // also replaces a newer local file.
        update = !localExists || std::fabs(localDate - serverDate) > kSameDate;
    } else {
        Trace(tlTrace, "Versión fichero local: " + localVersion +
                           " / Versión fichero servidor: " + serverVersion);
        // Any difference counts, not just a higher number, so going back to an earlier version
        // works too.
        update = localVersion != serverVersion;
    }

    int result = 0;
    if (update) {
        // On Linux a file in use can still be replaced, so only the folder
        // can refuse.
        if (!IsDirWritable(targetFolder)) throw Exception(kCannotWriteFolder + targetFolder + ".");
        if (stored) {
            Trace(tlTrace, "Copiar fichero de bd...");
            WriteStoredCopy(transaction, upperName, local, maxBytes);
            // Must follow the write, which would otherwise leave the current time on the file and
            // make the next comparison by date copy it again.
            SetFileDate(local, stored->date);
        } else {
            Trace(tlTrace, "Copiar fichero de carpeta...");
            Write(local, ReadSourceFile(source));
            fs::last_write_time(local, fs::last_write_time(source));
        }
        Trace(tlTrace, "...copiado");
        result = 1;
    }

    if (!skipDependents) {
        for (const std::string& dependent : Dependents(transaction, upperName)) {
            // Passing true for skipDependents stops at one level: dependents of a dependent are
            // not followed, and two files naming each other can't recurse forever.
            if (ActualizarFichero(dependent, sourceFolder, targetFolder, transaction, skipTable,
                                  true, maxBytes) < 0)
                throw Exception(kDependentFailed + dependent);
        }
    }
    // Speaks for the main file only; it is 0 even if some dependent was replaced.
    return result;
}

}  // namespace zor
