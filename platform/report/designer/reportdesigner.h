#pragma once
// The report designer: the page on a canvas (bands across it, views on the
// bands), a tool bar to insert bands, texts, lines, pictures and barcodes,
// the property grid of the selected object and a status line. It edits the
// design it is given in place; the caller decides whether to keep it (the
// document form asks "¿Guardar diseño?" when it closes). Keys: Supr
// removes the selected object, the arrows move it, Esc drops the tool.

#include <QDialog>
#include <QString>

#include "platform/report/designer/designscene.h"

class QComboBox;
class QGraphicsView;
class QLabel;
class QToolBar;
class QToolButton;

namespace zor::report {

class MemoEditor;
class PropertyGrid;
class ReportDataSets;
struct PropertyContext;

class ReportDesigner : public QDialog {
public:
    ReportDesigner(ReportDesign& design, const ReportDataSets& dataSets, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    ReportDesign& Design() { return design_; }
    // True once the user changed anything.
    bool Modified() const { return modified_; }

    DesignScene& Scene() { return *scene_; }
    QGraphicsView* View() const { return view_; }
    PropertyGrid* Properties() const { return properties_; }
    QToolButton* Button(const QString& objectName) const;
    // The memo editor open now, nullptr when none.
    MemoEditor* OpenEditor() const { return editor_; }
    QString StatusText() const;

    void InsertBand(BandType type);
    void EditObject(DesignItem* item);
    // Opens the memo editor (not modal to the program: the canvas waits for
    // its answer); apply receives the text when the user accepts. With
    // replace the text starts selected, so that what is typed or inserted
    // takes its place.
    void EditText(const QString& caption, const QString& text,
                  std::function<void(const QString&)> apply, bool replace = false);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolBar();
    void Changed(const DesignObject& object);
    // The grid is made again after the event that changed things, never
    // inside an editor's own signal.
    void RefreshPropertiesLater();
    void RefreshProperties();
    void ShowStatus(const QString& text);

    ReportDesign& design_;
    const ReportDataSets& dataSets_;
    DesignScene* scene_;
    QGraphicsView* view_;
    PropertyGrid* properties_;
    QToolBar* tools_;
    QComboBox* pages_ = nullptr;
    QLabel* status_;
    MemoEditor* editor_ = nullptr;
    std::unique_ptr<PropertyContext> context_;
    bool modified_ = false;
    bool refreshPending_ = false;
};

inline constexpr const char* kDesignerTitle = "Diseño del informe";

}  // namespace zor::report
