#pragma once
// Input controls made at run time from the fields of an open dataset: one
// data-aware grid for the whole dataset, or a labelled edit per visible
// field in columns of fixed pitch, wider when a label needs more room than
// the standard (a memo on a page of its own). The caller
// learns how much its container lacks to show every control and grows by
// that much.

#include <QString>

class QFont;
class QWidget;

namespace zor {

class DataSource;

// The column height every caller passes.
inline constexpr int kAlturaColumnaCampos = 240;

struct TamanoExtra {
    int altura = 0;
    int anchura = 0;
};

// Parent is a tab sheet, a panel (a plain container) or a page control.
// Raises when the dataset is not open or the parent is of another kind.
TamanoExtra CrearCamposFromDataset(DataSource& dataSource, QWidget* parent, bool comoRejilla,
                                   int alturaColumna = kAlturaColumnaCampos);

// The container inside parent that receives a control of the group; with a
// page control a page named after the group (made when missing), else its
// first page, else a page "General" with its tab hidden.
QWidget* GetInsWinCtl(QWidget* parent, bool esMemo, const QString& displayName, const QString& grupo);

struct PosicionCampo {
    int left = 0;
    int top = 0;
    int right = 0;   // right edge the container needs
    int bottom = 0;  // bottom edge the container needs
};

// Where the next field goes in the container: under the lowest control of
// the right-most column, in a new column when it would pass the column
// height, and past any control its label room or edit would meet. A label
// room wider than the standard 123 moves every column right by the excess.
PosicionCampo PosicionNuevoCampo(const QWidget* container, int labelWidth, int width, int height, int gapY,
                                 int gapX, int columnHeight);

}  // namespace zor
