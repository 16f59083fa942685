#include "framework/grid/zordbgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

#include "database/zordatasetutils.h"
#include "database/zordbdic.h"
#include "database/zordicproperties.h"
#include "database/zoribfieldprops.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/postrule.h"
#include "framework/grid/anchofechahora.h"
#include "framework/grid/gridcelleditors.h"
#include "framework/grid/gridfilterrow.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/mainservices.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/prompter.h"

namespace zor::grid {

namespace {

// Raised when a lookup grid offers a row that may not be picked.
constexpr const char* kNoSeleccionable =
    "Este elemento no puede seleccionarse, pruebe con otro o consulte con el administrador de su sistema o con "
    "el servicio técnico";

// No column starts wider than this; the user may widen it.
constexpr int kMaxColumnWidth = 300;

// The grid posts on every move to another cell, so the dataset's DelayPost
// (the focus staying among controls of the same dataset) does not apply.
constexpr ReglaPost kReglaRejilla{.delayDelDataSet = false};

bool InsercionManual(const DataSet& dataSet) {
    return HasDicProp(dataSet, "InsercionManual") && GetDicProp(dataSet, "InsercionManual").AsBoolean();
}

// After the grid's post a Firebird dataset commits retaining, so other
// attachments see the row, and one whose records are inserted by hand
// reopens on the same record.
void ConfirmarPost(DataSet& dataSet, bool insercionManual) {
    auto* firebird = dynamic_cast<FbDataSet*>(&dataSet);
    if (firebird == nullptr) return;
    if (FbTransaction* transaction = firebird->Transaction(); transaction != nullptr && transaction->Active())
        transaction->CommitRetaining();
    if (insercionManual) ReopenDataSet(dataSet, true);
}

}  // namespace

// Every change of the current cell passes here first: the grid's post rule
// runs before the cell moves, and a post that fails keeps the cell.
class TZorDBGrid::SelectionModel : public QItemSelectionModel {
public:
    SelectionModel(TZorDBGrid& grid, QAbstractItemModel* model) : QItemSelectionModel(model, &grid), grid_(grid) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        bool proceed = false;
        widgets::Guarded([&] { proceed = grid_.BeforeMoveSelection(currentIndex(), index); });
        if (!proceed) grid_.moveRefused_ = true;
        if (proceed) QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    TZorDBGrid& grid_;
};

TZorDBGrid::TZorDBGrid(QWidget* parent) : QTableView(parent), delegate_(new GridCellDelegate(*this)) {
    setModel(&model_);
    filterRow_ = new GridFilterRow(*this);
    setHorizontalHeader(filterRow_);
    setSelectionModel(new SelectionModel(*this, &model_));
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
    UpdateEditTriggers();
    connect(&model_, &DatasetTableModel::CursorMoved, this, widgets::Guard([this] { FollowCursor(); }));
    connect(&model_, &DatasetTableModel::UpdateDataRequested, this, widgets::Guard([this] { CommitEditor(); }));
    // A record cancelled or posted from anywhere (Esc, an action, a menu):
    // the open editor shows the field again, and what was typed into it
    // before is never written into the record later.
    connect(&model_, &DatasetTableModel::EditingChanged, this, widgets::Guard([this](bool editing) {
                if (!editing) delegate_->RevertEditor();
            }));
    connect(&model_, &DatasetTableModel::LinkActiveChanged, this, widgets::Guard([this](bool active) {
                if (active) {
                    SizeColumns();
                    ConfigurarColumnas();
                }
                SincronizarFiltro();
            }));
    connect(&model_, &DatasetTableModel::LayoutChanged, this, widgets::Guard([this] {
                SizeColumns();
                ConfigurarColumnas();
                SincronizarFiltro();
            }));
    // After the view's own reset, which is connected first.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, widgets::Guard([this] { BeforeReset(); }));
    connect(&model_, &QAbstractItemModel::modelReset, this, widgets::Guard([this] { AfterReset(); }));
    connect(&model_, &QAbstractItemModel::rowsInserted, this, widgets::Guard([this] { FollowCursor(); }));
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, widgets::Guard([this] { FollowCursor(); }));
    // The grid and its cell editor are one control for the focus: moving
    // between them is neither an entry nor an exit.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          widgets::Guard([this](QWidget* before, QWidget* now) {
                              const bool was = HoldsFocusOf(before);
                              const bool is = HoldsFocusOf(now);
                              if (!was && is) DoEnter();
                              if (was && !is) DoExit();
                          }));
}

TZorDBGrid::~TZorDBGrid() {
    // Being destroyed is no exit: the focus leaving now changes nothing.
    disconnect(focusWatch_);
    if (filterRow_ != nullptr) filterRow_->SoltarRejilla();
    // The link goes before the view: no notice reaches a half-destroyed grid.
    model_.disconnect(this);
    model_.SetDataSource(nullptr);
}

void TZorDBGrid::SetDataSource(DataSource* source) {
    model_.SetDataSource(source);
    if (model_.LinkActive()) {
        SizeColumns();
        ConfigurarColumnas();
    }
    FollowCursor();
}


// Each column as wide as its field's display width in characters, a date
// or time column as its widest text, and never narrower than its title in
// the header's font.
void TZorDBGrid::SizeColumns() {
    const QFontMetrics metrics = fontMetrics();
    QHeaderView* header = horizontalHeader();
    const QFontMetrics titleMetrics = header->fontMetrics();
    const int character = metrics.averageCharWidth();
    // What the style puts around a cell's text and a title (its margins,
    // the sort mark), beside the grid line.
    const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const int titleMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                            (header->isSortIndicatorShown() ? style()->pixelMetric(QStyle::PM_HeaderMarkSize) : 0) + 2;
    for (int column = 0; column < model_.columnCount(); ++column) {
        const Field* field = model_.FieldOfColumn(column);
        if (field == nullptr) continue;
        const int title =
            titleMetrics.horizontalAdvance(model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        const auto* dateTime = dynamic_cast<const DateTimeField*>(field);
        const int content =
            dateTime != nullptr ? AnchoFechaHora(*dateTime, metrics) : field->DisplayWidth() * character;
        const int width = std::max(content + cellMargin, title + titleMargin);
        setColumnWidth(column, std::min(width, kMaxColumnWidth));
    }
}

void TZorDBGrid::SetNombreCampoRojo(const std::string& name) {
    redField_ = name;
    model_.SetMarkerFields(redField_, blueField_);
}

void TZorDBGrid::SetNombreCampoAzul(const std::string& name) {
    blueField_ = name;
    model_.SetMarkerFields(redField_, blueField_);
}

void TZorDBGrid::SetReadOnly(bool value) {
    readOnly_ = value;
    UpdateEditTriggers();
}

void TZorDBGrid::UpdateEditTriggers() {
    if (readOnly_) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        return;
    }
    EditTriggers triggers = QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked;
    // The always-shown editor opens on every cell the selection reaches.
    if (editorAlwaysShown_) triggers |= QAbstractItemView::CurrentChanged;
    setEditTriggers(triggers);
}

// --- columns ---------------------------------------------------------------------------

// The selected column does not depend on there being a row: an empty grid
// keeps the column last chosen (the first one shown at first), so that the
// actions on the focused field (insert, filter, sort) work on it too.
int TZorDBGrid::SelectedIndex() const {
    if (currentIndex().isValid()) return currentIndex().column();
    if (selectedColumn_ >= 0 && selectedColumn_ < model_.columnCount()) return selectedColumn_;
    return FirstVisibleColumn();
}

void TZorDBGrid::SetSelectedIndex(int column) {
    if (column < 0 || column >= model_.columnCount()) return;
    selectedColumn_ = column;
    const int row = currentIndex().isValid() ? currentIndex().row() : model_.CursorRow();
    if (row >= 0) MoveToCell(row, column);
}

std::string TZorDBGrid::GetDataField() const {
    const Field* field = SelectedField();
    return field != nullptr ? field->FieldName() : std::string();
}

Field* TZorDBGrid::SelectedField() const { return model_.FieldOfColumn(SelectedIndex()); }

bool TZorDBGrid::ColumnShown(int column) const {
    return !isColumnHidden(column) && columnWidth(column) > 0;
}

int TZorDBGrid::FirstVisibleColumn() const {
    for (int column = 0; column < model_.columnCount(); ++column)
        if (ColumnShown(column)) return column;
    return -1;
}

int TZorDBGrid::LastVisibleColumn() const {
    for (int column = model_.columnCount() - 1; column >= 0; --column)
        if (ColumnShown(column)) return column;
    return -1;
}

void TZorDBGrid::ConfigurarColumnas() {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || !model_.LinkActive()) return;
    auto* firebird = dynamic_cast<FbDataSet*>(dataSet);
    const TDicInterno* dictionary = firebird != nullptr ? dynamic_cast<TDicInterno*>(firebird->DicInterno()) : nullptr;
    const bool warnings = dictionary != nullptr && dictionary->HayAdvertencias();
    widgets::IMainServices* services = widgets::MainServices();
    // Each field's own column; a field without one (not shown) is skipped.
    for (Field* field : dataSet->FieldList()) {
        const int index = model_.ColumnOfField(field);
        if (index < 0) continue;
        GridColumn& column = model_.Column(index);
        if (services != nullptr && services->PuedeOjear(this, field)) column.Style = ButtonStyle::Ellipsis;
        if (dictionary != nullptr && (warnings || UsarCheckBox)) {
            if (const TCampo* entry = dictionary->FindCampo(field->FieldName())) {
                if (UsarCheckBox && entry->Sino) {
                    column.Style = ButtonStyle::CheckBox;
                    column.ValueChecked = "S";
                    column.ValueUnchecked = "N";
                }
                // The header shows a title's hint as its tool tip.
                if (warnings) {
                    column.ShowTitleHint = true;
                    column.TitleHint = entry->Advertencia;
                }
            }
        }
        model_.ColumnChanged(index);
    }
}

Field* TZorDBGrid::GetCampoOjear() const {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || dataSet->FieldCount() == 0) return nullptr;
    if (const auto* props = dynamic_cast<const TZorLookupProps*>(CampoRel); props != nullptr && !props->OjearCampo.empty())
        if (Field* named = dataSet->FindField(props->OjearCampo)) return named;
    return &dataSet->Fields(0);
}

bool TZorDBGrid::AceptaTecla(char32_t character) const {
    const Field* field = SelectedField();
    return model_.LinkActive() && field != nullptr && field->IsValidChar(character);
}

void TZorDBGrid::GrabarCampo(Field* field) {
    DataSet* dataSet = field != nullptr ? field->GetDataSet() : GetDataSet();
    if (dataSet == nullptr) return;
    // Read before the post, which may clear it.
    const bool insercionManual = InsercionManual(*dataSet);
    bool posted = false;
    if (field != nullptr) {
        posted = GrabarRegistro(field, this, kReglaRejilla);
    } else if (dataSet->Active() && IsEditing(dataSet->State())) {
        // No cell is selected: no field can delay the post or be named by it.
        dataSet->Post();
        posted = true;
    }
    if (posted) ConfirmarPost(*dataSet, insercionManual);
}

std::vector<Field*> TZorDBGrid::GetFields() const {
    DataSet* dataSet = GetDataSet();
    return dataSet != nullptr ? dataSet->FieldList() : std::vector<Field*>{};
}

int TZorDBGrid::GetFieldCount() const {
    DataSet* dataSet = GetDataSet();
    return dataSet != nullptr ? dataSet->FieldCount() : 0;
}

void TZorDBGrid::EnviarFicha(bool filtrar) {
    if (widgets::IMainServices* services = widgets::MainServices()) services->Ficha(this, filtrar);
}

void TZorDBGrid::SeleccionarOjear() {
    Field* chosen = GetCampoOjear();
    if (CampoRel != nullptr && chosen != nullptr && !CampoRel->ReadOnly) {
        DataSet* dataSet = GetDataSet();
        Field* refuse = dataSet->FindField("NO_F6");
        if (refuse == nullptr) refuse = dataSet->FindField("S_NO_F6");
        if (refuse != nullptr && refuse->Text() == "S") throw Exception(kNoSeleccionable);
        if (chosen->GetDataSet() != nullptr && IsEditing(chosen->GetDataSet()->State())) GrabarCampo(chosen);
        DataSet* target = CampoRel->GetDataSet();
        for (int attempt = 0; attempt < 2 && target != nullptr && !IsEditing(target->State()); ++attempt) {
            try {
                target->Edit();
            } catch (const std::exception&) {
                // The field's own checks decide below.
            }
        }
        const auto* text = dynamic_cast<const TZorTextProps*>(CampoRel);
        if (text != nullptr && text->OnSeleccionOk)
            text->OnSeleccionOk(*CampoRel);
        else
            CampoRel->SetValue(chosen->Value());
        GrabarCampo(CampoRel);
    }
    QWidget* form = window();
    if (form == this) return;
    if (widgets::IsShownModally(form))
        widgets::SetModalResult(form, widgets::mrOk);
    else
        form->close();
}

// --- cursor and current cell -------------------------------------------------------------

bool TZorDBGrid::DataSetEditing() const {
    const DataSet* dataSet = GetDataSet();
    return dataSet != nullptr && dataSet->Active() && IsEditing(dataSet->State());
}

void TZorDBGrid::CommitEditor() {
    if (QWidget* editor = delegate_->OpenEditor()) commitData(editor);
}

void TZorDBGrid::commitData(QWidget* editor) {
    if (!GridCellDelegate::LetGoOf(editor)) QTableView::commitData(editor);
}

void TZorDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (GridCellDelegate::LetGoOf(editor)) return;
    delegate_->LetGo(editor);
    QTableView::closeEditor(editor, hint);
}

bool TZorDBGrid::DeshacerCelda() {
    bool recordStarted = false;
    if (!delegate_->RevertEditor(&recordStarted)) return false;
    if (DataSet* dataSet = GetDataSet(); recordStarted && dataSet != nullptr && dataSet->State() == DataSetState::Edit)
        dataSet->Cancel();
    // The field's value, as in a freshly shown editor (the cancel may have
    // taken the focus through the grid, which drops a selection).
    delegate_->SelectEditorText();
    return true;
}

bool TZorDBGrid::BeforeMoveSelection(const QModelIndex& from, const QModelIndex& to) {
    if (following_ || !from.isValid() || !to.isValid() || from == to || !DataSetEditing()) return true;
    if (WrapsOnInsertedRow(from, to)) return true;
    CommitEditor();
    GrabarCampo(model_.FieldOfColumn(from.column()));
    return true;
}

// The move from an inserted row's last column back to its own first column
// stays on the record and does not post it yet.
bool TZorDBGrid::WrapsOnInsertedRow(const QModelIndex& from, const QModelIndex& to) const {
    const DataSet* dataSet = GetDataSet();
    return dataSet != nullptr && dataSet->State() == DataSetState::Insert && to.row() == from.row() &&
           to.column() == FirstVisibleColumn() && from.column() == LastVisibleColumn();
}

void TZorDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) selectedColumn_ = current.column();
    // Rows going away move the current index; the dataset chooses the
    // record that becomes current, the grid follows it afterwards.
    if (!following_ && !model_.RemovingRows()) widgets::Guarded([this] { MoveCursorToCurrentRow(); });
}

// A reset of the rows (a reopen in place, a refresh, a sort) is no move of
// the user's. The view drops the cell editor; hidden with the focus, it
// would hand the focus to the next control of the form, and the grid's
// focus-in would then make the first row current and move the cursor there.
// So the grid takes the focus first, and the editor goes without writing
// (its field may be gone).
void TZorDBGrid::BeforeReset() {
    QWidget* editor = delegate_->OpenEditor();
    delegate_->LetGo(editor);
    QWidget* focus = QApplication::focusWidget();
    if (editor == nullptr || focus == this || !HoldsFocusOf(focus)) return;
    editor->removeEventFilter(delegate_);
    setFocus(Qt::OtherFocusReason);
}

// The current row follows the cursor again and the editor shows again,
// made for its column's style: the columns, rebuilt with the rows, take
// their styles (the lookup's "..." button) before it.
void TZorDBGrid::AfterReset() {
    ConfigurarColumnas();
    FollowCursor();
    ShowEditorIfAlways();
}

// The user chose a row: one move of the cursor to it.
void TZorDBGrid::MoveCursorToCurrentRow() {
    DataSet* dataSet = GetDataSet();
    if (dataSet == nullptr || !model_.LinkActive() || !currentIndex().isValid()) return;
    if (currentIndex().row() == model_.CursorRow()) return;
    if (IsEditing(dataSet->State())) {
        // Leaving the record posts it (or drops an untouched new one); the
        // rows may move meanwhile, the current index moves with them.
        dataSet->CheckBrowseMode();
        if (!currentIndex().isValid() || currentIndex().row() == model_.CursorRow()) return;
    }
    const int target = model_.DataSetRow(currentIndex().row());
    if (target < 0) return;
    const int from = dataSet->CurrentRow();
    if (from < 0)
        dataSet->GotoBookmark(dataSet->BookmarkOfRow(target));
    else
        dataSet->MoveBy(target - from);
}

// The cursor moved in code (or the rows changed): the current row follows.
void TZorDBGrid::FollowCursor() {
    const int row = model_.CursorRow();
    if (row < 0 || row >= model_.rowCount() || model_.columnCount() == 0) return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row) return;
    int column = current.isValid() ? current.column() : SelectedIndex();
    if (column < 0) column = 0;
    following_ = true;
    selectionModel()->setCurrentIndex(model_.index(row, column), QItemSelectionModel::ClearAndSelect);
    following_ = false;
    scrollTo(model_.index(row, column));
}

void TZorDBGrid::MoveToCell(int row, int column) {
    if (row < 0 || column < 0 || row >= model_.rowCount() || column >= model_.columnCount()) return;
    selectionModel()->setCurrentIndex(model_.index(row, column), QItemSelectionModel::ClearAndSelect);
}

QModelIndex TZorDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return QTableView::moveCursor(action, modifiers);
    const int row = current.row();
    switch (action) {
    // Tab steps over columns of width 0; past the last column it goes to
    // the next row's first column, on the last row to its own first one.
    case MoveNext: {
        for (int column = current.column() + 1; column < model_.columnCount(); ++column)
            if (ColumnShown(column)) return model_.index(row, column);
        const int next = row + 1 < model_.rowCount() ? row + 1 : row;
        return model_.index(next, std::max(0, FirstVisibleColumn()));
    }
    case MovePrevious: {
        for (int column = current.column() - 1; column >= 0; --column)
            if (ColumnShown(column)) return model_.index(row, column);
        const int prior = row > 0 ? row - 1 : row;
        return model_.index(prior, std::max(0, LastVisibleColumn()));
    }
    case MoveHome:
        if (modifiers == Qt::NoModifier) return model_.index(row, std::max(0, FirstVisibleColumn()));
        break;
    // Down and PageDown near the last row fetched fetch more first, so
    // that they always move, as the cursor would.
    case MoveDown:
    case MovePageDown: {
        const int page = action == MoveDown ? 1 : std::max(1, viewport()->height() / std::max(1, rowHeight(row)));
        if (row + page >= model_.rowCount() && model_.canFetchMore({})) model_.FetchBatch();
        break;
    }
    default: break;
    }
    return QTableView::moveCursor(action, modifiers);
}

// --- keys ------------------------------------------------------------------------------

void TZorDBGrid::keyPressEvent(QKeyEvent* event) {
    widgets::Guarded([&] { KeyDown(event); });
}

namespace {

// The keys that move to another row. One that cannot move (Down on the last
// row, Up on the first) leaves a changed record all the same: it is posted,
// as a move would have posted it.
bool LeavesRow(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int key = event.key();
    return key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp;
}

}  // namespace

void TZorDBGrid::KeyDown(QKeyEvent* event) {
    moveRefused_ = false;
    if (!HandleKey(event)) QTableView::keyPressEvent(event);
    // A move whose post was refused has shown why: the same post is not
    // tried, and refused, a second time for the same key.
    if (LeavesRow(*event) && DataSetEditing() && !moveRefused_) {
        CommitEditor();
        if (GetDataSet()->Modified()) GrabarCampo(SelectedField());
    }
    // A key that closed the editor and left the cell where it was (Enter
    // that only posts, Esc that cancels) shows it again.
    ShowEditorIfAlways();
}

bool TZorDBGrid::HandleKey(QKeyEvent* event) {
    DataSet* dataSet = GetDataSet();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        if (DeshacerCelda()) return true;
        if (DataSetEditing()) {
            dataSet->Cancel();
        } else if (window() != this) {
            window()->close();
        }
        return true;
    case Qt::Key_Delete: {
        if (modifiers != Qt::NoModifier) return false;
        event->accept();
        Field* field = SelectedField();
        if (field == nullptr || dataSet == nullptr || !dataSet->Active()) return true;
        if (field->Kind == FieldKind::Lookup) field = dataSet->FindField(field->KeyFields);
        if (field == nullptr) return true;
        if (!IsEditing(dataSet->State())) dataSet->Edit();
        field->Clear();
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (DataSetEditing()) {
            CommitEditor();
            const QModelIndex target = moveCursor(event->key() == Qt::Key_Tab ? MoveNext : MovePrevious, {});
            if (!WrapsOnInsertedRow(currentIndex(), target)) GrabarCampo(SelectedField());
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier) return false;
        event->accept();
        PressEnter();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Left: {
        if (!ctrl) return false;
        event->accept();
        if (DataSetEditing()) GrabarCampo(SelectedField());
        switch (event->key()) {
        case Qt::Key_Down: NavegarAbajo(this); break;
        case Qt::Key_Up: NavegarArriba(this); break;
        case Qt::Key_Right: NavegarDerecha(this); break;
        default: NavegarIzquierda(this); break;
        }
        return true;
    }
    case Qt::Key_End:
        if (!ctrl || dataSet == nullptr || !dataSet->Active()) return false;
        event->accept();
        if (GetDicProp(*dataSet, "GranTabla").AsBoolean()) {
            widgets::CurrentPrompter().MsgInfo(kTablaDemasiadoGrande);
            return true;
        }
        dataSet->Last();
        return true;
    case Qt::Key_Home:
        if (ctrl && dataSet != nullptr && dataSet->Active()) {
            event->accept();
            dataSet->First();
            return true;
        }
        if (modifiers != Qt::NoModifier) return false;
        event->accept();
        SetSelectedIndex(FirstVisibleColumn());
        return true;
    default: return false;
    }
}

void TZorDBGrid::PressEnter() {
    DataSet* dataSet = GetDataSet();
    if (CampoRel != nullptr && SelectedIndex() == 0 && dataSet != nullptr &&
        dataSet->State() != DataSetState::Insert) {
        SeleccionarOjear();
        return;
    }
    if (DataSetEditing()) {
        CommitEditor();
        GrabarCampo(SelectedField());
    }
    const auto* props = dynamic_cast<const TZorLookupProps*>(SelectedField());
    if (props == nullptr) return;
    const int column = SelectedIndex();
    if (props->Salto > 0) {
        SetSelectedIndex(std::min(column + props->Salto - 1, model_.columnCount() - 1));
    } else if (props->Salto == -1) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QTableView::keyPressEvent(&down);
        SetSelectedIndex(column - 1);
    } else {
        MoveByTab(true);
    }
}

void TZorDBGrid::MoveByTab(bool forward) {
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    KeyDown(&tab);
}

// --- mouse and focus ----------------------------------------------------------------------

bool TZorDBGrid::HoldsFocusOf(const QWidget* widget) const {
    // Up the parents, not only inside this window: the date editor's
    // calendar is a popup window of its own.
    for (; widget != nullptr; widget = widget->parentWidget())
        if (widget == this) return true;
    return false;
}

void TZorDBGrid::DoEnter() {
    if (widgets::IMainServices* services = widgets::MainServices(); services != nullptr && services->SoloLectura() < 0)
        SetReadOnly(true);
    if (AlwaysShowEditor && !editorAlwaysShown_) {
        editorAlwaysShown_ = true;
        UpdateEditTriggers();
    }
    ShowEditorIfAlways();
}

// The editor that lost the focus has already written its value and closed.
void TZorDBGrid::DoExit() {
    if (!editorAlwaysShown_) return;
    editorAlwaysShown_ = false;
    UpdateEditTriggers();
}

void TZorDBGrid::ShowEditorIfAlways() {
    if (!editorAlwaysShown_ || readOnly_ || delegate_->OpenEditor() != nullptr || !isVisible() || !hasFocus()) return;
    if (currentIndex().isValid()) edit(currentIndex(), QAbstractItemView::CurrentChanged, nullptr);
}

void TZorDBGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex cell = indexAt(event->position().toPoint());
    // The right and middle buttons select a cell only for a grid that
    // handles their clicks.
    const bool selects = event->button() == Qt::LeftButton ||
                         (event->button() == Qt::RightButton && OnRBtnCellClick) ||
                         (event->button() == Qt::MiddleButton && OnMBtnCellClick);
    if (!selects) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    if (!cell.isValid()) return;
    widgets::Guarded([&] {
        if (MultiSelect && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
            const int row = model_.DataSetRow(cell.row());
            if (DataSet* dataSet = GetDataSet(); dataSet != nullptr && row >= 0) {
                const Bookmark bookmark = dataSet->BookmarkOfRow(row);
                const auto& picked = SelectedRows();
                SelectRow(bookmark, std::find(picked.begin(), picked.end(), bookmark) == picked.end());
            }
        }
        const int column = cell.column();
        if (event->button() == Qt::LeftButton && OnCellClick) OnCellClick(*this, column);
        if (event->button() == Qt::RightButton && OnRBtnCellClick) OnRBtnCellClick(*this, column);
        if (event->button() == Qt::MiddleButton && OnMBtnCellClick) OnMBtnCellClick(*this, column);
    });
}

void TZorDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    widgets::Guarded([this] {
        if (OnDblClick) OnDblClick(*this);
    });
}

void TZorDBGrid::DoEditButtonClick() {
    const int column = SelectedIndex();
    if (column < 0) return;
    if (model_.Column(column).Style == ButtonStyle::Ellipsis) {
        SetSelectedIndex(column);
        EnviarFicha(false);
    } else if (OnEditButtonClick) {
        OnEditButtonClick(*this, column);
    }
}

}  // namespace zor::grid
