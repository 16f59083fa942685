#pragma once
// TZorDBMemo: the multi-line editor of a text or memo field (SQL texts,
// descriptions, e-mail bodies), with a lookup button beside it, the labels
// and captions of the edit (zorlabel.h) and its page and record keys. A
// blob is loaded when shown (AutoDisplay) or when the user presses Enter;
// the memo writes the field when the user leaves it but never posts.

#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <string>

#include "framework/controls/zorlabel.h"
#include "platform/core/stringlist.h"
#include "platform/data/datasource.h"
#include "platform/widgets/dataawarecontrol.h"

class QToolButton;

namespace zor {

class TZorDBMemo : public QPlainTextEdit, public widgets::IDataAwareControl, public ILabelledControl {
public:
    using Event = std::function<void(TZorDBMemo&)>;

    explicit TZorDBMemo(QWidget* parent = nullptr);
    ~TZorDBMemo() override;

    DataSource* GetDataSource() const override { return link_.GetDataSource(); }
    void SetDataSource(DataSource* source) { link_.SetDataSource(source); }
    std::string GetDataField() const override { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    Field* GetField() const override { return link_.GetField(); }
    FieldDataLink* GetDataLink() override { return &link_; }

    // The effective read-only state: the value given, or DirectInput off.
    // Besides, the text takes no typing while the record is not being
    // edited: the keys put it into edit mode first.
    bool ReadOnly() const { return readOnly_ || !directInput_; }
    void SetReadOnly(bool value);
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool value);
    bool AutoDisplay() const { return autoDisplay_; }
    // Switching it on loads the blob at once.
    void SetAutoDisplay(bool value);
    bool WantReturns = true;
    bool ButtonOnlyWhenFocused = false;
    // 0: no limit; a string field gives its size.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value; }
    int HelpContext() const { return helpContext_; }
    // The memo shows the field's current value.
    bool Loaded() const { return loaded_; }

    QToolButton* Button() const { return button_; }

    const StringList& LabelCaptions() const override { return labelCaptions_; }
    void SetLabelCaptions(const StringList& captions);
    const TZorLabelItems& ZorLabels() const { return labels_; }
    void AddLabel(TZorLabel* label) override { labels_.Add(label); }
    void RemoveLabel(TZorLabel* label) override { labels_.Remove(label); }
    void ActualizarEtiquetas() { labels_.ActualizarTodas(); }

    void LoadMemo();
    // The post rule without the field's delay, in any state of an active
    // dataset; the memo itself never posts.
    void GrabarRegistro();
    void EnviarFicha(bool filtrar);

    // Replaces the lookup when the button is pressed.
    Event OnButtonClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Dropped or pasted text: the record enters edit mode first.
    void insertFromMimeData(const QMimeData* source) override;

private:
    void DataChange();
    void UpdateData();
    void ActiveChange();
    void AplicarNombreCampo();
    void AjustarMaxLength();
    void EditingDone();
    // True when the key was dealt with (consumed or dropped).
    bool KeyDown(QKeyEvent& event);
    bool KeyPress(QKeyEvent& event);
    void Show(const QString& text);
    bool CalcButtonVisible();
    void ActualizarBoton();
    bool BotonHabilitado() const;
    void ColocarBoton();
    void ButtonClick();
    void AplicarSoloLectura();

    FieldDataLink link_;
    QPointer<QToolButton> button_;
    StringList labelCaptions_;
    TZorLabelItems labels_;
    bool readOnly_ = false;
    bool directInput_ = true;
    bool autoDisplay_ = true;
    bool loaded_ = false;
    bool showing_ = false;
    // Between gaining the focus and leaving; a window switch is neither.
    bool entered_ = false;
    bool soloLecturaPrincipal_ = false;
    int ojear_ = 0;
    int maxLength_ = 0;
    int helpContext_ = 0;
};

}  // namespace zor
