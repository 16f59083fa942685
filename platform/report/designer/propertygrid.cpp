#include "platform/report/designer/propertygrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>

#include "platform/widgets/guard.h"

namespace zor::report {

PropertyGrid::PropertyGrid(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("Propiedades");
    setColumnCount(2);
    setHeaderLabels({"Propiedad", "Valor"});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void PropertyGrid::Reset() {
    // The editors go at once, not later, so that Editor() finds only the
    // rows of the object shown now.
    for (QTreeWidgetItemIterator it(this); *it; ++it) delete itemWidget(*it, 1);
    clear();
    group_ = nullptr;
    owner_.reset();
}

void PropertyGrid::BeginGroup(const QString& title) {
    group_ = new QTreeWidgetItem(this, {title});
    QFont font = group_->font(0);
    font.setBold(true);
    group_->setFont(0, font);
    group_->setFirstColumnSpanned(true);
    group_->setExpanded(true);
}

QTreeWidgetItem* PropertyGrid::AddRow(const QString& label, QWidget* editor) {
    auto* row = group_ ? new QTreeWidgetItem(group_, {label}) : new QTreeWidgetItem(this, {label});
    setItemWidget(row, 1, editor);
    return row;
}

QLineEdit* PropertyGrid::AddText(const QString& key, const QString& label, const QString& value,
                                 std::function<void(const QString&)> apply) {
    auto* editor = new QLineEdit(value);
    editor->setObjectName("Prop" + key);
    AddRow(label, editor);
    // Enter and the loss of focus both finish an edit: apply once per change.
    auto applied = std::make_shared<QString>(value);
    connect(editor, &QLineEdit::editingFinished, editor, widgets::Guard([editor, applied, apply] {
                if (editor->text() == *applied) return;
                *applied = editor->text();
                apply(*applied);
            }));
    return editor;
}

QSpinBox* PropertyGrid::AddNumber(const QString& key, const QString& label, int value, int minimum,
                                  int maximum, std::function<void(int)> apply) {
    auto* editor = new QSpinBox;
    editor->setObjectName("Prop" + key);
    editor->setRange(minimum, maximum);
    editor->setValue(value);
    editor->setKeyboardTracking(false);
    AddRow(label, editor);
    connect(editor, &QSpinBox::valueChanged, editor, widgets::Guard(std::move(apply)));
    return editor;
}

QCheckBox* PropertyGrid::AddCheck(const QString& key, const QString& label, bool value,
                                  std::function<void(bool)> apply) {
    auto* editor = new QCheckBox;
    editor->setObjectName("Prop" + key);
    editor->setChecked(value);
    AddRow(label, editor);
    connect(editor, &QCheckBox::toggled, editor, widgets::Guard(std::move(apply)));
    return editor;
}

QComboBox* PropertyGrid::AddChoice(const QString& key, const QString& label,
                                   std::vector<std::pair<QString, QString>> choices,
                                   const QString& current,
                                   std::function<void(const QString&)> apply) {
    auto* editor = new QComboBox;
    editor->setObjectName("Prop" + key);
    bool found = false;
    for (const auto& [text, value] : choices) {
        editor->addItem(text, value);
        found = found || value == current;
    }
    if (!found) editor->addItem(current, current);
    editor->setCurrentIndex(editor->findData(current));
    AddRow(label, editor);
    connect(editor, &QComboBox::activated, editor, widgets::Guard([editor, apply](int index) {
                apply(editor->itemData(index).toString());
            }));
    return editor;
}

QPushButton* PropertyGrid::AddButton(const QString& key, const QString& label,
                                     const QString& summary, const QString& buttonText,
                                     std::function<void()> action) {
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* shown = new QLabel(summary, cell);
    shown->setObjectName("Prop" + key + "Resumen");
    shown->setTextFormat(Qt::PlainText);
    layout->addWidget(shown, 1);
    auto* button = new QPushButton(buttonText, cell);
    button->setObjectName("Prop" + key);
    // Enter in a row's editor must not press it (nor close the designer).
    button->setAutoDefault(false);
    layout->addWidget(button);
    AddRow(label, cell);
    connect(button, &QPushButton::clicked, button, widgets::Guard(std::move(action)));
    return button;
}

QWidget* PropertyGrid::Editor(const QString& key) const {
    return findChild<QWidget*>("Prop" + key);
}

}  // namespace zor::report
