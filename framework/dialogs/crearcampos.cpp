#include "framework/dialogs/crearcampos.h"

#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <string>

#include "database/zordbdic.h"
#include "database/zorsqlparam.h"
#include "framework/base/componentnames.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "framework/grid/anchofechahora.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdataset.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/tcolor.h"

namespace zor {

namespace {

constexpr char kDatasetCerrado[] =
    "Solo se puede crear los campos de introducida desde un dataset abierto "
    "(ZorvoUtilsWin.CrearCamposFromDataset)";
constexpr char kSinContenedor[] = "No se puede encontrar ningún contenedor para colocar el campo de introducida";
constexpr char kPaginaGeneral[] = "General";

// Columns of the data-aware edits: column k starts at 129 + 137 k.
constexpr int kPrimeraColumna = 129;
constexpr int kPasoColumna = 137;
// Room kept left of an edit for its label, and the gaps between fields.
constexpr int kAnchuraEtiqueta = 123;
// The label's own width within that room: the rest is the gap to the edit.
constexpr int kSeparacionEtiqueta = 3;
// What a label shows at least after its text: a dot of its leader.
constexpr char kFinEtiqueta[] = ". .";
// What an edit's frame and margins take beside its text.
constexpr int kMarcoEdit = 14;
constexpr int kSeparacionY = 4;
constexpr int kSeparacionX = 6;
// Edit size when the container's font gives none.
constexpr int kAnchuraDefecto = 120;
constexpr int kAlturaDefecto = 20;

// The toolkit's windowed controls: every child widget but a label, which it
// drew on its parent.
bool EsControlVentana(const QWidget* child) { return !child->isWindow() && qobject_cast<const QLabel*>(child) == nullptr; }

template <class Visit>
void ForEachControlVentana(const QWidget* container, Visit visit) {
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && EsControlVentana(child)) visit(*child);
    }
}

// A plain container (the toolkit's panel): a widget of no more special
// class than QWidget or QFrame, or a docking panel.
bool EsPanel(const QWidget* widget) {
    const char* className = widget->metaObject()->className();
    return dynamic_cast<const widgets::DockPanel*>(widget) != nullptr || qstrcmp(className, "QWidget") == 0 ||
           qstrcmp(className, "QFrame") == 0;
}

// The control fills its container; a container without docking gets it.
void AlinearCliente(QWidget* control, QWidget* container) {
    if (widgets::DockLayoutOf(container) == nullptr) new widgets::DockLayout(container);
    widgets::SetAlign(control, widgets::Align::Client);
}

TDicInterno* DiccionarioDe(DataSet& dataSet) {
    auto* fbDataSet = dynamic_cast<FbDataSet*>(&dataSet);
    return fbDataSet != nullptr ? GetDicInterno(*fbDataSet) : nullptr;
}

QString Texto(const std::string& text) { return QString::fromStdString(text); }

// The room left of the edits for the widest label of the fields that get
// one, measured in the font the labels take (their edits', the parent's):
// the standard room unless a label needs more.
int AnchuraEtiquetas(DataSet& dataSet, const QFontMetrics& metrics) {
    int widest = 0;
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        const Field& field = dataSet.Fields(index);
        if (!field.Visible || field.DataType() == FieldType::Memo) continue;
        const QString text = Texto(field.DisplayName()) + QString::fromLatin1(kFinEtiqueta);
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return std::max(kAnchuraEtiqueta, widest + kSeparacionEtiqueta);
}

}  // namespace

QWidget* GetInsWinCtl(QWidget* parent, bool esMemo, const QString& displayName, const QString& grupo) {
    QWidget* container = nullptr;
    if (auto* pages = dynamic_cast<widgets::PageControl*>(parent)) {
        QString group = grupo;
        if (group.isEmpty() && esMemo) group = displayName;
        if (!group.isEmpty()) {
            container = pages->PageByCaption(group);
            if (container == nullptr) container = pages->AddPage(group);
        } else if (pages->PageCount() > 0) {
            container = pages->Page(0);
        } else {
            container = pages->AddPage(QString::fromUtf8(kPaginaGeneral));
            pages->SetTabVisible(container, false);
        }
    } else if (parent != nullptr && (IsTabSheet(parent) || EsPanel(parent))) {
        container = parent;
    } else if (parent != nullptr) {
        throw Exception(std::string("No se puede usar controles de tipo ") + parent->metaObject()->className() +
                        " en la función GetInsWinCtl");
    }
    if (container == nullptr) throw Exception(kSinContenedor);
    return container;
}

PosicionCampo PosicionNuevoCampo(const QWidget* container, int labelWidth, int width, int height, int gapY,
                                 int gapX, int columnHeight) {
    PosicionCampo result;
    int left = -1;
    int top = -1;
    const QWidget* last = nullptr;
    // The lowest control of the right-most column decides where to go on;
    // only visible controls count here.
    ForEachControlVentana(container, [&](const QWidget& child) {
        if (child.isHidden()) return;
        const QRect box = child.geometry();
        result.bottom = std::max(result.bottom, box.y() + box.height() + gapY);
        result.right = std::max(result.right, box.x() + box.width() + gapX);
        if (box.x() > left) {
            last = &child;
            left = box.x();
            top = box.y();
        } else if (box.x() == left && box.y() > top) {
            last = &child;
            top = box.y();
        }
    });
    // Labels wider than the standard room move every column right by as much.
    const int primeraColumna = kPrimeraColumna + std::max(0, labelWidth - kAnchuraEtiqueta);
    const int pasoColumna = kPasoColumna + std::max(0, labelWidth - kAnchuraEtiqueta);
    if (last == nullptr) {
        left = primeraColumna;
        top = gapY;
    } else {
        top += last->height() + gapY;
    }
    const bool cabeEnColumna = 2 * gapY + height < columnHeight;
    for (bool moved = true; moved;) {
        moved = false;
        if (cabeEnColumna && top + height + gapY > columnHeight) {
            top = gapY;
            left = primeraColumna + pasoColumna * (left / primeraColumna);
            moved = true;
            continue;
        }
        // The label room and the edit; touching edges count as meeting, and
        // hidden controls push the field down as well.
        const int wantedLeft = left - labelWidth;
        const int wantedRight = left + width;
        const int wantedBottom = top + height;
        const QWidget* blocker = nullptr;
        ForEachControlVentana(container, [&](const QWidget& child) {
            if (blocker != nullptr) return;
            const QRect box = child.geometry();
            const bool meets = box.x() <= wantedRight && wantedLeft <= box.x() + box.width() &&
                               box.y() <= wantedBottom && top <= box.y() + box.height();
            if (meets) blocker = &child;
        });
        if (blocker != nullptr) {
            top = blocker->y() + blocker->height() + gapY;
            moved = true;
        }
    }
    result.left = left;
    result.top = top;
    result.bottom = std::max(result.bottom, top + height + gapY);
    result.right = std::max(result.right, left + width + gapX);
    return result;
}

TamanoExtra CrearCamposFromDataset(DataSource& dataSource, QWidget* parent, bool comoRejilla, int alturaColumna) {
    TamanoExtra extra;
    DataSet* dataSet = dataSource.GetDataSet();
    if (dataSet == nullptr || !dataSet->Active()) throw Exception(kDatasetCerrado);
    TDicInterno* dic = DiccionarioDe(*dataSet);
    if (comoRejilla) {
        QWidget* container = GetInsWinCtl(parent, false, {}, dic != nullptr ? Texto(dic->NombreGrupo) : QString());
        grid::TZorDBGrid* grid = nullptr;
        for (QObject* child : container->children())
            if (grid == nullptr) grid = dynamic_cast<grid::TZorDBGrid*>(child);
        if (grid == nullptr) {
            grid = new grid::TZorDBGrid(container);
            grid->setObjectName(UniqueComponentName(GetParentTForm(container), QStringLiteral("ZorDBGrid"), true));
            AlinearCliente(grid, container);
        }
        grid->SetDataSource(&dataSource);
        return extra;
    }
    const int anchuraEtiqueta = AnchuraEtiquetas(*dataSet, parent->fontMetrics());
    for (int index = 0; index < dataSet->FieldCount(); ++index) {
        Field& field = dataSet->Fields(index);
        const TCampo* entry = dic != nullptr ? dic->FindCampo(field.FieldName()) : nullptr;
        if (!field.Visible) continue;
        const bool esMemo = field.DataType() == FieldType::Memo;
        QWidget* container = GetInsWinCtl(parent, esMemo, Texto(field.DisplayName()),
                                          entry != nullptr ? Texto(entry->NombreGrupo) : QString());
        if (esMemo) {
            auto* memo = new TZorDBMemo(container);
            memo->SetDataSource(&dataSource);
            memo->SetDataField(field.FieldName());
            AlinearCliente(memo, container);
            continue;
        }
        // A font measured in pixels reports no point size: the default size.
        const int size = parent->font().pointSize();
        int width = size > 0 ? 15 * size : kAnchuraDefecto;
        const int height = size > 0 ? size + 12 : kAlturaDefecto;
        if (entry != nullptr && entry->Anchura > 0) width = entry->Anchura;
        // A date or time shows whole: at least its widest text and the edit's frame.
        if (const auto* dateTime = dynamic_cast<const DateTimeField*>(&field))
            width = std::max(width, AnchoFechaHora(*dateTime, parent->fontMetrics()) + kMarcoEdit);
        const PosicionCampo place = PosicionNuevoCampo(container, anchuraEtiqueta, width, height, kSeparacionY,
                                                       kSeparacionX, alturaColumna);
        auto* edit = new TZorDBEdit();
        edit->SetDataSource(&dataSource);
        edit->SetDataField(field.FieldName());
        edit->setGeometry(place.left, place.top, width, height);
        edit->SetReadOnlyColor(widgets::clBtnFace);
        const QSize client = container->contentsRect().size();
        if (client.width() < place.right) extra.anchura = std::max(extra.anchura, place.right - client.width());
        if (client.height() < place.bottom) extra.altura = std::max(extra.altura, place.bottom - client.height());
        edit->setParent(container);
        edit->show();
        auto* label = new TZorLabel(container);
        label->resize(kAnchuraDefecto, label->height());
        QFont labelFont = label->font();
        labelFont.setPointSize(8);
        label->setFont(labelFont);
        label->SetZorDBEdit(edit);
        // The label grows to the left, its right edge staying by the edit.
        const int labelWidth = anchuraEtiqueta - kSeparacionEtiqueta;
        if (label->width() < labelWidth) label->SetBounds(QRect(label->pos(), QSize(labelWidth, label->height())));
        label->SetDBEditCaption("FieldName");
        label->show();
    }
    return extra;
}

}  // namespace zor
