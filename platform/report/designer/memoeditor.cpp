#include "platform/report/designer/memoeditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/report/reportdatasets.h"
#include "platform/widgets/guard.h"

namespace zor::report {
namespace {

constexpr int kExpressionRole = Qt::UserRole;

// The variables every report knows, with what they show.
struct Variable {
    const char* name;
    const char* meaning;
};
constexpr Variable kVariables[] = {
    {"DATE", "Fecha de hoy"},
    {"TIME", "Hora"},
    {"PAGE#", "Número de página"},
    {"TOTALPAGES", "Total de páginas"},
    {"PAGEDOC#", "Página dentro del documento"},
    {"LINE#", "Número de línea en la banda"},
};

}  // namespace

MemoEditor::MemoEditor(const QString& caption, const QString& memo, const ReportDataSets& dataSets,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName("MemoEditor");
    setWindowTitle(caption);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("EdtTexto");
    QString shown = memo;
    if (shown.endsWith('\n')) shown.chop(1);
    text_->setPlainText(shown);
    text_->moveCursor(QTextCursor::End);

    fields_ = new QTreeWidget(this);
    fields_->setObjectName("ListaCampos");
    fields_->setHeaderLabels({"Campo", "Descripción"});
    fields_->header()->setStretchLastSection(true);
    FillFields(dataSets);

    auto* insert = new QPushButton("&Insertar", this);
    insert->setObjectName("BtnInsertar");
    insert->setToolTip("Inserta el campo o la variable elegida donde está el cursor");
    connect(insert, &QPushButton::clicked, this,
            widgets::Guard([this] { InsertItem(fields_->currentItem()); }));
    connect(fields_, &QTreeWidget::itemDoubleClicked, this,
            widgets::Guard([this](QTreeWidgetItem* item, int) { InsertItem(item); }));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("&Aceptar");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("BtnAceptar");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancelar");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("BtnCancelar");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("Texto (las expresiones van entre corchetes):", this));
    left->addWidget(text_);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Campos y variables:", this));
    right->addWidget(fields_);
    right->addWidget(insert, 0, Qt::AlignRight);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    resize(640, 360);
}

void MemoEditor::FillFields(const ReportDataSets& dataSets) {
    for (const std::string& name : dataSets.Names()) {
        DataSet* dataSet = dataSets.Find(name);
        // Report datasets are the same data under a second name.
        if (!dataSet || dataSets.FindReportDataSet(name)) continue;
        auto* top = new QTreeWidgetItem(fields_, {QString::fromStdString(name), "Datos"});
        for (const Field* field : dataSet->FieldList()) {
            const QString fieldName = QString::fromStdString(field->FieldName());
            auto* item = new QTreeWidgetItem(
                top, {fieldName, QString::fromStdString(field->DisplayLabel())});
            item->setData(0, kExpressionRole,
                          "[" + QString::fromStdString(name) + ".\"" + fieldName + "\"]");
        }
    }
    auto* variables = new QTreeWidgetItem(fields_, {"Variables", "Del informe"});
    for (const Variable& variable : kVariables) {
        auto* item = new QTreeWidgetItem(variables, {variable.name, variable.meaning});
        item->setData(0, kExpressionRole, QString("[") + variable.name + "]");
    }
    fields_->expandAll();
    // Names and descriptions read whole: the list is as wide as both
    // columns, its frame and a vertical scroll bar.
    fields_->resizeColumnToContents(0);
    fields_->resizeColumnToContents(1);
    const int columns = fields_->columnWidth(0) + fields_->columnWidth(1);
    const int scrollBar = fields_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fields_);
    fields_->setMinimumWidth(columns + 2 * fields_->frameWidth() + scrollBar);
}

void MemoEditor::InsertItem(QTreeWidgetItem* item) {
    if (!item) return;
    const QString expression = item->data(0, kExpressionRole).toString();
    if (expression.isEmpty()) return;
    text_->insertPlainText(expression);
    text_->setFocus();
}

QString MemoEditor::Memo() const {
    return text_->toPlainText() + "\n";
}

}  // namespace zor::report
