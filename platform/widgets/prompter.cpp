#include "platform/widgets/prompter.h"

#include "platform/core/exception.h"

namespace zor::widgets {

namespace {
Prompter* current = nullptr;
}

Prompter& CurrentPrompter() {
    if (current == nullptr) throw Exception("Error interno: no hay diálogos instalados");
    return *current;
}

Prompter* SetPrompter(Prompter* prompter) { return std::exchange(current, prompter); }

ScriptedPrompter::ScriptedPrompter() : previous_(SetPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter() { SetPrompter(previous_); }

template <class T>
T ScriptedPrompter::Next(const std::string& question) {
    Asked.push_back(question);
    if (answers_.empty()) throw Exception("ScriptedPrompter: pregunta sin respuesta: " + question);
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    if (!std::holds_alternative<T>(answer)) {
        throw Exception("ScriptedPrompter: la respuesta en cola no es de esta pregunta: " + question);
    }
    return std::get<T>(std::move(answer));
}

void ScriptedPrompter::MsgInfo(const std::string& text) { Asked.push_back("MsgInfo: " + text); }

void ScriptedPrompter::MsgError(const std::string& text) { Asked.push_back("MsgError: " + text); }

bool ScriptedPrompter::MsgSiNo(const std::string& text) { return Next<bool>("MsgSiNo: " + text); }

Variant ScriptedPrompter::ZorInputBox(QWidget*, const std::string& caption, const std::string& prompt,
                                      const std::vector<Variant>&) {
    return Next<Variant>("ZorInputBox: " + caption + ": " + prompt);
}

std::optional<std::string> ScriptedPrompter::OpenFileName(const FileRequest& request) {
    return Next<std::optional<std::string>>("OpenFileName: " + request.caption);
}

std::optional<std::string> ScriptedPrompter::SaveFileName(const FileRequest& request) {
    return Next<std::optional<std::string>>("SaveFileName: " + request.caption);
}

std::optional<std::string> ScriptedPrompter::FolderName(const std::string& caption, const std::string&) {
    return Next<std::optional<std::string>>("FolderName: " + caption);
}

std::optional<QColor> ScriptedPrompter::PickColor(const QColor&) {
    return Next<std::optional<QColor>>("PickColor");
}

std::optional<QDate> ScriptedPrompter::PickDate(const QDate&) { return Next<std::optional<QDate>>("PickDate"); }

}  // namespace zor::widgets
