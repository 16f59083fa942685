/*
 * Builds an input form at run time from a flat list of values and returns what the user typed.
 * Each triple becomes a field of the dialog's memory table, whose single record takes the initial
 * values; the controls are then created over the data source tied to that table. After a modal run
 * the record is read back in the same order as the triples. The Variant overload converts its
 * values to Qt's, calls the QVariant one and converts the answer back. Errors in the list are
 * raised before the dialog is created.
 */
#include "framework/dialogs/unitdlginput.h"

#include <QDateTime>
#include <QLabel>

#include <cmath>
#include <memory>

#include "database/zormemorytable.h"
#include "framework/dialogs/crearcampos.h"
#include "platform/core/exception.h"
#include "platform/data/field.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

constexpr char kTitulo[] = "Introducir datos";
constexpr char kNoEsArray[] = "ZorInputBox: El parámetro aCampos tiene que ser un VarArray.";
constexpr char kDimension[] = "ZorInputBox: El parámetro aCampos tiene que ser un VarArray con dimensión 1.";
constexpr char kMultiplo3[] = "ZorInputBox: El parámetro aCampos tiene que tener un múltiple de 3 de campos.";

constexpr int kAlturaPanelMensaje = 47;
constexpr int kBordePanelMensaje = 5;
constexpr int kAnchuraMaximaTexto = 60;

// Day 0 of the toolkit's dates.
const QDateTime& FechaCero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

// Days as a floating number, with the time as the fraction: a distance of 194400000 ms gives 2.25.
TDateTime ToTDateTime(const QDateTime& value) {
    return static_cast<double>(FechaCero().msecsTo(value)) / 86400000.0;
}

// Rounds, because the product may fall just short of a whole millisecond and plain truncation
// would then lose one.
QDateTime FromTDateTime(TDateTime value) { return FechaCero().addMSecs(std::llround(value * 86400000.0)); }

// The width matters only in the default branch: text of width 60 gives a String field, 61 a Memo.
// An invalid variant also ends there and becomes text.
FieldType TipoDeValor(const QVariant& value, int width) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return FieldType::Integer;
    // Qt has no currency or decimal variant: floats only.
    case QMetaType::Float:
    case QMetaType::Double: return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldType::Largeint;
    default: return width > kAnchuraMaximaTexto ? FieldType::Memo : FieldType::String;
    }
}

// Stores the initial value unless it is its kind's empty value.
void AsignarValorInicial(Field& field, const QVariant& value) {
    // A skipped value leaves the field null, so an initial 0 that nobody edits comes back from
    // ValorDeCampo as null and not as 0.
    switch (field.DataType()) {
    case FieldType::Integer:
        if (value.toLongLong() != 0) field.SetAsInteger(value.toInt());
        break;
    case FieldType::Float:
        if (value.toDouble() != 0.0) field.SetAsFloat(value.toDouble());
        break;
    case FieldType::Largeint:
        if (value.toLongLong() != 0) field.SetAsLargeInt(value.toLongLong());
        break;
    case FieldType::DateTime: {
        const QDateTime moment = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (moment.isValid() && moment != FechaCero()) field.SetAsDateTime(ToTDateTime(moment));
        break;
    }
    default:
        if (!value.toString().isEmpty()) field.SetAsString(value.toString().toStdString());
        break;
    }
}

QVariant ValorDeCampo(const Field& field) {
    // Tested before the typed getters so that an empty field stays distinct from 0 or "". The
    // variant made here is itself valid, unlike the invalid one that stands for a cancelled
    // dialog.
    if (field.IsNull()) return QVariant::fromValue(nullptr);
    switch (field.DataType()) {
    case FieldType::Integer: return field.AsInteger();
    case FieldType::Float: return field.AsFloat();
    case FieldType::Largeint: return QVariant::fromValue<qlonglong>(field.AsLargeInt());
    case FieldType::DateTime: return FromTDateTime(field.AsDateTime());
    default: return QString::fromStdString(field.AsString());
    }
}

QVariant AQVariant(const Variant& value) {
    switch (value.Type()) {
    case varEmpty:
    // Both become an invalid QVariant, which TipoDeValor turns into a text field and
    // AsignarValorInicial leaves empty.
    case varNull: return {};
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return static_cast<int>(value.AsInt64());
    // An unsigned 32-bit value such as 4294967295 does not fit an int, so it travels as 64 bits
    // and gets a Largeint field.
    case varLongWord:
    case varInt64: return QVariant::fromValue<qlonglong>(value.AsInt64());
    case varSingle:
    case varDouble:
    case varCurrency: return value.AsDouble();
    case varDate: return FromTDateTime(value.AsDateTime());
    default: return QString::fromStdString(value.AsString());
    }
}

// The cases match the types that ValorDeCampo produces, with text as the default; a new field type
// there needs its case here too.
Variant AVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Nullptr: return Variant::Null();
    case QMetaType::Int: return Variant(value.toInt());
    case QMetaType::LongLong: return Variant(static_cast<int64_t>(value.toLongLong()));
    case QMetaType::Double: return Variant(value.toDouble());
    case QMetaType::QDateTime: return Variant::FromDateTime(ToTDateTime(value.toDateTime()));
    default: return Variant(value.toString().toStdString());
    }
}

}  // namespace

TDlgInput::TDlgInput(QWidget* owner)
    : TDlgBase(owner), mtCab_(Componente<TZorMemoryTable>()), dsCab_(Componente<DataSource>()) {
    setObjectName(QStringLiteral("DlgInput"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    mtCab_.Name = "MTCab";
    // Controls built on dsCab_ reach the table's record through this link.
    dsCab_.SetDataSet(&mtCab_);

    PanelTop->setFixedHeight(kAlturaPanelMensaje);
    PanelTop->setContentsMargins(kBordePanelMensaje, kBordePanelMensaje, kBordePanelMensaje, kBordePanelMensaje);
    new widgets::DockLayout(PanelTop);
    LblMsg = new QLabel(PanelTop);
    LblMsg->setObjectName(QStringLiteral("LblMsg"));
    LblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LblMsg->setWordWrap(true);
    widgets::SetAlign(LblMsg, widgets::Align::Top);
    PanelTop->hide();
    for (QFrame* side : {PanelLeft, PanelRight}) {
        side->setFixedWidth(0);
        side->hide();
    }
    // The fields, and what the dialogs built on this one put here, dock.
    new widgets::DockLayout(PanelCenter);
    // The routine that asks (ZorInputBox, AbrirBD, the parameter and
    // selection dialogs) makes the dialog, shows it modally and frees it:
    // closing only hides it, or the event loop could free it a second time
    // before that routine reads what was typed.
    OnClose = [](TZorFormBase&, TCloseAction& action) { action = TCloseAction::caHide; };
}

void TDlgInput::SetMensaje(const QString& text) {
    LblMsg->setText(text);
    LblMsgResize();
}

// The label is measured at the dialog's width less both borders, so a width of 400 wraps the text
// at 390. The panel takes the label's height plus 12, which covers the 5 above and 5 below: a
// label 30 high gives a panel of 42.
void TDlgInput::LblMsgResize() {
    if (LblMsg->text().isEmpty()) {
        PanelTop->hide();
        PanelTop->setFixedHeight(0);
    } else {
        const int textWidth = width() - 2 * kBordePanelMensaje;
        const int labelHeight = LblMsg->heightForWidth(textWidth);
        LblMsg->setFixedHeight(labelHeight);
        PanelTop->setFixedHeight(labelHeight + 12);
        PanelTop->show();
    }
    // The heights were changed by hand, so the docked label has to be placed again.
    if (auto* dock = widgets::DockLayoutOf(PanelTop)) dock->Realign();
}

void TDlgInput::DoAbrirDatasets() {
    if (mtCab_.FieldCount() > 0 || mtCab_.GetFieldDefs().Count() > 0) mtCab_.Open();
}

// Closing merely hides the dialog, so the caller can still read the table after this returns.
bool TDlgInput::Ejecutar() { return widgets::ShowModal(this) == widgets::mrOk; }

QVariant ZorInputBox(QWidget* owner, const QString& caption, const QString& prompt, const QVariant& fields) {
    if (fields.typeId() != QMetaType::QVariantList || fields.toList().isEmpty()) throw Exception(kNoEsArray);
    const QVariantList list = fields.toList();
    // A nested list counts as a second dimension and is refused.
    for (const QVariant& element : list)
        if (element.typeId() == QMetaType::QVariantList) throw Exception(kDimension);
    if (list.size() % 3 != 0) throw Exception(kMultiplo3);

    auto dialog = std::make_unique<TDlgInput>(owner);
    dialog->setWindowTitle(caption);
    dialog->SetMensaje(prompt);
    MemoryData& table = dialog->MTCab();
    // Triple i sits at 3i (label), 3i+1 (value) and 3i+2 (width). Six elements make two fields,
    // the second read from 3, 4 and 5; seven elements were refused above.
    const int count = static_cast<int>(list.size() / 3);
    for (int index = 0; index < count; ++index) {
        const QVariant& value = list[3 * index + 1];
        const int width = list[3 * index + 2].toInt();
        const FieldType type = TipoDeValor(value, width);
        // Only a String field takes its width as size; the other types pass 0.
        table.GetFieldDefs().Add("Campo_" + std::to_string(index + 1), type,
                                 type == FieldType::String ? width : 0);
    }
    // The definitions must be complete before opening, and the record must be appended before
    // values can be set in its fields.
    table.Open();
    table.Append();
    for (int index = 0; index < count; ++index) {
        Field& field = table.Fields(index);
        field.SetDisplayLabel(list[3 * index].toString().toStdString());
        AsignarValorInicial(field, list[3 * index + 1]);
    }
    table.Post();

    const TamanoExtra extra = CrearCamposFromDataset(dialog->DSCab(), dialog->PanelCenter, false);
    // Grows the dialog by the extra space reported for the controls; a negative figure counts as
    // 0, so it does not shrink.
    dialog->resize(dialog->width() + std::max(0, extra.anchura), dialog->height() + std::max(0, extra.altura));

    if (!dialog->Ejecutar() || !table.Active() || table.RecordCount() == 0) return {};
    QVariantList result;
    for (int index = 0; index < table.FieldCount(); ++index) result.push_back(ValorDeCampo(table.Fields(index)));
    return result;
}

// An empty vector raises the same exception as a value that is not a list.
Variant ZorInputBox(QWidget* owner, const std::string& caption, const std::string& prompt,
                    const std::vector<Variant>& fields) {
    QVariantList list;
    for (const Variant& field : fields) list.push_back(AQVariant(field));
    const QVariant answer =
        ZorInputBox(owner, QString::fromStdString(caption), QString::fromStdString(prompt), QVariant(list));
    // Only an invalid answer means that no values were returned; a form left blank still gives an
    // array, with nulls in it.
    if (!answer.isValid()) return {};
    std::vector<Variant> values;
    for (const QVariant& value : answer.toList()) values.push_back(AVariant(value));
    return VarArrayOf(values);
}

}  // namespace zor
