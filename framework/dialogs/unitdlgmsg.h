#pragma once
// The message dialog and the three message routines the program asks its
// questions and shows its notices and errors with. The dialog is modal,
// owned by the active form (centred on the screen when there is none) and
// freed before the routine returns. Beside Enter and Escape it answers "S"
// (accept) and "N" (cancel), also when the cancel button is hidden.
// Letters typed in the first instant after it shows are dropped: they were
// meant for the form behind, and a fast typist would otherwise close an
// error unseen ("n", or the "t" of "Acep&tar").

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>

#include <cstdint>
#include <string>

#include "framework/ui/unitdlgbase.h"
#include "platform/widgets/prompter.h"

namespace zor {

class TDlgMsg : public TDlgBase {
public:
    enum : std::uint8_t { kPregunta = 0, kInformacion = 1, kError = 2 };

    explicit TDlgMsg(QWidget* owner);

    QLabel* Imagen;
    QScrollArea* SBCenter;
    QLabel* LblMsg;

    std::uint8_t TipoMensaje() const { return tipoMensaje_; }
    // Hides the cancel button except for a question.
    void SetTipoMensaje(std::uint8_t tipo);

    void FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu, bool& swallow,
                      bool& spare) override;

    // How long after showing the dialog ignores letters, in milliseconds.
    static int PausaLetras;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A text higher than the label is laid out from the top, so that the
    // scroll box scrolls it.
    void ZorFormBaseShow();

    std::uint8_t tipoMensaje_ = kPregunta;
    QElapsedTimer mostrado_;  // since the dialog showed
};

void MsgInfo(const std::string& text);
// True when the dialog closes with the accept result ("Si").
bool MsgSiNo(const std::string& text);
void MsgError(const std::string& text);

// The program's prompter: the message questions through TDlgMsg, the file
// and folder choosers through Qt's dialogs (dialogosfichero.h), the colour
// through QColorDialog, the date through the calendar (calendarioemergente.h),
// the input box through TDlgInput.
class TDlgMsgPrompter : public widgets::Prompter {
public:
    TDlgMsgPrompter();   // installs itself
    ~TDlgMsgPrompter() override;  // gives the previous one back

    void MsgInfo(const std::string& text) override { zor::MsgInfo(text); }
    void MsgError(const std::string& text) override { zor::MsgError(text); }
    bool MsgSiNo(const std::string& text) override { return zor::MsgSiNo(text); }
    Variant ZorInputBox(QWidget* owner, const std::string& caption, const std::string& prompt,
                        const std::vector<Variant>& fields) override;
    std::optional<std::string> OpenFileName(const widgets::FileRequest& request) override;
    std::optional<std::string> SaveFileName(const widgets::FileRequest& request) override;
    std::optional<std::string> FolderName(const std::string& caption, const std::string& folder) override;
    std::optional<QColor> PickColor(const QColor& initial) override;
    std::optional<QDate> PickDate(const QDate& initial) override;

private:
    widgets::Prompter* previous_;
};

}  // namespace zor
