#include "unitdlginput.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>
#include <memory>

#include "crearcampos.h"
#include "docklayout.h"
#include "exception.h"
#include "field.h"
#include "guard.h"
#include "memorydata.h"
#include "modal.h"
#include "zorbuttons.h"

namespace zor {

namespace {

constexpr char kTitulo[] = "Introducir datos";
constexpr char kNoEsArray[] = "ZorInputBox: El parámetro aCampos tiene que ser un VarArray.";
constexpr char kDimension[] = "ZorInputBox: El parámetro aCampos tiene que ser un VarArray con dimensión 1.";
constexpr char kMultiplo3[] = "ZorInputBox: El parámetro aCampos tiene que tener un múltiple de 3 de campos.";

constexpr QSize kTamanoDialogo(453, 288);
constexpr int kAlturaPanelBotones = 47;
constexpr int kBordePanelMensaje = 5;
constexpr int kAnchuraMaximaTexto = 60;
constexpr QSize kTamanoBoton(96, 30);

QPushButton* CrearBoton(QWidget* parent, const char* caption, const char* name) {
    auto* button = new TZorBitBtn(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    QFont font = button->font();
    font.setBold(true);
    font.setPixelSize(13);
    button->setFont(font);
    button->setFixedSize(kTamanoBoton);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

bool EsMemo(const QWidget* widget) {
    for (const QWidget* at = widget; at != nullptr && !at->isWindow(); at = at->parentWidget())
        if (qobject_cast<const QPlainTextEdit*>(at) != nullptr || qobject_cast<const QTextEdit*>(at) != nullptr)
            return true;
    return false;
}

// Day 0 of the toolkit's dates.
const QDateTime& FechaCero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

TDateTime ToTDateTime(const QDateTime& value) {
    return static_cast<double>(FechaCero().msecsTo(value)) / 86400000.0;
}

QDateTime FromTDateTime(TDateTime value) { return FechaCero().addMSecs(std::llround(value * 86400000.0)); }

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
    if (field.IsNull()) return QVariant::fromValue(nullptr);
    switch (field.DataType()) {
    case FieldType::Integer: return field.AsInteger();
    case FieldType::Float: return field.AsFloat();
    case FieldType::Largeint: return QVariant::fromValue<qlonglong>(field.AsLargeInt());
    case FieldType::DateTime: return FromTDateTime(field.AsDateTime());
    default: return QString::fromStdString(field.AsString());
    }
}

}  // namespace

TDlgInput::TDlgInput(QWidget* owner)
    : TZorFormBase(owner), mtCab_(Componente<MemoryData>()), dsCab_(Componente<DataSource>()) {
    setObjectName(QStringLiteral("DlgInput"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(kTamanoDialogo);
    mtCab_.Name = "MTCab";
    dsCab_.SetDataSet(&mtCab_);
    new widgets::DockLayout(this);

    panelTop_ = new widgets::DockPanel(this, widgets::Align::Top);
    panelTop_->setObjectName(QStringLiteral("PanelTop"));
    lblMsg_ = new QLabel(panelTop_);
    lblMsg_->setObjectName(QStringLiteral("LblMsg"));
    lblMsg_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMsg_->setWordWrap(true);
    widgets::SetAlign(lblMsg_, widgets::Align::Top);
    panelTop_->setContentsMargins(kBordePanelMensaje, kBordePanelMensaje, kBordePanelMensaje, kBordePanelMensaje);
    panelTop_->hide();

    panelBottom_ = new QWidget(this);
    panelBottom_->setObjectName(QStringLiteral("PanelBottom"));
    panelBottom_->setFixedHeight(kAlturaPanelBotones);
    panelBottom_->setAutoFillBackground(true);
    panelBottom_->setBackgroundRole(QPalette::Button);
    widgets::SetAlign(panelBottom_, widgets::Align::Bottom);
    btnAceptar_ = CrearBoton(panelBottom_, "Acep&tar", "BtnAceptar");
    btnCancelar_ = CrearBoton(panelBottom_, "Cance&lar", "BtnCancelar");
    auto* buttons = new QHBoxLayout(panelBottom_);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch();
    buttons->addWidget(btnAceptar_);
    buttons->addWidget(btnCancelar_);
    connect(btnAceptar_, &QPushButton::clicked, this, widgets::Guard([this] { BtnAceptarClick(); }));
    connect(btnCancelar_, &QPushButton::clicked, this, widgets::Guard([this] { BtnCancelarClick(); }));

    panelCenter_ = new widgets::DockPanel(this, widgets::Align::Client);
    panelCenter_->setObjectName(QStringLiteral("PanelCenter"));
}

void TDlgInput::SetMensaje(const QString& text) {
    lblMsg_->setText(text);
    LblMsgResize();
}

void TDlgInput::LblMsgResize() {
    if (lblMsg_->text().isEmpty()) {
        panelTop_->hide();
        panelTop_->setFixedHeight(0);
    } else {
        const int textWidth = width() - 2 * kBordePanelMensaje;
        const int labelHeight = lblMsg_->heightForWidth(textWidth);
        lblMsg_->setFixedHeight(labelHeight);
        panelTop_->setFixedHeight(labelHeight + 12);
        panelTop_->show();
    }
    if (auto* dock = widgets::DockLayoutOf(this)) dock->Realign();
}

void TDlgInput::DoAbrirDatasets() {
    if (mtCab_.FieldCount() > 0 || mtCab_.GetFieldDefs().Count() > 0) mtCab_.Open();
}

bool TDlgInput::Ejecutar() { return widgets::ShowModal(this) == widgets::mrOk; }

widgets::KeyDisposition TDlgInput::FormKeyDown(QWidget* focus, widgets::TShortCut, const QKeyEvent& event) {
    if (event.modifiers() != Qt::NoModifier && event.modifiers() != Qt::KeypadModifier)
        return widgets::KeyDisposition::Pass;
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (event.key() == Qt::Key_Escape || (enter && focus == btnCancelar_)) {
        if (btnCancelar_->isVisible())
            btnCancelar_->click();
        else
            Cancelar();
        return widgets::KeyDisposition::Consumed;
    }
    if (!enter) return widgets::KeyDisposition::Pass;
    if (EsMemo(focus)) return widgets::KeyDisposition::Pass;
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
        button->click();
    } else if (btnAceptar_->isVisible()) {
        btnAceptar_->click();
    } else {
        Aceptar();
    }
    return widgets::KeyDisposition::Consumed;
}

QVariant ZorInputBox(QWidget* owner, const QString& caption, const QString& prompt, const QVariant& fields) {
    if (fields.typeId() != QMetaType::QVariantList || fields.toList().isEmpty()) throw Exception(kNoEsArray);
    const QVariantList list = fields.toList();
    for (const QVariant& element : list)
        if (element.typeId() == QMetaType::QVariantList) throw Exception(kDimension);
    if (list.size() % 3 != 0) throw Exception(kMultiplo3);

    auto dialog = std::make_unique<TDlgInput>(owner);
    dialog->setWindowTitle(caption);
    dialog->SetMensaje(prompt);
    MemoryData& table = dialog->MTCab();
    const int count = static_cast<int>(list.size() / 3);
    for (int index = 0; index < count; ++index) {
        const QVariant& value = list[3 * index + 1];
        const int width = list[3 * index + 2].toInt();
        const FieldType type = TipoDeValor(value, width);
        table.GetFieldDefs().Add("Campo_" + std::to_string(index + 1), type,
                                 type == FieldType::String ? width : 0);
    }
    table.Open();
    table.Append();
    for (int index = 0; index < count; ++index) {
        Field& field = table.Fields(index);
        field.SetDisplayLabel(list[3 * index].toString().toStdString());
        AsignarValorInicial(field, list[3 * index + 1]);
    }
    table.Post();

    const TamanoExtra extra = CrearCamposFromDataset(dialog->DSCab(), dialog->PanelCenter(), false);
    dialog->resize(dialog->width() + std::max(0, extra.anchura), dialog->height() + std::max(0, extra.altura));

    if (!dialog->Ejecutar() || !table.Active() || table.RecordCount() == 0) return {};
    QVariantList result;
    for (int index = 0; index < table.FieldCount(); ++index) result.push_back(ValorDeCampo(table.Fields(index)));
    return result;
}

}  // namespace zor
