#pragma once
// What GUI tests share, beside the main of this library: the test's own
// home folder and the screenshots a person looks at after the run.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <Qt>

class QWidget;

namespace zor::test {

// The folder HOME and the XDG folders point into for the running test; made
// afresh for each test and removed after it.
QString TestHome();

// Lays the widget out, grabs it and writes build/test-shots/<Suite>.<Test>
// [-<suffix>].png. Returns the file written; a failure to write fails the test.
QString GrabShot(QWidget* widget, const QString& suffix = {});

// A key chord typed on the keyboard: sent to the focus widget's window (or
// to fallback's, when nothing has the focus), so that each event of the
// chord reaches the widget that has the focus by then, as on a real X
// server (a grid's first key shows its cell editor, which takes the focus).
void TypeChord(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* fallback);

// Records the warnings Qt writes while it lives (they still reach the
// previous handler); one at a time.
class QtWarnings {
public:
    QtWarnings();
    ~QtWarnings();
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    const QStringList& Messages() const { return messages_; }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QStringList messages_;
    QtMessageHandler previous_ = nullptr;
};

}  // namespace zor::test
