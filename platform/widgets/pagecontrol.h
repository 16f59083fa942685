#pragma once
// The toolkit's page control over QTabWidget. Pages are plain widgets
// without a layout, so that their controls keep the absolute positions the
// forms compute (columns of edits, labels beside them). Each page's tab can
// be hidden while the page stays in the control; a page whose tab is hidden
// is still shown when made active by code, and the lone page of a control
// whose tabs are all hidden stays on screen, as the forms expect (Qt alone
// would show an empty control).

#include <QTabWidget>

class QStackedWidget;

namespace zor::widgets {

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent = nullptr);

    // A new page at the end; name is its object name ("TSCabGeneral").
    QWidget* AddPage(const QString& caption, const QString& name = {});
    int PageCount() const { return count(); }
    QWidget* Page(int index) const { return widget(index); }
    // The first page whose caption equals the text exactly, or null.
    QWidget* PageByCaption(const QString& caption) const;

    bool TabVisible(QWidget* page) const;
    void SetTabVisible(QWidget* page, bool visible);

    // Gives the page area and every page the size they have for the
    // control's size now. Qt lays its pages out only once the control is
    // shown; a form that places controls on a page before it shows calls
    // this first.
    void SizePages();

    QWidget* ActivePage() const;
    void SetActivePage(QWidget* page);

private:
    void ShowPage(QWidget* page);
};

}  // namespace zor::widgets
