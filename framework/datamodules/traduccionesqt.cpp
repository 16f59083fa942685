#include "framework/datamodules/traduccionesqt.h"

#include <cstring>

namespace zor {

namespace {

struct Traduccion {
    const char* context;
    const char* source;
    const char* spanish;
};

constexpr Traduccion kQueFaltan[] = {
    {"QAbstractFileIconProvider", "Folder", "Carpeta"},
    {"QAbstractFileIconProvider", "File Folder", "Carpeta de archivos"},
    {"QAbstractFileIconProvider", "Drive", "Unidad"},
    {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
    {"QAbstractFileIconProvider", "File", "Archivo"},
    {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
    {"QAbstractFileIconProvider", "Unknown", "Desconocido"},
};

}  // namespace

QString TraduccionesQtQueFaltan::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context == nullptr || sourceText == nullptr) return {};
    for (const Traduccion& entry : kQueFaltan)
        if (std::strcmp(context, entry.context) == 0 && std::strcmp(sourceText, entry.source) == 0)
            return QString::fromUtf8(entry.spanish);
    return {};
}

}  // namespace zor
