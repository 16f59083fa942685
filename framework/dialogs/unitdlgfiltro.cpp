/*
 * Asks for filter conditions on a dataset's fields and applies them to its data source.
 * FiltrarCampo is the full path: PedirFiltro runs a TDlgFiltro and returns its lines as
 * name=condition, which FiltrarCampo then adds as filters, or it clears them all when the user
 * asks to see everything. The dialog has two modes, one edit for a single field or a grid of all
 * visible fields, and which panel is hidden tells the mode to the rest of the class. It goes from
 * the first to the second only.
 */
#include "framework/dialogs/unitdlgfiltro.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribfieldprops.h"
#include "database/zormemorytable.h"
#include "foundation/zorvariables.h"
#include "framework/base/ultimofoco.h"
#include "framework/controls/zorbuttons.h"
#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

constexpr const char* kIgnorar = "FILTROS_IGNORAR_MAYUS_MINUS";
constexpr const char* kPuedenIgnorar = "FILTROS_PUEDEN_IGNORAR_MAYUS_MINUS";
constexpr int kAlturaCampo = 165;
constexpr QSize kTamanoTodos(600, 420);
constexpr int kAnchuraFiltro = 300;

// Makes a cell without a parent; the table owns it once setItem has taken it.
QTableWidgetItem* Celda(const std::string& text, bool editable) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A table cell that was never given an item is null, and reads as empty text.
std::string TextoCelda(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item != nullptr ? item->text().toStdString() : std::string();
}

// A code field's conditions are upper-cased, as its values are.
// A cell still being typed in when the dialog is accepted counts as entered.
void ConfirmarCeldaAbierta(QTableWidget& grid) {
    // commitData is a protected slot of the view, so it is invoked by name. The direct connection
    // makes it run at once: the cell has its new text, and its row is marked as changed, before
    // the caller goes on to read the grid.
    if (QWidget* editor = grid.indexWidget(grid.currentIndex()))
        QMetaObject::invokeMethod(&grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
}

// Needs a string field whose class also carries the text properties; the cast gives null for
// fields of other classes, which are then not code fields.
bool EsCampoCodigo(const Field& field) {
    const auto* text = dynamic_cast<const TZorTextProps*>(&field);
    return text != nullptr && field.DataType() == FieldType::String && text->Codigo();
}

}  // namespace

TDlgFiltro::TDlgFiltro(QWidget* owner) : TDlgInput(owner) {
    setObjectName(QStringLiteral("DlgFiltro"));
    setWindowTitle(QStringLiteral("Introducir filtro"));
    // Centred on the screen, and no placement of its own is kept.
    CentrarEnPantalla = true;
    XMLPropStorageActivo = false;
    // Closing only hides it: the routine that shows it reads it and frees it.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caHide; };
    resize(width(), kAlturaCampo);

    panelCTop_ = new QWidget(PanelCenter);
    panelCTop_->setObjectName(QStringLiteral("PanelCTop"));
    auto* top = new QGridLayout(panelCTop_);
    top->setContentsMargins(12, 12, 12, 6);
    lblFiltro_ = new QLabel(QStringLiteral("Filtro:"), panelCTop_);
    lblFiltro_->setObjectName(QStringLiteral("LblFiltro"));
    edtFiltro_ = new QLineEdit(panelCTop_);
    edtFiltro_->setObjectName(QStringLiteral("EdtFiltro"));
    zorBitBtn2_ = new TZorBitBtn(QStringLiteral("..."), panelCTop_);
    zorBitBtn2_->setObjectName(QStringLiteral("ZorBitBtn2"));
    zorBitBtn2_->setFixedWidth(30);
    zorBitBtn2_->setAutoDefault(false);
    zorBitBtn2_->setToolTip(QStringLiteral("Filtros de todos los campos"));
    cbIgnorar_ = new QCheckBox(QStringLiteral("Ignorar mayúsculas y minúsculas"), panelCTop_);
    cbIgnorar_->setObjectName(QStringLiteral("CBIgnorar"));
    top->addWidget(lblFiltro_, 0, 0, 1, 2);
    top->addWidget(edtFiltro_, 1, 0);
    top->addWidget(zorBitBtn2_, 1, 1);
    top->addWidget(cbIgnorar_, 2, 0, 1, 2);
    top->setRowStretch(3, 1);
    widgets::SetAlign(panelCTop_, widgets::Align::Client);

    panelCBottom_ = new QWidget(PanelCenter);
    panelCBottom_->setObjectName(QStringLiteral("PanelCBottom"));
    auto* bottom = new QVBoxLayout(panelCBottom_);
    bottom->setContentsMargins(8, 8, 8, 8);
    gridFiltros_ = new QTableWidget(0, 4, panelCBottom_);
    gridFiltros_->setObjectName(QStringLiteral("GridFiltros"));
    gridFiltros_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Filtro"), QStringLiteral("Codigo"),
                                             QStringLiteral("Cambiado")});
    gridFiltros_->verticalHeader()->hide();
    // The hidden columns hold each row's state: the real field name, as the visible one shows the
    // display name, and an S or N for whether its condition is to be returned.
    gridFiltros_->setColumnHidden(kCodigo, true);
    gridFiltros_->setColumnHidden(kCambiado, true);
    gridFiltros_->setColumnWidth(kFiltro, kAnchuraFiltro);
    // The condition takes the room the names leave.
    gridFiltros_->horizontalHeader()->setSectionResizeMode(kFiltro, QHeaderView::Stretch);
    gridFiltros_->horizontalHeader()->setMinimumSectionSize(60);
    gridFiltros_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Reaching a condition cell is enough to start editing it, so an editor may well be open when
    // the dialog is accepted; GetResultado commits it first.
    gridFiltros_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    zorBitBtn1_ = new TZorBitBtn(QStringLiteral("&Mostrar todo"), panelCBottom_);
    zorBitBtn1_->setObjectName(QStringLiteral("ZorBitBtn1"));
    zorBitBtn1_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zorBitBtn1_);
    buttons->addStretch(1);
    bottom->addWidget(gridFiltros_, 1);
    bottom->addLayout(buttons);
    // Both panels fill the same area, so one must be hidden while the other shows.
    panelCBottom_->hide();
    widgets::SetAlign(panelCBottom_, widgets::Align::Client);

    connect(zorBitBtn2_, &QPushButton::clicked, this, widgets::Guard([this] { ZorBitBtn2Click(); }));
    // mrYes is how the dialog asks for all filters to be removed; FiltrarCampo tells it apart from
    // mrOk.
    connect(zorBitBtn1_, &QPushButton::clicked, this,
            widgets::Guard([this] { widgets::SetModalResult(this, widgets::mrYes); }));
    // cellChanged also fires for cells written by the program, which is why the handler checks
    // llenando_ and the column.
    connect(gridFiltros_, &QTableWidget::cellChanged, this,
            widgets::Guard([this](int row, int column) { GridFiltrosValidateEntry(row, column); }));

    // The box starts as the user last left it in this run.
    cbIgnorar_->setChecked(GetVariable(kIgnorar) == "S");
    // The starting state that the destructor compares with.
    ignorarInicial_ = cbIgnorar_->isChecked();
    ignorarVisible_ = true;
}

TDlgFiltro::~TDlgFiltro() {
    // Writes only a state that differs from the starting one, so checking and unchecking the box
    // leaves the variable alone. A state set through SetIgnorar counts as well, and so does a
    // change in a dialog that was then cancelled.
    if (cbIgnorar_->isChecked() != ignorarInicial_) SetVariable(kIgnorar, cbIgnorar_->isChecked() ? "S" : "N");
}

bool TDlgFiltro::GetIgnorar() const { return cbIgnorar_->isChecked(); }
void TDlgFiltro::SetIgnorar(bool value) { cbIgnorar_->setChecked(value); }

// Showing or hiding the box does not touch its check mark, which GetIgnorar and the destructor go
// on reading.
void TDlgFiltro::SetIgnorarVisible(bool value) {
    ignorarVisible_ = value;
    cbIgnorar_->setVisible(value);
}

void TDlgFiltro::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }
std::string TDlgFiltro::GetCaption() const { return windowTitle().toStdString(); }
void TDlgFiltro::SetLabelCaption(const std::string& text) { lblFiltro_->setText(QString::fromStdString(text)); }
std::string TDlgFiltro::GetLabelCaption() const { return lblFiltro_->text().toStdString(); }

// Both this and SetDataSource try to load the condition, so they can be called in either order;
// the first call finds the other half missing and does nothing.
void TDlgFiltro::SetNombreCampo(const std::string& name) {
    nombreCampo_ = name;
    CargarFiltro();
}

void TDlgFiltro::SetDataSource(TZorDataSource* source) {
    dataSource_ = source;
    CargarFiltro();
}

void TDlgFiltro::CargarFiltro() {
    if (dataSource_ == nullptr || nombreCampo_.empty()) return;
    edtFiltro_->setText(QString::fromStdString(dataSource_->GetFiltro(nombreCampo_)));
}

void TDlgFiltro::showEvent(QShowEvent* event) {
    TDlgInput::showEvent(event);
    // With the grid on show the focus is left where it is.
    if (!panelCBottom_->isVisible()) edtFiltro_->setFocus();
}

// Rebuilds the list on each call and returns a reference to the member, so a caller that outlives
// the dialog must copy it.
const StringList& TDlgFiltro::GetResultado() {
    resultado_.Clear();
    // isHidden rather than isVisible, because the result is read after the dialog has closed:
    // every child is then invisible, but only the panel that was hidden on purpose reports
    // isHidden.
    if (!panelCTop_->isHidden()) {
        // The line is added even for an empty edit, so the caller learns that the condition was
        // emptied.
        resultado_.Add(nombreCampo_ + "=" + edtFiltro_->text().toStdString());
        return resultado_;
    }
    ConfirmarCeldaAbierta(*gridFiltros_);
    // Only rows marked S are returned; fields the user did not touch produce no line, and their
    // filters are not set again.
    for (int row = 0; row < gridFiltros_->rowCount(); ++row)
        if (TextoCelda(*gridFiltros_, row, kCambiado) == "S")
            resultado_.Add(TextoCelda(*gridFiltros_, row, kCodigo) + "=" + TextoCelda(*gridFiltros_, row, kFiltro));
    return resultado_;
}

void TDlgFiltro::ZorBitBtn2Click() {
    DataSet* dataSet = dataSource_ != nullptr ? dataSource_->GetDataSet() : nullptr;
    // Without a dataset there are no fields to list, and with the grid already open a refill would
    // lose what was typed in it.
    if (dataSet == nullptr || !panelCBottom_->isHidden()) return;
    // The condition typed for the opened field so far goes with it.
    const std::string typed = edtFiltro_->text().toStdString();
    panelCTop_->hide();
    panelCBottom_->show();
    // Grows the dialog but never shrinks it: a width of 700 and height of 165 become 700 by 420.
    resize(std::max(width(), kTamanoTodos.width()), std::max(height(), kTamanoTodos.height()));
    if (auto* dock = widgets::DockLayoutOf(PanelCenter)) dock->Realign();
    gridFiltros_->setFocus();
    // Keeps GridFiltrosValidateEntry from taking the cells written below for the user's changes.
    llenando_ = true;
    gridFiltros_->setRowCount(0);
    for (const Field* field : dataSet->FieldList()) {
        if (!field->Visible) continue;
        const int row = gridFiltros_->rowCount();
        gridFiltros_->insertRow(row);
        const bool opened = field->FieldName() == nombreCampo_;
        gridFiltros_->setItem(row, kNombre, Celda(field->DisplayName(), false));
        gridFiltros_->item(row, kNombre)->setBackground(palette().button());
        // The opened field takes the text from the edit, which may differ from the filter in
        // force; the others show their present filter.
        gridFiltros_->setItem(row, kFiltro, Celda(opened ? typed : dataSource_->GetFiltro(field->FieldName()), true));
        gridFiltros_->setItem(row, kCodigo, Celda(field->FieldName(), false));
        // The opened field starts as changed, so its typed condition is returned even if its row
        // is not touched again.
        gridFiltros_->setItem(row, kCambiado, Celda(opened ? "S" : "N", false));
    }
    llenando_ = false;
    gridFiltros_->resizeColumnToContents(kNombre);
    // Falls back to the first row when the opened field is not listed.
    const int opened = [&] {
        for (int row = 0; row < gridFiltros_->rowCount(); ++row)
            if (TextoCelda(*gridFiltros_, row, kCodigo) == nombreCampo_) return row;
        return 0;
    }();
    gridFiltros_->setCurrentCell(opened, kFiltro);
}

void TDlgFiltro::GridFiltrosValidateEntry(int row, int column) {
    if (llenando_ || column != kFiltro) return;
    // Writing the mark fires cellChanged again, but for another column, so the check above stops
    // it there. The mark is not taken back if the old text is typed again.
    if (QTableWidgetItem* changed = gridFiltros_->item(row, kCambiado)) changed->setText(QStringLiteral("S"));
}

// Case can be ignored only when the dataset kind, the field kind and the program's variable all
// allow it. A string field must have a size above 0, while a memo needs none.
bool PuedeIgnorarMayusMinus(const DataSet& dataSet, const Field& field) {
    const bool datasetKind =
        dynamic_cast<const FbDataSet*>(&dataSet) != nullptr || dynamic_cast<const TZorMemoryTable*>(&dataSet) != nullptr;
    const bool fieldKind =
        (field.DataType() == FieldType::String && field.Size > 0) || field.DataType() == FieldType::Memo;
    return datasetKind && fieldKind && GetVariable(kPuedenIgnorar) == "S";
}

// Returns mrNone, with result and ignoreCase untouched, when the source, dataset, field or result
// is missing.
int PedirFiltro(TZorDataSource* source, const std::string& fieldName, StringList* result, bool& ignoreCase) {
    DataSet* dataSet = source != nullptr ? source->GetDataSet() : nullptr;
    const Field* field = dataSet != nullptr ? dataSet->FindField(fieldName) : nullptr;
    if (field == nullptr || result == nullptr) return widgets::mrNone;
    // The form a generic action runs in owns the dialog, even before the
    // system calls it active.
    QWidget* owner = VentanaEnAccion() != nullptr ? VentanaEnAccion() : QApplication::activeWindow();
    auto dialog = std::make_unique<TDlgFiltro>(owner);
    dialog->SetCaption("Filtro");
    dialog->SetLabelCaption(field->DisplayName());
    dialog->SetNombreCampo(field->FieldName());
    dialog->SetDataSource(source);
    const bool ofrecido = PuedeIgnorarMayusMinus(*dataSet, *field);
    // A box not offered keeps the state the user last left it in, so that
    // closing the dialog leaves that state unwritten.
    dialog->SetIgnorarVisible(ofrecido);
    if (ofrecido) dialog->SetIgnorar(ignoreCase);
    const int modalResult = widgets::ShowModal(dialog.get());
    // Set on every way out of the dialog, cancelling included, and result likewise, so the caller
    // must look at the modal result before using either. Where the box was not offered this is
    // false, whatever its hidden state.
    ignoreCase = ofrecido && dialog->GetIgnorar();
    *result = dialog->GetResultado();
    return modalResult;
}

// False means that the dialog could not be shown for this field; true says only that it was shown,
// even if the user cancelled.
bool FiltrarCampo(TZorDataSource& source, const std::string& fieldName, bool& ignorarMayusMinus) {
    DataSet* dataSet = source.GetDataSet();
    if (dataSet == nullptr || !dataSet->Active() || dataSet->FindField(fieldName) == nullptr) return false;
    // A working copy, since PedirFiltro changes its argument on cancel too; the caller's flag is
    // updated only after mrOk.
    bool ignoreCase = ignorarMayusMinus;
    StringList result;
    const int modalResult = PedirFiltro(&source, fieldName, &result, ignoreCase);
    if (modalResult == widgets::mrOk) {
        ignorarMayusMinus = ignoreCase;
        // Each line by its own field (a date or a case-sensitive text keeps
        // its condition as typed), decided before the first filter reopens
        // the dataset and makes its fields again.
        struct Linea {
            std::string name;
            std::string condition;
            bool ignores;
        };
        std::vector<Linea> lines;
        for (int index = 0; index < result.Count(); ++index) {
            Linea line{result.Names(index), result.ValueFromIndex(index), false};
            const Field* field = dataSet->FindField(line.name);
            line.ignores = ignoreCase && field != nullptr && PuedeIgnorarMayusMinus(*dataSet, *field);
            // Upper-casing applies for either reason: abc becomes ABC in a code field even with
            // the box off, and in any field whose case is ignored.
            if (line.ignores || (field != nullptr && EsCampoCodigo(*field))) line.condition = Utf8UpperCase(line.condition);
            lines.push_back(std::move(line));
        }
        for (const Linea& line : lines) source.AddFiltro(line.name, line.condition, false, line.ignores);
    } else if (modalResult == widgets::mrYes) {
        // The caller's ignore-case flag stays as it was here, as no condition was accepted.
        source.ClearFiltros(false);
    }
    return true;
}

}  // namespace zor
