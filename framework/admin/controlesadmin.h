#pragma once
// The controls the administration forms place on their pages: an edit with
// its dotted label at its left, a grid or a memo filling a page.

class QWidget;

namespace zor {

class DataSource;
class TZorDBEdit;
class TZorDBMemo;

namespace grid {
class TZorDBGrid;
}

// Where the edits begin: their labels sit at their left.
inline constexpr int kColumnaEditsAdmin = 129;
inline constexpr int kAlturaEditAdmin = 21;
// The distance from one edit's top to the next one's.
inline constexpr int kPasoEditsAdmin = 26;

TZorDBEdit* EditAdmin(QWidget* page, const char* name, DataSource& source, const char* field, int top, int width);
// The page lays its controls out by alignment from now on.
grid::TZorDBGrid* GridAdmin(QWidget* page, const char* name, DataSource& source);
TZorDBMemo* MemoAdmin(QWidget* page, const char* name, DataSource& source, const char* field);

}  // namespace zor
