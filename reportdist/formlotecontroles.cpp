// The controls of the batch form: the batch's fields on its general page
// in two columns (what the user types on the left, what the program and
// the batch processor write on the right), its description on a page of
// its own, the tasks and the excluding batches on two pages of the lines,
// and beside them the up/down arrows and the button that opens the tasks.

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include "database/zordatasource.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/unitformlote.h"

namespace zor {

namespace {

// Where the edits go: their left edge in the two columns of the page (the
// labels take the room to their left), the rows' pitch, an edit's height.
constexpr int kColumnaIzquierda = 150;
constexpr int kColumnaDerecha = 150 + 137 * 3;
constexpr int kPrimeraFila = 6;
constexpr int kPasoFila = 24;
constexpr int kAlturaEdit = 20;
constexpr int kAnchuraCodigo = 100;
constexpr int kAnchuraTexto = 250;
constexpr int kAnchuraFecha = 130;
constexpr int kAnchuraBotones = 30;
constexpr int kAnchuraEtiqueta = 144;
// The header's height: its rows and the row of tabs above them.
constexpr int kAlturaCab = kPrimeraFila + kPasoFila * 7 + 34;

struct Campo {
    TZorDBEdit* TFormLote::*edit;
    const char* name;
    const char* field;
    int left;
    int row;
    int width;
    bool readOnly;
};

const Campo kCampos[] = {
    {&TFormLote::EdtCODIGO, "EdtCODIGO", "CODIGO", kColumnaIzquierda, 0, kAnchuraCodigo, false},
    {&TFormLote::EdtNOMBRE, "EdtNOMBRE", "NOMBRE", kColumnaIzquierda, 1, kAnchuraTexto, false},
    {&TFormLote::EdtMAX_NRO_SUSPENDIDO, "EdtMAX_NRO_SUSPENDIDO", "MAX_NRO_SUSPENDIDO", kColumnaIzquierda, 3,
     kAnchuraCodigo, false},
    {&TFormLote::EdtCOD_PLAN, "EdtCOD_PLAN", "COD_PLAN", kColumnaIzquierda, 4, kAnchuraCodigo, false},
    {&TFormLote::EdtERROR_EMAIL_REMITENTE, "EdtERROR_EMAIL_REMITENTE", "ERROR_EMAIL_REMITENTE", kColumnaIzquierda,
     5, kAnchuraTexto, false},
    {&TFormLote::EdtERROR_EMAIL_DESTINATARIO, "EdtERROR_EMAIL_DESTINATARIO", "ERROR_EMAIL_DESTINATARIO",
     kColumnaIzquierda, 6, kAnchuraTexto, false},
    {&TFormLote::EdtUSUARIO_CREAR, "EdtUSUARIO_CREAR", "USUARIO_CREAR", kColumnaDerecha, 0, kAnchuraFecha, true},
    {&TFormLote::EdtFECHA_CREAR, "EdtFECHA_CREAR", "FECHA_CREAR", kColumnaDerecha, 1, kAnchuraFecha, true},
    {&TFormLote::EdtUSUARIO_MODIFICAR, "EdtUSUARIO_MODIFICAR", "USUARIO_MODIFICAR", kColumnaDerecha, 2,
     kAnchuraFecha, true},
    {&TFormLote::EdtFECHA_MODIFICAR, "EdtFECHA_MODIFICAR", "FECHA_MODIFICAR", kColumnaDerecha, 3, kAnchuraFecha,
     true},
    {&TFormLote::EdtFECHA_ULTIMA_EJEC, "EdtFECHA_ULTIMA_EJEC", "FECHA_ULTIMA_EJECUCION", kColumnaDerecha, 4,
     kAnchuraFecha, true},
    {&TFormLote::EdtFECHA_ULTIMA_EJEC1, "EdtFECHA_ULTIMA_EJEC1", "FECHA_EJEC_REPETIR", kColumnaDerecha, 5,
     kAnchuraFecha, false},
};

int Fila(int row) { return kPrimeraFila + kPasoFila * row; }

QToolButton* Flecha(QWidget* parent, const char* name, Qt::ArrowType arrow, const char* hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setToolTip(QString::fromUtf8(hint));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

void TFormLote::CrearControles() {
    resize(720, 540);
    PanelCab->resize(PanelCab->width(), kAlturaCab);
    CrearPaginasCab();
    CrearPaginasLin();
}

void TFormLote::CrearPaginasCab() {
    for (const Campo& campo : kCampos) {
        auto* edit = new TZorDBEdit(TSCabGeneral);
        edit->setObjectName(QString::fromLatin1(campo.name));
        edit->SetDataSource(&DSCab);
        edit->SetDataField(campo.field);
        edit->setGeometry(campo.left, Fila(campo.row), campo.width, kAlturaEdit);
        edit->SetReadOnly(campo.readOnly);
        auto* label = new TZorLabel(TSCabGeneral);
        label->setObjectName(QString::fromLatin1("Lbl") + QString::fromLatin1(campo.name + 3));
        label->SetZorDBEdit(edit);
        label->SetDBEditCaption("FieldName");
        // Wider than the standard label: "Destinatario de errores" whole.
        label->SetBounds(QRect(campo.left - kAnchuraEtiqueta - 3, label->y(), kAnchuraEtiqueta, label->height()));
        this->*campo.edit = edit;
    }
    CBSUSPENDIDO = new TZorDBCheckBox(TSCabGeneral);
    CBSUSPENDIDO->setObjectName(QStringLiteral("CBSUSPENDIDO"));
    CBSUSPENDIDO->SetDataSource(&DSCab);
    CBSUSPENDIDO->SetDataField("SUSPENDIDO");
    CBSUSPENDIDO->SetValueChecked("S");
    CBSUSPENDIDO->SetValueUnchecked("N");
    CBSUSPENDIDO->SetReadOnly(true);
    CBSUSPENDIDO->setGeometry(kColumnaIzquierda, Fila(2), kAnchuraTexto, kAlturaEdit);

    TSCabDescripcion = PCCab->AddPage(QStringLiteral("Descripción"), QStringLiteral("TSCabDescripcion"));
    new widgets::DockLayout(TSCabDescripcion);
    ZorDBMemo1 = new TZorDBMemo(TSCabDescripcion);
    ZorDBMemo1->setObjectName(QStringLiteral("ZorDBMemo1"));
    ZorDBMemo1->SetDataSource(&DSCab);
    ZorDBMemo1->SetDataField("DESCRIPCION");
    widgets::SetAlign(ZorDBMemo1, widgets::Align::Client);
}

void TFormLote::CrearPaginasLin() {
    PCLin->setTabText(PCLin->indexOf(TSLinGeneral), QStringLiteral("Tareas"));
    PCLin->SetTabVisible(TSLinGeneral, true);
    TSLinLotesEx = PCLin->AddPage(QStringLiteral("Lotes exclusivos"), QStringLiteral("TSLinLotesEx"));
    new widgets::DockLayout(TSLinLotesEx);
    GridLinLotesEx = new grid::TZorDBGrid(TSLinLotesEx);
    GridLinLotesEx->setObjectName(QStringLiteral("GridLinLotesEx"));
    widgets::SetAlign(GridLinLotesEx, widgets::Align::Client);
    GridLinLotesEx->SetDataSource(&DSLinLotesEx);

    PanelLinBtn = new widgets::DockPanel(PanelLin, widgets::Align::Left);
    PanelLinBtn->setObjectName(QStringLiteral("PanelLinBtn"));
    PanelLinBtn->resize(kAnchuraBotones, PanelLinBtn->height());
    UpDownLin = new QWidget(PanelLinBtn);
    UpDownLin->setObjectName(QStringLiteral("UpDownLin"));
    UpDownLin->setGeometry(2, 24, kAnchuraBotones - 4, 44);
    UpDownLinArriba = Flecha(UpDownLin, "UpDownLinArriba", Qt::UpArrow, "Subir la tarea");
    UpDownLinArriba->setGeometry(0, 0, kAnchuraBotones - 4, 22);
    UpDownLinAbajo = Flecha(UpDownLin, "UpDownLinAbajo", Qt::DownArrow, "Bajar la tarea");
    UpDownLinAbajo->setGeometry(0, 22, kAnchuraBotones - 4, 22);
    connect(UpDownLinArriba, &QToolButton::clicked, this,
            widgets::Guard([this] { UpDownLinClick(TUDBtnType::btNext); }));
    connect(UpDownLinAbajo, &QToolButton::clicked, this,
            widgets::Guard([this] { UpDownLinClick(TUDBtnType::btPrev); }));
    BtnAbrirTareas = new TZorSpeedButton(PanelLinBtn);
    BtnAbrirTareas->setObjectName(QStringLiteral("BtnAbrirTareas"));
    BtnAbrirTareas->SetPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16).toImage());
    BtnAbrirTareas->setToolTip(QStringLiteral("Abrir las tareas del lote"));
    BtnAbrirTareas->setGeometry(2, 76, kAnchuraBotones - 4, 24);
    connect(BtnAbrirTareas, &QToolButton::clicked, this, widgets::Guard([this] { BtnAbrirTareasClick(); }));
}

void TFormLote::CrearMenu() {
    AsignarOnClick(Confirmar1, [this] { Confirmar1Click(); });
    Duplicar1 = Registro1->addAction(QStringLiteral("Duplicar"));
    Duplicar1->setObjectName(QStringLiteral("Duplicar1"));
    AsignarOnClick(Duplicar1, [this] { Duplicar1Click(); });
    Registro1->addSeparator()->setObjectName(QStringLiteral("RegistroLotesN1"));
    Resultados1 = Registro1->addAction(QStringLiteral("Resultados"));
    Resultados1->setObjectName(QStringLiteral("Resultados1"));
    AsignarOnClick(Resultados1, [this] { Resultados1Click(); });
}

}  // namespace zor
