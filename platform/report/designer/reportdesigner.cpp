#include "platform/report/designer/reportdesigner.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/report/designedit.h"
#include "platform/report/designer/barcodecommand.h"
#include "platform/report/designer/designertexts.h"
#include "platform/report/designer/designitem.h"
#include "platform/report/designer/memoeditor.h"
#include "platform/report/designer/objectproperties.h"
#include "platform/report/designer/pageproperties.h"
#include "platform/report/designer/propertygrid.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/widgets/guard.h"

namespace zor::report {

ReportDesigner::ReportDesigner(ReportDesign& design, const ReportDataSets& dataSets,
                               QWidget* parent)
    : QDialog(parent),
      design_(design),
      dataSets_(dataSets),
      context_(std::make_unique<PropertyContext>()) {
    EnsurePage(design_);
    setObjectName("ReportDesigner");
    const std::string title = design_.Title();
    setWindowTitle(title.empty() ? QString(kDesignerTitle)
                                 : QString(kDesignerTitle) + " - " + DesignText(title));
    setSizeGripEnabled(true);

    scene_ = new DesignScene(design_, this);
    const std::vector<std::pair<QString, QString>> datasets = DataBandChoices(dataSets_);
    scene_->datasetTitle = [datasets](const std::string& name) {
        for (const auto& [shown, stored] : datasets)
            if (stored.compare(DesignText(name), Qt::CaseInsensitive) == 0) return shown;
        return DesignText(name);
    };
    scene_->onChanged = [this](const DesignObject& object) { Changed(object); };
    scene_->onEdit = [this](DesignItem* item) { EditObject(item); };
    scene_->onInserted = [this](DesignItem* item, DesignTool tool) {
        if (tool == DesignTool::Memo || tool == DesignTool::Barcode) EditObject(item);
    };
    connect(scene_, &QGraphicsScene::selectionChanged, this,
            widgets::Guard([this] { RefreshPropertiesLater(); }));

    view_ = new QGraphicsView(scene_, this);
    view_->setObjectName("Lienzo");
    view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_->setDragMode(QGraphicsView::NoDrag);
    view_->setFocusPolicy(Qt::StrongFocus);

    properties_ = new PropertyGrid(this);
    // Names and editors stay readable on a small screen; the canvas scrolls.
    properties_->setMinimumWidth(330);
    context_->design = &design_;
    context_->dataSets = &dataSets_;
    context_->changed = [this](const DesignObject& object) {
        scene_->Refresh(object);
        Changed(object);
    };
    context_->editText = [this](const QString& caption, const QString& text,
                                std::function<void(const QString&)> apply, bool replace) {
        EditText(caption, text, std::move(apply), replace);
    };

    BuildToolBar();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(view_);
    splitter->addWidget(properties_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({960, 340});

    status_ = new QLabel(this);
    status_->setObjectName("Estado");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText("&Cerrar");
    buttons->button(QDialogButtonBox::Close)->setObjectName("BtnCerrar");
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tools_);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    // As large as the canvas of an A4 page at 100 % wants, within the screen.
    QSize size(1310, 780);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    resize(size);
    RefreshProperties();
    ShowStatus("");
}

ReportDesigner::~ReportDesigner() {
    // The grid's rows call into the context, and the scene tells of its
    // selection while it dies: neither may reach this half-destroyed dialog.
    properties_->Reset();
    disconnect(scene_, nullptr, this, nullptr);
}

void ReportDesigner::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The page opens at its top left, where the band names, the title and
    // the headers are.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
    view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->minimum());
}

void ReportDesigner::BuildToolBar() {
    tools_ = new QToolBar(this);
    tools_->setObjectName("Herramientas");
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* bands = new QMenu(this);
    bands->setObjectName("MenuBandas");
    for (BandType type : InsertableBands()) {
        QAction* action = bands->addAction(BandTitle(type));
        action->setObjectName(DesignText("Banda" + std::string(BandTypeName(type).substr(2))));
        connect(action, &QAction::triggered, this,
                widgets::Guard([this, type] { InsertBand(type); }));
    }
    auto* bandButton = new QToolButton(this);
    bandButton->setObjectName("BtnBanda");
    bandButton->setText("Banda");
    bandButton->setToolTip("Añadir una banda a la página");
    bandButton->setMenu(bands);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    tools_->addWidget(bandButton);
    tools_->addSeparator();

    const auto tool = [this](const char* name, const QString& text, const QString& tip,
                             DesignTool which) {
        QAction* action = tools_->addAction(text);
        action->setToolTip(tip);
        action->setCheckable(true);
        tools_->widgetForAction(action)->setObjectName(name);
        connect(action, &QAction::triggered, this, widgets::Guard([this, which](bool on) {
                    scene_->SetTool(on ? which : DesignTool::Select);
                    view_->setFocus();
                }));
        return action;
    };
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    group->addAction(tool("BtnTexto", "Texto",
                          "Colocar un texto: haga clic después sobre una banda", DesignTool::Memo));
    group->addAction(
        tool("BtnLinea", "Línea", "Colocar una línea sobre una banda", DesignTool::Line));
    group->addAction(
        tool("BtnImagen", "Imagen", "Colocar una imagen sobre una banda", DesignTool::Picture));
    group->addAction(tool("BtnCodigo", "Código de barras",
                          "Colocar un código QR u otro símbolo sobre una banda",
                          DesignTool::Barcode));
    // The tool goes back to selecting once a view is placed.
    scene_->onStatus = [this, group](const QString& text) {
        if (scene_->Tool() == DesignTool::Select)
            if (QAction* checked = group->checkedAction()) checked->setChecked(false);
        ShowStatus(text);
    };
    tools_->addSeparator();

    QAction* remove = tools_->addAction("Eliminar");
    remove->setToolTip("Eliminar el objeto elegido (Supr)");
    tools_->widgetForAction(remove)->setObjectName("BtnEliminar");
    connect(remove, &QAction::triggered, this,
            widgets::Guard([this] { scene_->RemoveSelected(); }));

    QAction* snap = tools_->addAction("Ajustar a la rejilla");
    snap->setCheckable(true);
    snap->setChecked(scene_->SnapToGrid());
    snap->setToolTip("Mover y cambiar de tamaño en pasos de la rejilla");
    tools_->widgetForAction(snap)->setObjectName("BtnRejilla");
    connect(snap, &QAction::toggled, this,
            widgets::Guard([this](bool on) { scene_->SetSnapToGrid(on); }));

    tools_->addSeparator();
    auto* zoom = new QComboBox(this);
    zoom->setObjectName("Zoom");
    zoom->setToolTip("Tamaño con que se ve la página");
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoom->addItem(QString::number(percent) + " %", percent / 100.0);
    zoom->setCurrentIndex(zoom->findData(1.0));
    tools_->addWidget(zoom);
    connect(zoom, &QComboBox::activated, this, widgets::Guard([this, zoom](int index) {
                const double factor = zoom->itemData(index).toDouble();
                view_->setTransform(QTransform::fromScale(factor, factor));
            }));

    const std::vector<DesignPage> pages = design_.Pages();
    if (pages.size() > 1) {
        tools_->addSeparator();
        pages_ = new QComboBox(this);
        pages_->setObjectName("Paginas");
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages_->addItem("Página " + QString::number(i + 1));
        tools_->addWidget(pages_);
        connect(pages_, &QComboBox::activated, this, widgets::Guard([this](int index) {
                    scene_->SetPageIndex(index);
                    RefreshPropertiesLater();
                }));
    }
}

QToolButton* ReportDesigner::Button(const QString& objectName) const {
    return findChild<QToolButton*>(objectName);
}

QString ReportDesigner::StatusText() const {
    return status_->text();
}

void ReportDesigner::InsertBand(BandType type) {
    DesignItem* item = scene_->InsertBand(type);
    if (item == nullptr || !IsDataBand(type)) return;
    // With one dataset to walk there is nothing to choose: the new data
    // band walks it (the grid's "Datos" still changes it).
    const std::vector<std::pair<QString, QString>> choices = DataBandChoices(dataSets_);
    if (choices.size() != 1) return;
    DesignObject band = item->Object();
    SetValueAt(band.Node(), "DatasetStr", choices.front().second.toStdString());
    scene_->Refresh(band);
    Changed(band);
}

void ReportDesigner::EditObject(DesignItem* item) {
    DesignObject object = item->Object();
    const auto apply = [this, object](const QString& text) {
        DesignObject target = object;
        if (DesignText(target.Memo()) == text) return;
        target.SetMemo(text.toStdString());
        context_->changed(target);
    };
    if (object.Kind() == ObjectKind::Memo) {
        EditText("Texto de " + DesignText(object.Name()), DesignText(object.Memo()), apply);
    } else if (const auto command = ReadBarcodeCommand(DesignText(object.Memo()))) {
        EditText(
            "Valor del código de barras", command->value,
            [apply, command = *command](const QString& text) {
                BarcodeCommand edited = command;
                edited.value = text.trimmed();
                apply(BarcodeMemo(edited));
            },
            true);
    }
    // Bands, lines and pictures have only rows of the grid.
}

void ReportDesigner::EditText(const QString& caption, const QString& text,
                              std::function<void(const QString&)> apply, bool replace) {
    if (editor_) editor_->reject();
    editor_ = new MemoEditor(caption, text, dataSets_, this);
    if (replace) editor_->TextEdit()->selectAll();
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    MemoEditor* editor = editor_;
    connect(editor, &QDialog::finished, this,
            widgets::Guard([this, editor, apply = std::move(apply)](int result) {
                if (editor_ == editor) editor_ = nullptr;
                if (result == QDialog::Accepted) apply(editor->Memo());
            }));
    editor->open();
}

void ReportDesigner::Changed(const DesignObject&) {
    modified_ = true;
    RefreshPropertiesLater();
}

void ReportDesigner::RefreshPropertiesLater() {
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, widgets::Guard([this] { RefreshProperties(); }));
}

void ReportDesigner::RefreshProperties() {
    refreshPending_ = false;
    DesignItem* item = scene_->Selected();
    if (item) {
        ShowObjectProperties(*properties_, item->Object(), *context_);
    } else {
        ShowPageProperties(
            *properties_, design_, scene_->Page(),
            [this] {
                modified_ = true;
                // The sheet changes size: drawn again after this edit.
                QTimer::singleShot(0, this, widgets::Guard([this] { scene_->Rebuild(); }));
            },
            [this] {
                modified_ = true;
                const std::string title = design_.Title();
                setWindowTitle(title.empty() ? QString(kDesignerTitle)
                                             : QString(kDesignerTitle) + " - " + DesignText(title));
            });
    }
    if (!item) {
        ShowStatus(scene_->Tool() == DesignTool::Select ? QString() : status_->text());
        return;
    }
    const DesignObject object = item->Object();
    const QString kind = object.Kind() == ObjectKind::Band      ? BandTitle(object.BandKind())
                         : object.Kind() == ObjectKind::Memo    ? QString("Texto")
                         : object.Kind() == ObjectKind::Line    ? QString("Línea")
                         : object.Kind() == ObjectKind::Barcode ? QString("Código de barras")
                         : object.Kind() == ObjectKind::Picture
                             ? (ReadBarcodeCommand(DesignText(object.Memo())) ? QString("Código de barras")
                                                                     : QString("Imagen"))
                             : DesignText(object.ClassName());
    ShowStatus(QString("%1 (%2): izquierda %3, arriba %4, ancho %5, alto %6")
                   .arg(DesignText(object.Name()), kind)
                   .arg(object.Left())
                   .arg(object.Top())
                   .arg(object.Width())
                   .arg(object.Height()));
}

void ReportDesigner::ShowStatus(const QString& text) {
    status_->setText(
        text.isEmpty()
            ? QString("A la derecha, el informe y la página. Elija un objeto para ver sus "
                      "propiedades, o una herramienta para añadir uno.")
            : text);
}

}  // namespace zor::report
