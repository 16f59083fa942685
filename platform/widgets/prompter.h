#pragma once
// Every modal question and picker the framework asks the user goes through
// one interface: message boxes, the input box, file and folder dialogs,
// colour and date pickers. The program installs the real dialogs; tests
// install a ScriptedPrompter whose answers they queue, so no test waits on a
// window nobody clicks.

#include <QColor>
#include <QDate>

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/variant.h"

class QWidget;

namespace zor::widgets {

struct FileRequest {
    std::string caption;
    std::string folder;    // where the dialog starts
    std::string fileName;  // proposed name
    std::string filter;    // "Hojas de cálculo (*.xls);;Todos (*)"
    std::string defaultExtension;  // ".xls": added to a name typed without one
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void MsgInfo(const std::string& text) = 0;
    virtual void MsgError(const std::string& text) = 0;
    // True for "Si".
    virtual bool MsgSiNo(const std::string& text) = 0;
    // fields: (label, initial value, width) triples; the answer as the input
    // box gives it (an empty variant when cancelled).
    virtual Variant ZorInputBox(QWidget* owner, const std::string& caption, const std::string& prompt,
                                const std::vector<Variant>& fields) = 0;
    // Empty optionals when the user cancels.
    virtual std::optional<std::string> OpenFileName(const FileRequest& request) = 0;
    virtual std::optional<std::string> SaveFileName(const FileRequest& request) = 0;
    virtual std::optional<std::string> FolderName(const std::string& caption, const std::string& folder) = 0;
    virtual std::optional<QColor> PickColor(const QColor& initial) = 0;
    virtual std::optional<QDate> PickDate(const QDate& initial) = 0;
};

// The installed prompter; raises when none is.
Prompter& CurrentPrompter();
// Installs one (not owned) and returns the previous; null uninstalls.
Prompter* SetPrompter(Prompter* prompter);

// For tests: answers from a queue, in order, and records every question.
// A question whose answer is not the next one queued (or none is left)
// raises, so a test notices an unexpected dialog.
class ScriptedPrompter : public Prompter {
public:
    using Answer = std::variant<bool, Variant, std::optional<std::string>, std::optional<QColor>, std::optional<QDate>>;

    ScriptedPrompter();  // installs itself
    ~ScriptedPrompter() override;  // gives the previous one back

    void Queue(Answer answer) { answers_.push_back(std::move(answer)); }
    // Kind and text of each question asked: "MsgInfo: ...", "MsgSiNo: ...".
    std::vector<std::string> Asked;
    size_t Pending() const { return answers_.size(); }

    void MsgInfo(const std::string& text) override;
    void MsgError(const std::string& text) override;
    bool MsgSiNo(const std::string& text) override;
    Variant ZorInputBox(QWidget* owner, const std::string& caption, const std::string& prompt,
                        const std::vector<Variant>& fields) override;
    std::optional<std::string> OpenFileName(const FileRequest& request) override;
    std::optional<std::string> SaveFileName(const FileRequest& request) override;
    std::optional<std::string> FolderName(const std::string& caption, const std::string& folder) override;
    std::optional<QColor> PickColor(const QColor& initial) override;
    std::optional<QDate> PickDate(const QDate& initial) override;

private:
    template <class T>
    T Next(const std::string& question);

    std::deque<Answer> answers_;
    Prompter* previous_;
};

}  // namespace zor::widgets
