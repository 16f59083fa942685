/*
 * Writes a desktop entry that starts a program with a chosen installation key.
 * ArgumentosAccesoDirecto prepares the argument list, which the caller passes to
 * CrearAccesoDirectoEscritorio; that builds the text through ExecDesktopEntry and saves it in the
 * folder CarpetaEscritorio gives. A folder set through SetCarpetaEscritorio is shared state and
 * holds for every later call until it is set to empty.
 */
#include "framework/dialogs/accesodirecto.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <filesystem>

#include "foundation/savefile.h"
#include "platform/core/exception.h"

namespace zor {

namespace {

constexpr unsigned kModoEjecutable = 0755;

std::string& CarpetaInyectada() {
    static std::string folder;
    return folder;
}

bool EsFicheroOpciones(const std::string& arg) {
    return QString::fromStdString(arg).endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
}

// One argument between double quotes, with the characters the Desktop
// Entry rules reserve inside quotes escaped.
std::string Entrecomillar(const std::string& arg) {
    std::string quoted = "\"";
    // Going byte by byte keeps UTF-8 text whole, since the characters tested are ASCII and never
    // occur inside a multibyte sequence.
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A percent sign would start a field code.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// The escapes of a string value, applied after the quoting.
std::string EscaparValor(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

std::vector<std::string> ArgumentosAccesoDirecto(const std::string& clave, const std::vector<std::string>& actuales) {
    // The new pair goes first. With key B, the current arguments "-c A -x opts.xml -v" become "-c
    // B -v".
    std::vector<std::string> args{"-c", clave};
    for (std::size_t index = 0; index < actuales.size(); ++index) {
        const std::string& arg = actuales[index];
        if (arg == "-c") {
            // A final "-c" without a key just ends the loop.
            ++index;  // and its key
            continue;
        }
        if (arg == "-x") {
            // A self-update restart passes its per-installation options file
            // right after "-x"; a start-options file the user gave stays.
            if (index + 1 < actuales.size() && EsFicheroOpciones(actuales[index + 1])) ++index;
            continue;
        }
        args.push_back(arg);
    }
    return args;
}

std::string ExecDesktopEntry(const std::string& target, const std::vector<std::string>& args) {
    std::string exec = Entrecomillar(target);
    for (const std::string& arg : args) exec += " " + Entrecomillar(arg);
    // The order matters: quoting adds backslashes that this second pass must double. An argument
    // a$b is first quoted as "a\$b" and ends in the file as "a\\$b"; a reader undoes the two
    // layers in reverse.
    return EscaparValor(exec);
}

std::string CarpetaEscritorio() {
    if (!CarpetaInyectada().empty()) return CarpetaInyectada();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
}

void SetCarpetaEscritorio(const std::string& folder) { CarpetaInyectada() = folder; }

std::string CrearAccesoDirectoEscritorio(const std::string& name, const std::string& target,
                                         const std::vector<std::string>& args) {
    std::string fileName = name;
    // Only the file name changes, as a slash would be taken as a folder separator; the Name entry
    // keeps the original text.
    std::replace(fileName.begin(), fileName.end(), '/', '-');
    const std::filesystem::path file = std::filesystem::path(CarpetaEscritorio()) / (fileName + ".desktop");
    const std::string content = "[Desktop Entry]\nType=Application\nName=" + EscaparValor(name) +
                                "\nExec=" + ExecDesktopEntry(target, args) +
                                "\nPath=" + EscaparValor(std::filesystem::path(target).parent_path().string()) + "\n";
    try {
        SaveFile(file.string(), content, SaveFileMode::KeepExisting, kModoEjecutable);
        // Sets the mode explicitly, so the result doesn't depend on the process umask or on the
        // mode of a file already there.
        std::filesystem::permissions(file, static_cast<std::filesystem::perms>(kModoEjecutable));
    } catch (const std::exception& error) {
        throw Exception("No se ha podido crear el ícono \"" + name + "\" en su escritorio: " + error.what());
    }
    return file.string();
}

}  // namespace zor
