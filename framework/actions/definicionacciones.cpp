/*
 * Holds the table of the framework's actions and registers it while the program's static objects
 * are initialized. Each row ties an action's name to its category, texts, shortcut and the
 * function that carries it out. The registration passes the function DefinicionAccionesFramework
 * and not the vector, and the vector is a local static built on the first call, so it does not
 * depend on the order in which the static objects of different source files are initialized.
 */
#include "framework/actions/definicionacciones.h"

#include "framework/datamodules/zoractions.h"
#include "platform/widgets/keycodes.h"

namespace zor {

namespace {

using widgets::TShortCut;

// Relies on the function keys having consecutive codes: F(1) is VK_F1 itself and F(3) is VK_F1 +
// 2. The range of n is not checked, so the caller must name a key that exists. The addition is
// done in int, hence the cast back to TShortCut.
constexpr TShortCut F(int n) { return static_cast<TShortCut>(widgets::VK_F1 + n - 1); }
// The modifier is a bit set on top of the key code, so Shift and Ctrl can be nested in either
// order; Ctrl(Shift(F(7))) carries the code of F7 and both bits.
constexpr TShortCut Shift(TShortCut key) { return static_cast<TShortCut>(key | widgets::scShift); }
// Letter keys are given as upper-case characters, as in Ctrl('C'), because the virtual key code of
// a letter is its upper-case ASCII code. A lower-case 'c' is 0x63, which is the code of 3 on the
// numeric keypad.
constexpr TShortCut Ctrl(TShortCut key) { return static_cast<TShortCut>(key | widgets::scCtrl); }

// The rows take their category from these constants, which keeps its spelling the same throughout.
// Rows of one category need not stand together: DBCopiarAnterior comes after the navigation
// actions.
constexpr const char* kDBEdit = "DBEdit";
constexpr const char* kGeneral = "General";
constexpr const char* kNavigation = "Navigation";
constexpr const char* kGridEdit = "GridEdit";

}  // namespace

// The vector is built once and lives until the program ends, so the returned reference stays valid
// and later calls give the same object.
const std::vector<TDefAccion>& DefinicionAccionesFramework() {
    // A row with 0 in the shortcut's place gets no key from this table. Before adding a shortcut,
    // look for the same combination in the other rows: F8, for example, is taken alone (copy from
    // the previous record), with Shift (ascending order), with Ctrl (record information) and with
    // both (descending order).
    static const std::vector<TDefAccion> acciones{
        {"DBInsertar", kDBEdit, "Insertar", "", F(3), DBInsertarExecute},
        {"DBInsertarHijo", kDBEdit, "Insertar hijo", "", Shift(F(3)), DBInsertarHijoExecute},
        {"DBBorrar", kDBEdit, "Borrar", "", F(4), DBBorrarExecute},
        {"DBPrimero", kDBEdit, "Primero", "Ir al primer registro", 0, DBPrimeroExecute},
        {"DBAnterior", kDBEdit, "Anterior", "Ir al registro anterior", 0, DBAnteriorExecute},
        {"DBSiguiente", kDBEdit, "Siguiente", "Ir al siguiente registro", 0, DBSiguienteExecute},
        {"DBUltimo", kDBEdit, "Ultimo", "Ir al último registro", 0, DBUltimoExecute},
        {"DBFiltrar", kDBEdit, "Filtrar", "Filtrar", F(7), DBFiltrarExecute},
        {"DBMostrarTodo", kDBEdit, "Mostrar todo", "Restablecer filtros", Ctrl(Shift(F(7))), DBMostrarTodoExecute},
        {"DBLista", kDBEdit, "Lista", "Lista", F(5), DBListaExecute},
        {"DBOjear", kDBEdit, "Ojear", "Ojear", F(6), DBOjearExecute},
        {"DBOjearFiltrar", kDBEdit, "Ojear y filtrar", "Ojear y filtrar", 0, DBOjearFiltrarExecute},
        {"DBOrdenarASC", kDBEdit, "Ordenar asc.", "Ordenar asc.", Shift(F(8)), DBOrdenarASCExecute},
        {"DBOrdenarDESC", kDBEdit, "Ordenar desc.", "Ordenar desc.", Ctrl(Shift(F(8))), DBOrdenarDESCExecute},
        {"DBOrdenarCLEAR", kDBEdit, "Restablecer orden", "Restablecer orden", 0, DBOrdenarCLEARExecute},
        {"DBEscape", kDBEdit, "Cancelar", "Cancelar edición", 0, DBEscapeExecute},
        {"DBExportarExcel", kDBEdit, "Exportar a hoja de cálculo", "Exportar a hoja de cálculo", 0,
         DBExportarExcelExecute},
        {"DBImportarExcel", kDBEdit, "Importar de hoja de cálculo", "Importar desde hoja de cálculo", 0,
         DBImportarExcelExecute},
        {"DBInformacionFiltro", kDBEdit, "Informacion filtro", "Información filtro", Ctrl(F(7)),
         DBInformacionFiltroExecute},
        {"DBInfoRegistro", kDBEdit, "Info. registro", "Información del registro", Ctrl(F(8)), DBInfoRegistroExecute},
        {"DBTotales", kDBEdit, "Totales", "Totales", 0, DBTotalesExecute},
        {"DBFicha", kDBEdit, "Ficha", "Ficha", Shift(F(6)), DBFichaExecute},
        {"Salir", kGeneral, "Salir", "Salir", 0, SalirExecute},
        {"Copiar", kGeneral, "Copiar", "Copiar", Ctrl('C'), CopiarExecute},
        {"Pegar", kGeneral, "Pegar", "Pegar", Ctrl('V'), PegarExecute},
        {"Cortar", kGeneral, "Cortar", "Cortar", Ctrl('X'), CortarExecute},
        {"Aceptar", kGeneral, "&Aceptar", "Aceptar", 0, AceptarExecute},
        {"Cancelar", kGeneral, "&Cancelar", "Cancelar", 0, CancelarExecute},
        {"Imprimir", kGeneral, "&Imprimir", "Imprimir", 0, ImprimirExecute},
        {"Preliminar", kGeneral, "&Preliminar", "Preliminar", 0, PreliminarExecute},
        {"Importar", kGeneral, "Importar", "Importar", 0, ImportarExecute},
        {"Exportar", kGeneral, "Exportar", "Exportar", 0, ExportarExecute},
        {"NavCtrlPgDown", kNavigation, "Siguiente pestaña", "Siguiente pestaña", 0, NavCtrlPgDownExecute},
        {"NavCtrlPgUp", kNavigation, "Pestaña anterior", "Pestaña anterior", 0, NavCtrlPgUpExecute},
        {"NavAbajo", kNavigation, "Abajo", "Abajo", 0, NavAbajoExecute},
        {"NavArriba", kNavigation, "Arriba", "Arriba", 0, NavArribaExecute},
        {"NavIzquierda", kNavigation, "Izquierda", "Izquierda", 0, NavIzquierdaExecute},
        {"NavDerecha", kNavigation, "Derecha", "Derecha", 0, NavDerechaExecute},
        {"NavIntro", kNavigation, "Intro", "", 0, NavIntroExecute},
        {"DBCopiarAnterior", kDBEdit, "Copiar anterior", "", F(8), DBCopiarAnteriorExecute},
        {"Abrir", kGeneral, "Abrir", "Abrir documento", 0, AbrirExecute},
        {"GridBuscar", kGridEdit, "Buscar", "Buscar en la rejilla", 0, GridBuscarExecute},
        {"GridFiltrarRapido", kGridEdit, "Filtro rápido", "Filtro rápido", 0, GridFiltrarRapidoExecute},
        {"GridColumnas", kGridEdit, "Reordenar columnas", "Reordenar y ocultar columnas", 0, GridColumnasExecute},
        {"Guardar", kGeneral, "Guardar", "", 0, GuardarExecute},
        {"GuardarComo", kGeneral, "Guardar como", "", 0, GuardarComoExecute},
    };
    return acciones;
}

namespace {

// Every program that links the framework gets the actions: this library is
// linked whole (framework/CMakeLists.txt), so this registration always runs.
[[maybe_unused]] const bool registradas = (RegistrarDefinicionAcciones(DefinicionAccionesFramework), true);

}  // namespace

}  // namespace zor
