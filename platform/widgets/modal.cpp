#include "platform/widgets/modal.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace zor::widgets {

namespace {

constexpr const char* kResultProperty = "zorModalResult";
constexpr const char* kModalProperty = "zorShownModally";

// Ends the loop when the window hides or goes.
class LoopEnder : public QObject {
public:
    explicit LoopEnder(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

}  // namespace

int GetModalResult(const QWidget* window) { return window->property(kResultProperty).toInt(); }

bool IsShownModally(const QWidget* window) { return window->property(kModalProperty).toBool(); }

void SetModalResult(QWidget* window, int result) {
    window->setProperty(kResultProperty, result);
    if (result == mrNone || !IsShownModally(window)) return;
    window->close();
    if (window->isVisible()) window->setProperty(kResultProperty, static_cast<int>(mrNone));
}

int ShowModal(QWidget* window) {
    QPointer<QWidget> guard(window);
    const Qt::WindowModality modality = window->windowModality();
    const bool wasVisible = window->isVisible();
    if (wasVisible) window->hide();  // modality changes only while hidden
    window->setWindowModality(Qt::ApplicationModal);
    window->setProperty(kResultProperty, static_cast<int>(mrNone));
    window->setProperty(kModalProperty, true);

    QEventLoop loop;
    LoopEnder ender(loop);
    window->installEventFilter(&ender);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->activateWindow();
    if (window->isVisible()) loop.exec(QEventLoop::DialogExec);

    if (guard.isNull()) return mrCancel;
    window->removeEventFilter(&ender);
    window->setProperty(kModalProperty, false);
    if (window->isVisible()) window->hide();
    window->setWindowModality(modality);
    int result = GetModalResult(window);
    return result == mrNone ? mrCancel : result;
}

}  // namespace zor::widgets
