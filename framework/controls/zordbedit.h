#pragma once
// TZorDBEdit: the single-line editor of one field, an edit with a lookup
// button beside it. It carries the framework's data-entry conventions:
// arrows and Enter move between fields, PgUp/PgDn move through the records,
// Esc cancels, leaving the control posts the record (postrule.h), read-only
// and highlighted fields take their colours, the data dictionary gives the
// hint and the captions of the labels bound to it (zorlabel.h).
//
// A text the field refuses when the user is done with it is held and raised
// when the user leaves the edit; the record's edit is then cancelled and the
// focus comes back. Exceptions from Qt's events and the data link's notices
// go to the application's exception handler (guard.h); the link's request
// for the value (UpdateData) raises to whoever asked for the record.

#include <QWidget>

#include <functional>
#include <string>

#include "framework/controls/zorlabel.h"
#include "platform/core/stringlist.h"
#include "platform/data/datasource.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/tcolor.h"

class QLineEdit;
class QToolButton;

namespace zor {

class DBEditLine;

// A field the user may type into: assigned, neither calculated nor a lookup.
bool CampoEditable(const Field* field);
// CampoEditable and the field's own character test.
bool CampoAceptaTecla(const Field* field, char32_t character);

class TZorDBEdit : public QWidget, public widgets::IDataAwareControl, public ILabelledControl {
public:
    using Event = std::function<void(TZorDBEdit&)>;

    explicit TZorDBEdit(QWidget* parent = nullptr);
    ~TZorDBEdit() override;

    // --- binding ---------------------------------------------------------
    DataSource* GetDataSource() const override { return link_.GetDataSource(); }
    void SetDataSource(DataSource* source);
    std::string GetDataField() const override { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    Field* GetField() const override { return link_.GetField(); }
    FieldDataLink* GetDataLink() override { return &link_; }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value);

    // --- the edit and its button -----------------------------------------
    QLineEdit* Edit() const;
    QToolButton* Button() const { return button_; }
    std::string Text() const;
    // Text set by a program is written into the field like typed text.
    void SetText(const std::string& text);
    // 0: no limit.
    int MaxLength() const;
    void SetMaxLength(int value);
    // In the forms' mask syntax (editmask.h).
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(const std::string& mask);
    // The field's mask is not copied into EditMask.
    bool CustomEditMask = false;
    // The text while the link is active, else empty.
    std::string GetTextoActivo() const;
    int HelpContext() const { return helpContext_; }

    // --- colours ---------------------------------------------------------
    widgets::TColor Color() const { return color_; }
    void SetColor(widgets::TColor color);
    // clDefault switches the colour rule off.
    widgets::TColor ReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(widgets::TColor color);
    widgets::TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(widgets::TColor color);
    bool Highlighted() const { return highlighted_; }
    void SetHighlighted(bool value);
    // Layout column, kept for the forms that set it (PosicionColumna).
    int Columna = 0;

    // --- labels ----------------------------------------------------------
    const StringList& LabelCaptions() const override { return labelCaptions_; }
    void SetLabelCaptions(const StringList& captions);
    void SetLabelCaption(const std::string& name, const std::string& value);
    const TZorLabelItems& ZorLabels() const { return labels_; }
    void AddLabel(TZorLabel* label) override { labels_.Add(label); }
    void RemoveLabel(TZorLabel* label) override { labels_.Remove(label); }

    // --- operations ------------------------------------------------------
    // The post rule for the edit's field.
    void GrabarRegistro();
    // Asks the main window for the lookup (or the lookup with filter).
    void EnviarFicha(bool filtrar);
    // Edits a string, memo or blob field's text in the popup text box over
    // the edit; an accepted change puts the record into edit mode.
    void EditarTextoLargo();
    void ActualizarEtiquetas();
    void ActualizarColor();
    void AplicarAyudaCampo();
    void CompletarDescs();
    void LeerOpcionesDiccionario();
    void AjustarMaxLength();

    // OnButtonClick replaces the lookup when assigned; OnChange follows
    // every change of the text, the field's values shown included.
    Event OnButtonClick, OnChange, OnEditingDone, OnEnter, OnExit;

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class DBEditLine;

    // Data link notices.
    void DataChange();
    void UpdateData();
    void ActiveChange();
    void LayoutChange();
    // The inner edit's events.
    void EditChange();
    void EditingDone();
    void EditEnter();
    void EditExit();
    // True when the key was consumed.
    bool EditKeyDown(QKeyEvent& event);
    // The character the field takes for the key's text: the text itself,
    // "," for a refused ".", or nothing (the key is dropped).
    bool EditKeyPress(QKeyEvent& event, QString& text);
    void MoverRegistro(bool siguiente);
    void CalcButtonVisible();
    void ButtonClick();
    void ColocarControles();
    void AplicarColor();
    void ShowText(const std::string& text);

    FieldDataLink link_;
    DBEditLine* edit_;
    QToolButton* button_;
    StringList labelCaptions_;
    TZorLabelItems labels_;
    std::string editMask_;
    // Message of the last refused value, raised when the user leaves.
    std::string pendingError_;
    // -1: ask the main window again; 0: no lookup; >0: a lookup applies.
    int ojear_ = 0;
    bool soloLecturaPrincipal_ = false;
    // While the field's value is being shown.
    bool showing_ = false;
    bool saveColour_ = true;
    widgets::TColor color_ = widgets::clDefault;
    widgets::TColor normalColour_ = widgets::clDefault;
    widgets::TColor readOnlyColor_ = widgets::clDefault;
    widgets::TColor highlightColor_ = 0x008080F0;
    bool highlighted_ = false;
    int helpContext_ = 0;
};

}  // namespace zor
