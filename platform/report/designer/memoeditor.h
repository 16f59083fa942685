#pragma once
// The editor of a memo's text and of any expression: the text on the left,
// the fields of the report's datasets and the report's variables on the
// right; a double click (or "Insertar") puts [LinDatos."NOMBRE"] or [PAGE#]
// at the cursor. The text is shown without the line end every memo ends
// with, and given back with it.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zor::report {

class ReportDataSets;

class MemoEditor : public QDialog {
public:
    MemoEditor(const QString& caption, const QString& memo, const ReportDataSets& dataSets,
               QWidget* parent = nullptr);

    // The text as the design stores it (ending with a line end), or, for a
    // single expression, as typed.
    QString Memo() const;
    QPlainTextEdit* TextEdit() const { return text_; }
    QTreeWidget* FieldList() const { return fields_; }
    // Inserts the expression of the item at the cursor.
    void InsertItem(QTreeWidgetItem* item);

private:
    void FillFields(const ReportDataSets& dataSets);

    QPlainTextEdit* text_;
    QTreeWidget* fields_;
};

}  // namespace zor::report
