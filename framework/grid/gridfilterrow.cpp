/*
 * Adds a strip of text editors, one per column, under the titles of the grid's header and narrows
 * the dataset's records to those matching the texts. Showing the strip builds the editors, saves
 * the dataset's own filter handler and filtered flag, and installs a combined filter; finishing an
 * edit installs it again from the current texts. Hiding the strip puts the saved handler back.
 * Resizing, moving or scrolling sections only realigns the editors, while a change in their number
 * rebuilds them.
 */
#include "framework/grid/gridfilterrow.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include "framework/grid/zordbgrid.h"
#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/widgets/guard.h"

namespace zor::grid {

namespace {

// The record filter of the row: the texts, upper-cased, by field name. It
// holds what it needs itself, so a dataset that outlives the grid keeps a
// working handler.
DataSet::FilterRecordEvent Filtro(std::vector<std::pair<std::string, std::string>> conditions,
                                  DataSet::FilterRecordEvent previous) {
    for (auto& condition : conditions) condition.second = Utf8UpperCase(condition.second);
    // The previous filter decides first, and a record it rejects stays rejected. Each text must
    // then occur somewhere in its field's display text, whatever the case: "ana" becomes "ANA" and
    // is found in "BANANA". A name the dataset has no field for rejects nothing.
    return [conditions = std::move(conditions), previous = std::move(previous)](DataSet& dataSet, bool& accept) {
        if (previous) previous(dataSet, accept);
        for (const auto& [name, text] : conditions) {
            if (!accept) return;
            const Field* field = dataSet.FindField(name);
            accept = field == nullptr || Utf8UpperCase(field->DisplayText()).find(text) != std::string::npos;
        }
    };
}

}  // namespace

GridFilterRow::GridFilterRow(TZorDBGrid& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
    setObjectName(QStringLiteral("FilterRow"));
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionResized, this, widgets::Guard([this] { ColocarEditores(); }));
    connect(this, &QHeaderView::sectionMoved, this, widgets::Guard([this] { ColocarEditores(); }));
    connect(this, &QHeaderView::sectionCountChanged, this, widgets::Guard([this] { CrearEditores(); }));
    connect(this, &QHeaderView::geometriesChanged, this, widgets::Guard([this] { ColocarEditores(); }));
    // The editors are child widgets placed at viewport positions, so a horizontal scroll has to
    // move them along with their sections.
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, widgets::Guard([this] { ColocarEditores(); }));
}

GridFilterRow::~GridFilterRow() {
    // Only a dataset the grid still shows is known to be alive.
    if (filtered_ != nullptr && filtered_ == grid_.GetDataSet()) {
        try {
            Quitar();
        } catch (...) {
            // A destructor must not throw; the dataset keeps the row's filter.
        }
    }
}

void GridFilterRow::setModel(QAbstractItemModel* model) {
    if (model == this->model()) return;
    // Without this, a reset of the former model would still reach the header.
    disconnect(resetConnection_);
    QHeaderView::setModel(model);
    // After the header's own handling of the reset, which shows every section.
    if (model != nullptr)
        resetConnection_ = connect(model, &QAbstractItemModel::modelReset, this,
                                   widgets::Guard([this] { AplicarVisibilidad(); }));
}

void GridFilterRow::AplicarVisibilidad() {
    const std::vector<GridColumn>& columns = grid_.Model().Columns();
    for (int column = 0; column < count() && column < static_cast<int>(columns.size()); ++column)
        setSectionHidden(column, !columns[column].Visible);
    ColocarEditores();
}

// sizeHint adds this height, paintSection keeps the titles out of it and ColocarEditores fills it,
// so all three must use the same value. A font 16 pixels high gives 24.
int GridFilterRow::RowHeight() const { return fontMetrics().height() + 8; }

QSize GridFilterRow::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    if (shown_) size.setHeight(size.height() + RowHeight());
    return size;
}

void GridFilterRow::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, shown_ ? rect.adjusted(0, 0, 0, -RowHeight()) : rect, logicalIndex);
}

void GridFilterRow::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    ColocarEditores();
}

QLineEdit* GridFilterRow::Editor(int column) const {
    return column >= 0 && column < static_cast<int>(editors_.size()) ? editors_[column] : nullptr;
}

// Runs on a change of section count and whenever the strip is shown or hidden; with shown_ false
// it only deletes. The texts must be read before the editors go, and setText does not emit
// editingFinished, so restoring them does not filter again.
void GridFilterRow::CrearEditores() {
    // The texts stay with their fields when the columns are made again.
    std::vector<std::pair<std::string, std::string>> before = Condiciones();
    for (QLineEdit* editor : editors_) delete editor;
    editors_.clear();
    if (!shown_) return;
    for (int column = 0; column < count(); ++column) {
        auto* editor = new QLineEdit(viewport());
        editor->setObjectName(QStringLiteral("Filtro%1").arg(column));
        const Field* field = grid_.Model().FieldOfColumn(column);
        for (const auto& [name, text] : before)
            if (field != nullptr && field->FieldName() == name) editor->setText(QString::fromStdString(text));
        // Fires on Return or on leaving the editor, not at each keystroke, so the dataset is
        // filtered once per finished text.
        connect(editor, &QLineEdit::editingFinished, this, widgets::Guard([this] { Aplicar(); }));
        editors_.push_back(editor);
    }
    ColocarEditores();
}

// Editors are indexed by logical column, so a moved section keeps its own. In a viewport 50 high
// with a strip of 24, they start at 26.
void GridFilterRow::ColocarEditores() {
    const int rowHeight = RowHeight();
    const int top = viewport()->height() - rowHeight;
    for (int column = 0; column < static_cast<int>(editors_.size()); ++column) {
        QLineEdit* editor = editors_[column];
        if (!shown_ || isSectionHidden(column) || sectionSize(column) == 0) {
            editor->hide();
            continue;
        }
        editor->setGeometry(sectionViewportPosition(column), top, sectionSize(column), rowHeight);
        editor->show();
    }
}

std::vector<std::pair<std::string, std::string>> GridFilterRow::Condiciones() const {
    std::vector<std::pair<std::string, std::string>> conditions;
    for (int column = 0; column < static_cast<int>(editors_.size()); ++column) {
        const std::string text = editors_[column]->text().toStdString();
        const Field* field = grid_.Model().FieldOfColumn(column);
        if (field != nullptr && !text.empty()) conditions.emplace_back(field->FieldName(), text);
    }
    return conditions;
}

void GridFilterRow::Mostrar() {
    if (!shown_) {
        // Set before CrearEditores, which builds nothing while it is false.
        shown_ = true;
        CrearEditores();
        updateGeometry();
    }
    if (DataSet* dataSet = grid_.GetDataSet(); dataSet != nullptr && dataSet != filtered_) Instalar(*dataSet);
}

void GridFilterRow::Ocultar() {
    if (shown_) {
        shown_ = false;
        CrearEditores();
        updateGeometry();
    }
    Quitar();
}

void GridFilterRow::Instalar(DataSet& dataSet) {
    // Restores the handler saved from an earlier dataset before previous_ is overwritten below.
    Quitar();
    filtered_ = &dataSet;
    previous_ = dataSet.OnFilterRecord;
    wasFiltered_ = dataSet.Filtered();
    Aplicar();
}

void GridFilterRow::Aplicar() {
    if (filtered_ == nullptr || filtered_ != grid_.GetDataSet()) return;
    DataSet& dataSet = *filtered_;
    // Off and on again: the dataset draws its visible records anew.
    dataSet.SetFiltered(false);
    // previous_ is copied, not moved: each pass wraps the dataset's own handler, never the filter
    // of the pass before, and Quitar can still restore it.
    dataSet.OnFilterRecord = Filtro(Condiciones(), previous_);
    dataSet.SetFiltered(true);
}

// Leaves filtered_ null either way, so the destructor that runs later does not ask the grid for
// its dataset.
void GridFilterRow::SoltarRejilla() {
    try {
        Quitar();
    } catch (...) {
        // Called from a destructor: the dataset keeps the row's filter.
        filtered_ = nullptr;
    }
}

void GridFilterRow::Quitar() {
    // Cleared before the dataset is touched, so a second call does nothing and an Aplicar set off
    // meanwhile returns at once.
    DataSet* dataSet = std::exchange(filtered_, nullptr);
    if (dataSet == nullptr) return;
    dataSet->SetFiltered(false);
    dataSet->OnFilterRecord = std::move(previous_);
    previous_ = nullptr;
    // A dataset that filtered by its own record filter goes on doing so.
    if (wasFiltered_ && dataSet->OnFilterRecord) dataSet->SetFiltered(true);
}

}  // namespace zor::grid
