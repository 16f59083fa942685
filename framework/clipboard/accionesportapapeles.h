#pragma once
// The clipboard and file actions of the main data module on the control
// with the focus: Copiar, Cortar, Pegar (Ctrl+C, Ctrl+X, Ctrl+V) and
// Importar/Exportar (also Abrir, Guardar, GuardarComo). What each does
// depends on the kind of control and on the field it edits:
//   - a memo without data binding: its text, from and to text files;
//   - the framework grid: the whole dataset as text up to a column the user
//     gives, or a blob field as hex digits or as its text;
//   - the data-aware picture: its picture, from and to picture files;
//   - a blob field in any control: its bytes to and from a file, the
//     spreadsheet export for any other field;
//   - the framework edit and any other edit: its selection.
// Each action returns its handled flag: true when it did the work, so the
// key goes no further.

#include <functional>

namespace zor {

class TDMPrincipal;
namespace grid {
class TZorDBGrid;
}

inline constexpr const char* kPreguntaHex = "¿Copiar en formato HEX?";
inline constexpr const char* kTituloColumna = "Seleccionar columna";
inline constexpr const char* kMensajeColumna =
    "¿Hasta qué columna quiere exportar la rejilla?\r\n0 = todas las columnas visibles.\r\n-1 = todas las columnas.";
inline constexpr const char* kFiltroTexto = "Ficheros de texto|*.txt;*.log;*.dat|Todos los ficheros|*.*";
// EMF pictures cannot be read here; PNG and GIF can.
inline constexpr const char* kFiltroGraficos = "Ficheros gráficos|*.bmp;*.jpg;*.png;*.gif|Todos los ficheros|*.*";
inline constexpr const char* kFiltroCombinado =
    "Ficheros gráficos|*.bmp;*.jpg;*.png;*.gif|Ficheros de texto|*.txt;*.log;*.dat|Todos los ficheros|*.*";

class TAccionesPortapapeles {
public:
    // The grid's copy of the whole dataset to the clipboard as text, with
    // the fields of its columns up to hastaColumna (0: every visible
    // column, -1: every field of the dataset).
    using TCopiarRejilla = std::function<void(grid::TZorDBGrid& grid, int hastaColumna)>;

    TAccionesPortapapeles(TDMPrincipal& principal, TCopiarRejilla copiarRejilla);

    bool Copiar();
    bool Cortar();
    bool Pegar();
    bool Importar();
    bool Exportar();

private:
    // The column dialog, then the grid's copy; cancelling copies nothing.
    void CopiarRejilla(grid::TZorDBGrid& grid);

    TDMPrincipal& principal_;
    TCopiarRejilla copiarRejilla_;
};

}  // namespace zor
