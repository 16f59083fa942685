// Typed text through edit masks: the first line of the input is a field's
// edit mask as the dictionary gives it ("!99/99/0000;1;_"), the rest is
// typed key by key into a line edit under the Qt mask made from it. The
// mask converts, the edit takes every key, and what it holds never passes
// the mask's positions.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/controls/editmask.h"

namespace {

// Made once and kept to the end of the process: Qt's input devices must not
// outlive the application object at exit.
void StartApplication() {
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_editmask";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

// A key press and release as the keyboard sends them: the key of a letter or
// digit, the character as the event's text.
void Press(QWidget& widget, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

void Type(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        const int key = upper.unicode() < 0x80 && upper.isLetterOrNumber() ? upper.unicode() : Qt::Key_unknown;
        Press(widget, key, QString(c));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartApplication();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view mask = input.substr(0, lineEnd);
    const std::string_view typed = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    const QString inputMask = zor::EditMaskToInputMask(mask);
    QLineEdit edit;
    edit.setInputMask(inputMask);
    Type(edit, QString::fromUtf8(typed.data(), static_cast<qsizetype>(std::min<std::size_t>(typed.size(), 64))));
    Press(edit, Qt::Key_Home);
    Press(edit, Qt::Key_Delete);
    Type(edit, QStringLiteral("1a"));
    // A mask with no positions ("!" alone) leaves the edit without one.
    if (!edit.inputMask().isEmpty() && edit.text().size() > inputMask.size()) std::abort();
    return 0;
}

// fontconfig keeps its configuration, read when the first widget asks for a
// font, to the end of the process.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: the sanitizer's hook
    return "leak:libfontconfig.so\n";
}
