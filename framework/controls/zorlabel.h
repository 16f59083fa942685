#pragma once
// TZorLabel: the caption beside a data-aware edit or memo. It keeps a fixed
// offset from its control and shows one entry of the control's
// LabelCaptions (normally "FieldName", the field's display name); the
// control's own label (EsLabelMio) sits 123 pixels to its left and 6 lower,
// 120 wide, with its right edge fixed and a dotted leader after the text.

#include <QLabel>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/core/stringlist.h"

namespace zor {

class TZorLabel;

// What a control offers the labels bound to it (the edit and the memo).
class ILabelledControl {
public:
    virtual ~ILabelledControl() = default;
    virtual const StringList& LabelCaptions() const = 0;
    virtual void AddLabel(TZorLabel* label) = 0;
    virtual void RemoveLabel(TZorLabel* label) = 0;
};

// The labels bound to a control; the form owns them, the list only points.
class TZorLabelItems {
public:
    void Add(TZorLabel* label);
    void Remove(TZorLabel* label);
    int Count() const { return static_cast<int>(labels_.size()); }
    TZorLabel* Items(int index) const { return labels_.at(static_cast<size_t>(index)); }
    // ForzarBounds on every label.
    void ActualizarTodas() const;

private:
    std::vector<QPointer<TZorLabel>> labels_;
};

class DataSet;

// The captions a control offers its labels (LabelCaptions), shared by the
// edit and the memo.
// Every line "DESC" + number without "=" becomes an entry with an empty value.
void CompletarDescs(StringList& captions);
// The dictionary description of the field, line by line: a line NAME=VALUE
// (NAME without blanks) sets the entry NAME; any other line i (from 1) sets
// "DESC" + i. Nothing without a dictionary entry for the field.
void LeerOpcionesDiccionario(StringList& captions, const DataSet& dataSet, const std::string& dataField);

// Column k of the standard layout: 129 + 137 k pixels from the left; the
// current left for a negative column.
int PosicionColumna(int columna, int left);

class TZorLabel : public QLabel {
public:
    explicit TZorLabel(QWidget* parent = nullptr);
    ~TZorLabel() override;

    // The control is a TZorDBEdit or a TZorDBMemo (any ILabelledControl).
    QWidget* ZorDBEdit() const { return control_; }
    void SetZorDBEdit(QWidget* control);
    const std::string& DBEditCaption() const { return dbEditCaption_; }
    void SetDBEditCaption(const std::string& name);
    int OffsetX() const { return offsetX_; }
    void SetOffsetX(int value);
    int OffsetY() const { return offsetY_; }
    void SetOffsetY(int value);
    bool EsLabelMio() const { return esLabelMio_; }
    void SetEsLabelMio(bool value);

    // The caption as the label keeps it (line breaks as CR LF).
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    // Places the label: with EsLabelMio a change of the width alone keeps
    // the right edge; the offsets from the control are taken anew, so a
    // label placed by hand keeps its distance when the control moves.
    void SetBounds(const QRect& bounds);

    void AjustarPosicion();
    void ActualizarCaption();

    // The dotted leader after the own label's text.
    static const std::string kPuntos;

private:
    ILabelledControl* Labelled() const;
    void ColocacionEstandar();

    QPointer<QWidget> control_;
    std::string dbEditCaption_;
    std::string caption_;
    int offsetX_ = 0;
    int offsetY_ = 0;
    bool esLabelMio_ = false;
    bool positioning_ = false;
};

// AjustarPosicion, then ActualizarCaption.
void ForzarBounds(TZorLabel* label);

}  // namespace zor
