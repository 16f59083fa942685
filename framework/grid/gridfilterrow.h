#pragma once
// The filter row of the data-aware grid: the grid's column titles with a
// row of text editors beneath them, one per column, kept in step with the
// columns' widths, order and scrolling. While it is shown, a record passes
// when every column with a text shows that text somewhere in its field's
// displayed value (letters compared without regard to case); the texts
// filter the grid's dataset through its record filter (Filtered), on top of
// any record filter the dataset had already. The texts are applied when an
// editor is left or Enter is pressed in it.

#include <QHeaderView>

#include <string>
#include <utility>
#include <vector>

#include "platform/data/dataset.h"

class QLineEdit;

namespace zor::grid {

class TZorDBGrid;

class GridFilterRow : public QHeaderView {
public:
    explicit GridFilterRow(TZorDBGrid& grid);
    ~GridFilterRow() override;

    // Shows the row and filters the dataset by its texts, or hides it and
    // gives the dataset back its own record filter, unfiltered.
    void Mostrar();
    void Ocultar();
    bool Mostrada() const { return shown_; }

    // The editor under a column (null for a column out of range).
    QLineEdit* Editor(int column) const;
    // The texts typed, as field name and text, and their application.
    std::vector<std::pair<std::string, std::string>> Condiciones() const;
    void Aplicar();
    // The grid is going: the dataset gets its own record filter back now,
    // while both are whole (the row's destructor runs after the grid's).
    void SoltarRejilla();

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;
    // Hides the sections of the columns set invisible (GridColumn::Visible),
    // again after every reset of the model.
    void AplicarVisibilidad();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int RowHeight() const;
    void CrearEditores();
    void ColocarEditores();
    void Instalar(DataSet& dataSet);
    void Quitar();

    TZorDBGrid& grid_;
    std::vector<QLineEdit*> editors_;
    bool shown_ = false;
    // The dataset filtered and its own record filter before the row's.
    DataSet* filtered_ = nullptr;
    DataSet::FilterRecordEvent previous_;
    bool wasFiltered_ = false;
    QMetaObject::Connection resetConnection_;
};

}  // namespace zor::grid
