/*
 * Opens the lookup that suits a field's class and puts what the user picks into the field.
 * OjearValorCampo chooses the route: text, memo and integer fields of the framework's own classes
 * get a TFormSelTab over the dataset PrepararOjear supplies, while other memos, blobs and dates
 * get a text editor, an image file or a calendar. The colour, image and date pickers write and
 * post the record themselves; the lookup form instead receives the field as CampoRel and
 * CampoDestino. LocalizarValor places the lookup's cursor on the current value, walking a tree
 * level by level when codes are paths. AbrirListaTabla opens the same form over the caller's
 * active data source, with no field to fill.
 */
#include "framework/lookup/ojearvalorcampo.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zorgraphics.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/unitformseltab.h"
#include "framework/tree/zordbtreeview.h"
#include "framework/ui/unitformbase.h"
#include "platform/core/datetime.h"
#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbquery.h"
#include "platform/widgets/modal.h"
#include "platform/widgets/prompter.h"
#include "platform/widgets/tcolor.h"

namespace zor {

namespace {

// A null form counts as not modal, so a lookup opened without a caller stays open instead of
// blocking.
bool Modal(const QWidget* form) { return form != nullptr && widgets::IsShownModally(form); }

bool SinBorde(const QWidget* form) {
    return form != nullptr && form->windowFlags().testFlag(Qt::FramelessWindowHint);
}

void EditarSiHaceFalta(DataSet& dataSet) {
    if (!IsEditing(dataSet)) dataSet.Edit();
}

// The items of a text split at every occurrence of the delimiter, empty
// ones included.
std::vector<std::string> Dividir(const std::string& text, const std::string& delimiter) {
    // The delimiter must not be empty: find would match at the same place forever, so the callers
    // test it first. With ";" the text "A;;B" gives "A", "" and "B", and an empty text gives one
    // empty item.
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(delimiter, start)) != std::string::npos; start = at + delimiter.size())
        items.push_back(text.substr(start, at - start));
    items.push_back(text.substr(start));
    return items;
}

// A lookup form the caller can neither see nor reach is shown modally and
// freed; otherwise it stays open beside the hidden caller.
void MostrarSegunModalidad(QWidget* form, TFormSelTab* lookup) {
    if (!Modal(form) && !SinBorde(form)) return;
    // The form may be destroyed while it is shown; the QPointer is then null and the delete does
    // nothing.
    QPointer<TFormSelTab> alive(lookup);
    widgets::ShowModal(lookup);
    delete alive.data();
}

// The popup text editor of the focused grid or edit; false for any other
// control.
bool EditorTextoLargo(QWidget* form) {
    // Works on the focused control, not on the field being looked up, so the focus must still be
    // on the grid or edit that shows the field.
    QWidget* control = GetControlEnfocado(form);
    if (auto* grid = dynamic_cast<grid::TZorDBGrid*>(control)) {
        grid->EditarTextoLargo();
        return true;
    }
    if (auto* edit = dynamic_cast<TZorDBEdit*>(control)) {
        edit->EditarTextoLargo();
        return true;
    }
    return false;
}

bool ElegirColor(Field& field) {
    int32_t color = 0;
    QColor initial;
    // A null field or a text that is no colour leaves the initial QColor invalid rather than
    // black.
    if (!field.IsNull() && LeerTextoColor(field.AsString(), color)) initial = widgets::TColorToQColor(color);
    const std::optional<QColor> chosen = widgets::CurrentPrompter().PickColor(initial);
    // Cancelling still returns true: the lookup was handled, and the record has not been touched
    // or put into edit state.
    if (!chosen) return true;
    DataSet& dataSet = *field.GetDataSet();
    EditarSiHaceFalta(dataSet);
    field.SetText(TextoColor(widgets::QColorToTColor(*chosen)));
    // Posts the whole record, including changes already pending when the dataset was being edited
    // before the pick.
    dataSet.Post();
    return true;
}

bool ElegirImagen(QWidget* form, Field& field) {
    widgets::FileRequest request;
    request.caption = "Abrir imagen";
    request.filter = "Imágenes (*.bmp *.png *.ico *.jpg *.jpeg);;Todos (*)";
    (void)form;
    const std::optional<std::string> file = widgets::CurrentPrompter().OpenFileName(request);
    if (!file) return true;
    const QString name = QString::fromStdString(*file);
    std::unique_ptr<TZorGraphic> picture = CreateGraphicOfClass(GraphicClassFromFile(name));
    // A file of no known graphic class ends the lookup with the field unchanged.
    if (picture == nullptr) return true;
    picture->LoadFromFile(name);
    // The picture drawn onto a bitmap of its size.
    QImage bitmap(picture->Imagen().size(), QImage::Format_RGB32);
    // RGB32 holds no transparency and a new QImage has undefined pixels, so the white fill is what
    // shows through the transparent parts of a PNG or icon.
    bitmap.fill(Qt::white);
    // The painter is a temporary: it ends with this statement, releasing the bitmap before it is
    // stored.
    QPainter(&bitmap).drawImage(0, 0, picture->Imagen());
    TZorGraphic stored(GraphicClass::Bitmap);
    stored.SetImagen(bitmap);
    const QByteArray bytes = stored.SaveToData();
    DataSet& dataSet = *field.GetDataSet();
    EditarSiHaceFalta(dataSet);
    // The reference cast throws if the field is no BlobField; OjearValorCampo calls this only
    // after testing that class.
    dynamic_cast<BlobField&>(field).SetAsBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    dataSet.Post();
    return true;
}

bool ElegirFecha(QWidget* form, Field& field) {
    // The focused control is noted before the calendar opens and gets the focus back before the
    // cancel test, so both outcomes return the user to it.
    QWidget* control = form != nullptr ? form->focusWidget() : nullptr;
    QDate initial = QDate::currentDate();
    if (!field.IsNull()) {
        const DateParts parts = DecodeDate(field.AsDateTime());
        initial = QDate(parts.year, parts.month, parts.day);
    }
    const std::optional<QDate> chosen = widgets::CurrentPrompter().PickDate(initial);
    if (control != nullptr && control->focusPolicy() != Qt::NoFocus) control->setFocus();
    if (!chosen) return true;
    DataSet& dataSet = *field.GetDataSet();
    EditarSiHaceFalta(dataSet);
    field.SetAsDateTime(EncodeDate(chosen->year(), chosen->month(), chosen->day()));
    dataSet.Post();
    return true;
}

// Marks the rows of the field's codes in the lookup grid.
void Preseleccionar(TFormSelTab& lookup, DataSet& dataSet, const std::string& text, const std::string& codeField,
                    const std::string& multiDelimiter, const std::string& pathDelimiter) {
    // Without a path delimiter the tree fields stay empty, which makes LocalizarValor search the
    // code field alone.
    TreeViewFields tree;
    if (!pathDelimiter.empty()) GetTreeViewFields(dataSet, tree);
    for (const std::string& item : Dividir(text, multiDelimiter)) {
        if (item.empty()) continue;
        // The bookmark is read straight after the search because it is the cursor's row that gets
        // marked. Codes that are not found are passed over, and the cursor ends wherever the last
        // search left it.
        if (LocalizarValor(dataSet, item, codeField, tree.KeyField, tree.ParentField, pathDelimiter))
            lookup.GridSel->SelectRow(dataSet.GetBookmark(), true);
    }
}

// The lookup of a string or memo field (memo: no typed-text filter, no
// colour, any size opens the text editor).
template <class TextField>
bool OjearTexto(QWidget* form, TextField& field, bool filtrar, const std::string& tecleado, bool memo,
                TFormSelTab*& opened) {
    // A handler on the field replaces the whole lookup; Tag tells it whether the filter was asked
    // for, -1 for yes and 0 for no.
    if (field.OnSeleccion) {
        field.Tag = filtrar ? -1 : 0;
        field.OnSeleccion(field);
        return true;
    }
    DataSet* lookup = nullptr;
    TZorDataSource* source = nullptr;
    if (!field.PrepararOjear(lookup, source, false, PedirValorParametro)) {
        // With no lookup dataset, a memo or a string of 60 or more characters opens the text
        // editor. A string of size 8 whose name begins with COLOR opens the colour picker, eight
        // being the length TextoColor writes. Anything else returns false.
        if (memo || field.Size >= 60) return EditorTextoLargo(form);
        if (field.Size == 8 && field.FieldName().starts_with("COLOR")) return ElegirColor(field);
        return false;
    }
    source->SetDataSet(lookup);
    const bool firebird = dynamic_cast<FbDataSet*>(lookup) != nullptr;
    const bool conCodigo = !field.OjearCampo.empty() && lookup->FindField(field.OjearCampo) != nullptr;
    const std::string& multi = field.OjearMultiSelDelim;
    // Typed text becomes a filter on the code field. When nothing was typed, a filter left there
    // is cleared, as it could hide the row of the current value.
    if (!memo && conCodigo) {
        if (!tecleado.empty()) {
            source->AddFiltro(field.OjearCampo, tecleado);
        } else if (!source->GetFiltro(field.OjearCampo).empty()) {
            source->AddFiltro(field.OjearCampo, "");
        }
    }
    // Only a single code can be located as it stands; with a multiple-selection delimiter the text
    // may be a list, which Preseleccionar splits once the grid exists.
    if (!memo && tecleado.empty() && firebird && conCodigo && !field.IsNull() && multi.empty())
        LocalizarValor(*lookup, field.AsString(), field.OjearCampo, "", "", "");
    TFormSelTab* form_ = TFormSelTab::CreateSel(form, source);
    opened = form_;
    form_->GridSel->CampoRel = &field;
    form_->SetCampoDestino(&field);
    if (!multi.empty() && (memo || firebird)) form_->GridSel->MultiSelect = true;
    form_->ActivarFiltro(filtrar);
    // Typed text takes precedence over the stored value, so a string field's rows are marked only
    // when nothing was typed; a memo ignores typed text.
    if ((memo || tecleado.empty()) && firebird && conCodigo && !field.IsNull()) {
        if (!multi.empty()) {
            Preseleccionar(*form_, *lookup, field.AsString(), field.OjearCampo, multi, field.OjearMultiMultiSelDelim);
        } else if (memo) {
            TreeViewFields tree;
            if (!field.OjearMultiMultiSelDelim.empty()) GetTreeViewFields(*lookup, tree);
            LocalizarValor(*lookup, field.AsString(), field.OjearCampo, tree.KeyField, tree.ParentField,
                           field.OjearMultiMultiSelDelim);
        }
    }
    // The tree is brought into line after the rows are marked, and before a modal showing blocks
    // here.
    if (!multi.empty() && form_->SelZorDBTV() != nullptr && form_->SelZorDBTV()->isVisible())
        form_->SelZorDBTV()->SincronizarSeleccion();
    MostrarSegunModalidad(form, form_);
    return true;
}

bool OjearEntero(QWidget* form, TZorIntegerField& field, bool filtrar, TFormSelTab*& opened) {
    if (field.OnSeleccion) {
        // A lookup without the filter leaves the mark of an earlier one.
        if (filtrar) field.Tag = -1;
        field.OnSeleccion(field);
        return true;
    }
    DataSet* lookup = nullptr;
    TZorDataSource* source = nullptr;
    if (!field.PrepararOjear(lookup, source, false, PedirValorParametro)) return false;
    Field* codigo = field.OjearCampo.empty() ? nullptr : lookup->FindField(field.OjearCampo);
    if (dynamic_cast<FbDataSet*>(lookup) != nullptr && codigo != nullptr && !field.IsNull())
        lookup->Locate(field.OjearCampo, Variant(field.AsInteger()));
    // A hidden code column is shown, so the user sees the number that identifies each row.
    if (codigo != nullptr && !codigo->Visible) codigo->Visible = true;
    source->SetDataSet(lookup);
    TFormSelTab* form_ = TFormSelTab::CreateSel(form, source);
    opened = form_;
    form_->GridSel->CampoRel = &field;
    form_->SetCampoDestino(&field);
    form_->ActivarFiltro(filtrar);
    // As for the text fields: a borderless caller that is not modal would
    // otherwise leave the lookup made but never shown.
    MostrarSegunModalidad(form, form_);
    return true;
}

}  // namespace

std::string TextoColor(int32_t color) {
    char text[16];
    // The unsigned cast gives negative colours their 32-bit pattern: 255 becomes "000000ff" and -1
    // becomes "ffffffff".
    std::snprintf(text, sizeof text, "%.8x", static_cast<unsigned>(color));
    return text;
}

bool LeerTextoColor(const std::string& text, int32_t& color) {
    // Eight hex digits are the most that fit in 32 bits, so the conversion below cannot overflow.
    if (text.empty() || text.size() > 8) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // strtoul accepts signs and a 0x prefix, which are refused here: "ff" reads as 255 but "0xff"
    // fails. On failure the caller's color is left unchanged.
    if (end == nullptr || *end != '\0' || text.find_first_of("+- xX") != std::string::npos) return false;
    color = static_cast<int32_t>(value);
    return true;
}

bool OjearValorCampo(QWidget* form, Field* field, bool filtrar, const std::string& tecleado,
                     const TZorFormBase::TNotifyEvent& alCerrar) {
    if (field == nullptr) return false;
    TFormSelTab* opened = nullptr;
    QPointer<TFormSelTab> alive;
    bool result = false;
    if (auto* text = dynamic_cast<TZorIBStringField*>(field)) {
        result = OjearTexto(form, *text, filtrar, tecleado, false, opened);
        alive = opened;
    } else if (auto* memo = dynamic_cast<TZorIBMemoField*>(field)) {
        result = OjearTexto(form, *memo, filtrar, tecleado, true, opened);
        alive = opened;
    } else if (auto* integer = dynamic_cast<TZorIntegerField*>(field)) {
        result = OjearEntero(form, *integer, filtrar, opened);
        alive = opened;
    } else if (dynamic_cast<MemoField*>(field) != nullptr ||
               (dynamic_cast<BlobField*>(field) != nullptr && field->FieldName().find("SQL") != std::string::npos)) {
        // Tested before the general blob branch, so a blob with SQL in its name is edited as text
        // instead of being offered an image.
        result = EditorTextoLargo(form);
    } else if (dynamic_cast<BlobField*>(field) != nullptr) {
        result = ElegirImagen(form, *field);
    } else if (dynamic_cast<DateTimeField*>(field) != nullptr && dynamic_cast<TimeField*>(field) == nullptr) {
        // Time fields are excluded because a calendar has no time to offer; they fall through and
        // return false.
        result = ElegirFecha(form, *field);
    }
    if (result && alCerrar && !alive.isNull() && alive->isVisible()) alive->OnBeforeClose = alCerrar;
    return result;
}

bool LocalizarValor(DataSet& dataSet, const std::string& value, const std::string& codeField,
                    const std::string& keyField, const std::string& parentField,
                    const std::string& pathSeparator) {
    if (pathSeparator.empty() || codeField.empty() || keyField.empty())
        return dataSet.Locate(codeField, Variant(value));
    // The search starts at the root, whose parent is null. For "A/B" split at "/", it finds A
    // under null, takes A's key as the parent, then finds B under that key. The same code may
    // therefore occur under several parents. A missing step returns false, though earlier steps
    // have already moved the cursor.
    Variant parent = Variant::Null();
    for (const std::string& step : Dividir(value, pathSeparator)) {
        if (step.empty()) continue;
        if (!dataSet.Locate(parentField + ";" + codeField, std::vector<Variant>{parent, Variant(step)})) return false;
        parent = dataSet.FieldByName(keyField).Value();
    }
    return true;
}

TFormSelTab* AbrirListaTabla(QWidget* form) {
    auto* base = dynamic_cast<TFormBase*>(form);
    DataSource* source = base != nullptr ? base->GetDataSourceActivo() : nullptr;
    // A caller that is not a TFormBase, or has no active data source, gets null and no form is
    // created.
    if (source == nullptr) return nullptr;
    TFormSelTab* lookup = TFormSelTab::CreateSel(form, source);
    if (QAction* lista = lookup->ItemMenu("Lista1")) lista->setEnabled(false);
    if (QAction* insertar = lookup->ItemMenu("Nuevo1")) insertar->setEnabled(false);
    lookup->GridSel->DisableInsert = true;
    if (Modal(form) || SinBorde(form)) {
        QPointer<TFormSelTab> alive(lookup);
        widgets::ShowModal(lookup);
        delete alive.data();
    }
    return lookup;
}

void PedirValorParametro(FbQueryParam& parameter) {
    const Variant answer = widgets::CurrentPrompter().ZorInputBox(
        nullptr, "Introduzca parámetro", parameter.Name, {Variant(parameter.Name), Variant(std::string()), Variant(30)});
    // A dismissed prompt sets the parameter to an empty string, not to null.
    if (answer.IsEmpty()) {
        parameter.SetAsString(std::string());
        return;
    }
    parameter.SetAsString(answer.IsArray() ? answer[0].AsString() : answer.AsString());
}

}  // namespace zor
