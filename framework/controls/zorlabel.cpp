/*
 * Keeps labels beside the controls they describe, in both place and text. SetZorDBEdit registers a
 * label with its control, and ActualizarTodas then runs ForzarBounds on the control's labels,
 * which moves each to its stored offset and rebuilds its text. The text is looked up by name in
 * the control's caption list of name=value lines, which LeerOpcionesDiccionario fills from the
 * field's description in the dictionary.
 */
#include "framework/controls/zorlabel.h"

#include <algorithm>

#include "database/zordbdic.h"
#include "database/zordicapply.h"

namespace zor {

namespace {

constexpr int kOwnOffsetX = -123;
constexpr int kOwnOffsetY = 6;

std::string BreakLines(std::string text) {
    // Turns a backslash followed by n, as written in a caption, into a real line break. Both are
    // two characters long, so the search goes on 2 further, past the replacement.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
        text.replace(at, 2, "\r\n");
    return text;
}

}  // namespace

const std::string TZorLabel::kPuntos = [] {
    std::string leader = ".";
    // One dot and 27 times three characters make a leader of 82 characters.
    for (int i = 0; i < 27; ++i) leader += "  .";
    return leader;
}();

void TZorLabelItems::Add(TZorLabel* label) {
    if (label == nullptr || std::find(labels_.begin(), labels_.end(), label) != labels_.end()) return;
    labels_.emplace_back(label);
}

void TZorLabelItems::Remove(TZorLabel* label) {
    // Labels already destroyed are swept out too, as their pointers have become null.
    std::erase_if(labels_, [label](const QPointer<TZorLabel>& item) { return item == label || item.isNull(); });
}

void TZorLabelItems::ActualizarTodas() const {
    for (const QPointer<TZorLabel>& label : labels_)
        if (!label.isNull()) ForzarBounds(label.data());
}

void CompletarDescs(StringList& captions) {
    for (int i = 0; i < captions.Count(); ++i) {
        const std::string& line = captions[i];
        // "DESC3" becomes "DESC3=", so that it can be found as a name with an empty value; "DESC",
        // "DESCX" and "DESC3=text" stay as they are.
        if (line.size() <= 4 || line.compare(0, 4, "DESC") != 0) continue;
        if (line.find_first_not_of("0123456789", 4) != std::string::npos) continue;
        captions.Put(i, line + "=");
    }
}

void LeerOpcionesDiccionario(StringList& captions, const DataSet& dataSet, const std::string& dataField) {
    TCampo* campo = FindCampoEnDataSet(dataSet, dataField);
    if (campo == nullptr) return;
    StringList lines;
    lines.SetText(campo->Descripcion);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? std::string() : line.substr(0, equals);
        // "Note=Net price" sets Note. A line without a name, or with a space in the name, is plain
        // text: "a = b" as the second line is stored whole under DESC2. The number counts all
        // lines, not just the plain ones.
        if (!name.empty() && name.find(' ') == std::string::npos)
            captions.SetValue(name, line.substr(equals + 1));
        else
            captions.SetValue("DESC" + std::to_string(i + 1), line);
    }
}

// Column 0 stands at 129 and column 2 at 403; a negative column keeps the given left.
int PosicionColumna(int columna, int left) { return columna < 0 ? left : columna * 137 + 129; }

// Text at the top left, as the toolkit's labels laid it out.
TZorLabel::TZorLabel(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

TZorLabel::~TZorLabel() {
    if (ILabelledControl* labelled = Labelled()) labelled->RemoveLabel(this);
}

// Null without a control, or with one that takes no labels.
ILabelledControl* TZorLabel::Labelled() const { return dynamic_cast<ILabelledControl*>(control_.data()); }

void TZorLabel::SetZorDBEdit(QWidget* control) {
    if (control == control_) return;
    if (ILabelledControl* old = Labelled()) old->RemoveLabel(this);
    control_ = control;
    ILabelledControl* labelled = Labelled();
    if (labelled == nullptr) return;
    labelled->AddLabel(this);
    // Offsets compare positions inside one parent, so a label elsewhere is registered but not
    // placed.
    if (control->parentWidget() == parentWidget()) {
        esLabelMio_ = true;
        ColocacionEstandar();
        ForzarBounds(this);
    }
}

void TZorLabel::ColocacionEstandar() {
    positioning_ = true;
    offsetX_ = kOwnOffsetX;
    offsetY_ = kOwnOffsetY;
    int height = this->height();
    // The label starts 6 below the control's top, so a control 30 high gives it 24 and both end
    // level. A control no higher than 6 leaves the label's height alone.
    if (control_->height() > kOwnOffsetY) height = control_->height() - kOwnOffsetY;
    // The offset of -123 gives a width of 120, which ends 3 pixels before the control.
    resize(-offsetX_ - 3, height);
    QFont labelFont = font();
    labelFont.setPointSizeF(control_->font().pointSizeF());
    setFont(labelFont);
    positioning_ = false;
}

void TZorLabel::SetEsLabelMio(bool value) {
    if (value == esLabelMio_) return;
    esLabelMio_ = value;
    if (value && control_ != nullptr) {
        ColocacionEstandar();
        ForzarBounds(this);
    }
}

void TZorLabel::SetOffsetX(int value) {
    if (value == offsetX_) return;
    offsetX_ = value;
    AjustarPosicion();
}

void TZorLabel::SetOffsetY(int value) {
    if (value == offsetY_) return;
    offsetY_ = value;
    AjustarPosicion();
}

void TZorLabel::SetDBEditCaption(const std::string& name) {
    if (name == dbEditCaption_) return;
    dbEditCaption_ = name;
    ActualizarCaption();
}

void TZorLabel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    QString shown = QString::fromStdString(caption);
    // caption_ keeps the "\r\n" for later comparisons; only the text shown gets plain line feeds.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setText(shown);
}

void TZorLabel::SetBounds(const QRect& bounds) {
    QRect target = bounds;
    // When only the width changes, the right edge stays beside the control: at x 100, growing from
    // 120 to 150 moves the label to 70.
    if (esLabelMio_ && target.topLeft() == pos() && target.height() == height() && target.width() != width())
        target.moveLeft(x() - (target.width() - width()));
    setGeometry(target);
    if (control_ != nullptr && !positioning_) {
        // The place given becomes the new offset, which the label keeps when the control moves.
        offsetX_ = x() - control_->x();
        offsetY_ = y() - control_->y();
    }
}

void TZorLabel::AjustarPosicion() {
    if (control_ == nullptr || control_->parentWidget() != parentWidget()) return;
    const QPoint target(control_->x() + offsetX_, control_->y() + offsetY_);
    if (target == pos()) return;
    positioning_ = true;
    move(target);
    positioning_ = false;
}

void TZorLabel::ActualizarCaption() {
    ILabelledControl* labelled = Labelled();
    // Without a caption name, a text set directly is left alone.
    if (labelled == nullptr || dbEditCaption_.empty()) return;
    std::string text = BreakLines(labelled->LabelCaptions().Values(dbEditCaption_));
    // With word wrap the dots would run on into further lines, and an empty caption gets none.
    if (!text.empty() && esLabelMio_ && !wordWrap()) text += kPuntos;
    SetCaption(text);
}

void ForzarBounds(TZorLabel* label) {
    label->AjustarPosicion();
    label->ActualizarCaption();
}

}  // namespace zor
