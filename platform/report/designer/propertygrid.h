#pragma once
// A property grid: groups of rows, each a name and an editor (text, number,
// check, choice or a button that opens an editor). A row applies its value
// as soon as it is edited, through the function it was made with; rows are
// made afresh for each object shown. Editors carry the object name
// "Prop" + the row's key, so that a test or a shortcut can find them.

#include <QString>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zor::report {

class PropertyGrid : public QTreeWidget {
public:
    explicit PropertyGrid(QWidget* parent = nullptr);

    // Removes every row.
    void Reset();
    // A group the following rows go into, expanded.
    void BeginGroup(const QString& title);

    QLineEdit* AddText(const QString& key, const QString& label, const QString& value,
                       std::function<void(const QString&)> apply);
    QSpinBox* AddNumber(const QString& key, const QString& label, int value, int minimum,
                        int maximum, std::function<void(int)> apply);
    QCheckBox* AddCheck(const QString& key, const QString& label, bool value,
                        std::function<void(bool)> apply);
    // choices: (shown text, value); a current value that is not among them
    // is added as it is, so that showing an object never changes it.
    QComboBox* AddChoice(const QString& key, const QString& label,
                         std::vector<std::pair<QString, QString>> choices, const QString& current,
                         std::function<void(const QString&)> apply);
    // A read-only summary with a button that opens an editor.
    QPushButton* AddButton(const QString& key, const QString& label, const QString& summary,
                           const QString& buttonText, std::function<void()> action);

    // The editor of a row by its key; nullptr when there is none.
    QWidget* Editor(const QString& key) const;
    // Keeps what the rows' functions call until the next Reset.
    void Keep(std::shared_ptr<void> owner) { owner_ = std::move(owner); }

private:
    QTreeWidgetItem* AddRow(const QString& label, QWidget* editor);

    QTreeWidgetItem* group_ = nullptr;
    std::shared_ptr<void> owner_;
};

}  // namespace zor::report
