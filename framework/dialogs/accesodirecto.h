#pragma once
// The desktop shortcut of an installation: a freedesktop desktop entry
// ("<name>.desktop", Type=Application, mode 0755) in the user's desktop
// folder. Some desktops (GNOME) also ask the user to allow launching it
// once; the program does not mark it trusted behind the user's back.

#include <string>
#include <vector>

namespace zor {

// The arguments a shortcut for the installation key carries: "-c" and the
// key, then the current arguments without an earlier "-c KEY" pair (a later
// "-c" would win) and without what a self-update restart adds ("-x" and the
// per-installation ".xml" options file).
std::vector<std::string> ArgumentosAccesoDirecto(const std::string& clave, const std::vector<std::string>& actuales);

// The Exec value: the target and each argument quoted per the Desktop
// Entry rules (then escaped as a string value).
std::string ExecDesktopEntry(const std::string& target, const std::vector<std::string>& args);

// The user's desktop folder; SetCarpetaEscritorio replaces it (empty: the
// system's again).
std::string CarpetaEscritorio();
void SetCarpetaEscritorio(const std::string& folder);

// Writes the shortcut and answers its file. A "/" in the name becomes "-".
// Raises when the file cannot be written.
std::string CrearAccesoDirectoEscritorio(const std::string& name, const std::string& target,
                                         const std::vector<std::string>& args);

}  // namespace zor
