#pragma once
// File, system and identity utilities shared by the start-up, the self-update,
// the export and the data-entry layers. They keep no state between calls.

#include <string>
#include <string_view>

namespace zor {

// Moves an existing file aside under a numbered name. The name template is
// fileName + pattern, or fileName with its extension replaced by pattern
// (replaceExt); the first "%" of the template takes the number 0..keep-1
// (a "%" is appended when there is none). The first free number is used;
// when all are taken the one with the oldest modification time (the lowest
// number among equal times) is replaced. With keep <= 0 the template without
// "%" is replaced. Rename and delete failures are ignored.
void RotateFile(const std::string& fileName, const std::string& pattern, int keep,
                bool replaceExt);

// The version text embedded in one of our executables at build time (Linux
// executables carry no version resource); empty, with a tlWarning line, for a
// file without one.
std::string GetFileVers(const std::string& fileName);

// -1, 0 or 1 comparing dotted versions part by part as integers, up to the
// shorter one ("1.2" equals "1.2.3"); -2 when a part is no integer or a text
// is empty.
int CompareVersions(std::string_view a, std::string_view b);

// The integer before the first "_" of the file name (folders left out, "/" or
// "\"), -1 when that is no integer.
int GetNumPrefix(std::string_view fileName);

// The target of a symbolic link (a relative target resolved against the
// link's folder), else fileName.
std::string GetFileSymLink(const std::string& fileName);

// Whether a file can be created in dir (tried with a scratch file).
bool IsDirWritable(const std::string& dir);

// Creates every missing folder of path. True when the last creation tried
// succeeded; false when everything existed or a creation failed.
bool CreateDirPath(const std::string& path);

// The file of a module opened with dlopen (the program's own for the handle of
// dlopen(nullptr)); empty for a null handle or on failure.
std::string ModuleFileName(void* module);

// Two upper-case hex digits per byte, with a CRLF after every lineWidth / 2
// bytes. A lineWidth below 2 is taken as 2.
std::string StrToHexDump(std::string_view bytes, int lineWidth);

// An ASCII text: characters from 128 (and with onlyPrintable below 32 or above
// 126) become their plain letter (foldAccents, Spanish accented letters only),
// else replacement, else their (first) byte in hex. isUtf8 reads s as UTF-8,
// tracing and passing on a byte that starts no valid sequence; otherwise each
// byte is a Windows-1252 character.
std::string StringToASCII(std::string_view s, std::string_view replacement, bool foldAccents,
                          bool isUtf8, bool onlyPrintable);

// The login name: USERNAME when set (as on Windows), else USER, else the
// password database's name of the real user.
std::string GetLoginName();

// The user's profile folder: HOME when set, else the password database's
// home of the real user.
std::string GetUserProfileFolder();

// The user's data folder: XDG_DATA_HOME when set, else HOME/.local/share.
std::string GetUserDataFolder();

// The computer's name; empty on failure.
std::string GetComputerNameStr();

// Raises msg + " (" + errno + "): " + the system's text for it.
[[noreturn]] void RaiseLastWinError(const std::string& msg);

}  // namespace zor
