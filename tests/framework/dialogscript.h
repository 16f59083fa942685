#pragma once
// Plays the user's part in the modal dialogs a routine opens: each dialog of
// the class that shows up gets the next step of the script (which must close
// it); a dialog beyond the script fails the test and is cancelled.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/widgets/modal.h"

namespace zor::test {

// The widgets of class T inside root at any depth, in creation order; works
// for classes without their own meta-object.
template <class T>
std::vector<T*> Descendants(const QObject* root) {
    std::vector<T*> found;
    for (QObject* child : root->findChildren<QObject*>())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// Types the text into the widget as key presses, accented letters included
// (QTest::keyClicks knows ASCII only).
inline void Teclear(QWidget* widget, const QString& text) {
    for (QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// The dialog's middle is the middle of the area (within the few pixels its
// layout may still add once shown): a dialog opened where the eye is, not
// at the screen's corner.
inline void EsperaCentrado(const QWidget& dialog, const QRect& area) {
    const QPoint offset = dialog.geometry().center() - area.center();
    EXPECT_LE(std::abs(offset.x()), 8) << dialog.geometry().x() << "," << dialog.geometry().y();
    EXPECT_LE(std::abs(offset.y()), 8) << dialog.geometry().x() << "," << dialog.geometry().y();
}

inline QRect AreaDePantalla() { return QGuiApplication::primaryScreen()->availableGeometry(); }

template <class Dialog>
class DialogScript {
public:
    using Step = std::function<void(Dialog&)>;

    explicit DialogScript(std::vector<Step> steps) : steps_(std::move(steps)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    // How many dialogs showed up.
    int Shown() const { return shown_; }

private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<Dialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible() || dialog == current_.data()) continue;
            if (!QTest::qWaitForWindowExposed(dialog)) continue;
            current_ = dialog;
            const int step = shown_++;
            timer_.stop();
            if (step < static_cast<int>(steps_.size())) {
                steps_[step](*dialog);
            } else {
                ADD_FAILURE() << "unexpected dialog number " << step + 1;
                widgets::SetModalResult(dialog, widgets::mrCancel);
            }
            timer_.start();
            return;
        }
    }

    std::vector<Step> steps_;
    QTimer timer_;
    QPointer<Dialog> current_;
    int shown_ = 0;
};

}  // namespace zor::test
