#pragma once
// The program's file and folder choosers (Qt's own dialogs, so that they
// look and behave alike on every desktop), and the file filters the forms
// write as "Texto|*.txt;*.log|Todos los ficheros|*.*" turned into Qt's.

#include <optional>
#include <string>
#include <string_view>

#include "platform/widgets/prompter.h"

namespace zor {

// "Texto|*.txt;*.log|Todos|*.*" -> "Texto (*.txt *.log);;Todos (*)".
std::string FiltroQt(std::string_view filtro);

// The chosen name, or nothing when cancelled. The save dialog asks before
// replacing a file and adds the default extension to a name without one.
std::optional<std::string> DialogoAbrirFichero(const widgets::FileRequest& request);
std::optional<std::string> DialogoGuardarFichero(const widgets::FileRequest& request);
// Folders can be made from the dialog.
std::optional<std::string> DialogoCarpeta(const std::string& caption, const std::string& folder);

}  // namespace zor
