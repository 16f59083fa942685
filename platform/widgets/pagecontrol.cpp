#include "platform/widgets/pagecontrol.h"

#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace zor::widgets {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

QWidget* PageControl::AddPage(const QString& caption, const QString& name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    addTab(page, caption);
    return page;
}

QWidget* PageControl::PageByCaption(const QString& caption) const {
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == caption) return widget(i);
    }
    return nullptr;
}

bool PageControl::TabVisible(QWidget* page) const {
    int index = indexOf(page);
    return index >= 0 && isTabVisible(index);
}

void PageControl::SetTabVisible(QWidget* page, bool visible) {
    int index = indexOf(page);
    if (index < 0) return;
    const bool wasActive = ActivePage() == page;
    setTabVisible(index, visible);
    bool anyTab = false;
    for (int i = 0; i < count(); ++i) anyTab = anyTab || isTabVisible(i);
    // Another visible tab takes over; with none left the page stays.
    if (!visible && wasActive && !anyTab) ShowPage(page);
}

QWidget* PageControl::ActivePage() const {
    auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return stack ? stack->currentWidget() : currentWidget();
}

void PageControl::SetActivePage(QWidget* page) {
    int index = indexOf(page);
    if (index < 0) return;
    if (isTabVisible(index)) {
        setCurrentIndex(index);
    } else {
        ShowPage(page);
    }
}

void PageControl::SizePages() {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (stack == nullptr || !contents.isValid()) return;
    stack->setGeometry(contents);
    for (int i = 0; i < count(); ++i) widget(i)->setGeometry(QRect(QPoint(0, 0), contents.size()));
}

void PageControl::ShowPage(QWidget* page) {
    auto* stack = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (stack == nullptr) return;
    stack->setCurrentWidget(page);
    page->show();
}

}  // namespace zor::widgets
