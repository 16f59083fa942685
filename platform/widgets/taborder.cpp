#include "platform/widgets/taborder.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace zor::widgets {

namespace {
constexpr const char* kTabOrderProperty = "zorTabOrder";
constexpr const char* kTagProperty = "zorTag";

std::vector<QWidget*> ChildWidgets(const QWidget* parent) {
    std::vector<QWidget*> result;
    for (QObject* child : parent->children()) {
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) {
            result.push_back(static_cast<QWidget*>(child));
        }
    }
    return result;
}
}  // namespace

int TabOrder(const QWidget* widget) {
    QVariant value = widget->property(kTabOrderProperty);
    if (value.isValid()) return value.toInt();
    const QWidget* parent = widget->parentWidget();
    if (parent == nullptr) return 0;
    std::vector<QWidget*> siblings = ChildWidgets(parent);
    auto it = std::find(siblings.begin(), siblings.end(), widget);
    return static_cast<int>(it - siblings.begin());
}

void SetTabOrder(QWidget* widget, int order) {
    widget->setProperty(kTabOrderProperty, order);
    if (QWidget* parent = widget->parentWidget()) ApplyTabOrder(parent);
}

std::vector<QWidget*> SortedByTabOrder(const QWidget* parent) {
    std::vector<QWidget*> children = ChildWidgets(parent);
    std::vector<std::pair<int, QWidget*>> keyed;
    keyed.reserve(children.size());
    for (QWidget* child : children) keyed.emplace_back(TabOrder(child), child);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QWidget*> result;
    result.reserve(keyed.size());
    for (auto& [order, child] : keyed) result.push_back(child);
    return result;
}

void ApplyTabOrder(QWidget* parent) {
    std::vector<QWidget*> sorted = SortedByTabOrder(parent);
    for (size_t i = 1; i < sorted.size(); ++i) QWidget::setTabOrder(sorted[i - 1], sorted[i]);
}

qint64 Tag(const QObject* object) { return object->property(kTagProperty).toLongLong(); }

void SetTag(QObject* object, qint64 tag) { object->setProperty(kTagProperty, tag); }

}  // namespace zor::widgets
