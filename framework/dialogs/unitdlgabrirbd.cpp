/*
 * Obtains a working set of login values, asking the user as often as needed. AbrirBD loops: it
 * tests the values it has or finds a reason to ask, shows a new TDlgAbrirBD with that reason,
 * copies the accepted values back and starts again. The values travel through the dialog's
 * in-memory table, whose single row the four edits are bound to. Acceptance alone does not end the
 * loop; a passed test or a cancelled dialog does.
 */
#include "framework/dialogs/unitdlgabrirbd.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>
#include <memory>

#include "framework/controls/zordbedit.h"
#include "framework/controls/zorlabel.h"
#include "framework/shell/probarlogin.h"
#include "platform/data/datasource.h"
#include "platform/data/field.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/docklayout.h"

namespace zor {

namespace {

constexpr char kTitulo[] = "Conectar...";
constexpr char kMotivoCtrl[] = "Se ha presionado la tecla <Ctrl>. Mostrar dialogo para meter los credenciales.";
constexpr char kMotivoForzado[] = "Por favor, introduzca sus credenciales.";
constexpr char kMotivoFaltan[] = "Faltan datos obligatorios para acceder a la base de datos.";

constexpr QSize kTamano(486, 302);

struct CampoLogin {
    const char* name;
    int size;
    const char* label;
    int width;
};
// A field's position here is also its index in edits_ and its bit in the read-only mask: Grupo, at
// 2, is edits_[2] and has mask value 4. Reordering the rows would break both.
constexpr std::array<CampoLogin, 4> kCampos{{
    {"Connection", 254, "Conexión", 347},
    {"Usuario", 60, "Usuario", 241},
    {"Grupo", 60, "Grupo", 241},
    {"Clave", 60, "Clave", 239},
}};
constexpr int kAlturaEdit = 21;
constexpr int kPasoEdit = 26;
constexpr int kMargen = 8;

// Holds the one probe shared by the program; it stays empty until SetSondaCtrl fills it, and
// CtrlPulsado then asks Qt instead.
SondaTeclado& Sonda() {
    static SondaTeclado sonda;
    return sonda;
}

bool CtrlPulsado() {
    if (Sonda()) return Sonda()();
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

// Judges by the text on show in the inner QLineEdit, not by the table's field. The edit must
// contain such a child, since the pointer is used directly.
bool Vacio(const TZorDBEdit* edit) { return edit->findChild<QLineEdit*>()->text().isEmpty(); }

}  // namespace

void SetSondaCtrl(SondaTeclado sonda) { Sonda() = std::move(sonda); }

TDlgAbrirBD::TDlgAbrirBD() : TDlgInput(nullptr) {
    setObjectName(QStringLiteral("DlgAbrirBD"));
    setWindowTitle(QString::fromUtf8(kTitulo));
    resize(kTamano);
    PanelTop->hide();
    MemoryData& table = MTCab();
    // The fields are defined before the table opens, and the edits below are bound to them by
    // these same names.
    for (const CampoLogin& campo : kCampos) table.GetFieldDefs().Add(campo.name, FieldType::String, campo.size);
    table.Open();
    table.FieldByName("Connection").SetDisplayLabel(kCampos[0].label);

    for (int index = 0; index < 4; ++index) {
        auto* edit = new TZorDBEdit(PanelCenter);
        edit->setObjectName(QStringLiteral("ZorDBEdit%1").arg(index + 1));
        edit->SetDataSource(&DSCab());
        edit->SetDataField(kCampos[index].name);
        // The edits stack at a pitch of 26 from a top of 8, so their tops are 8, 34, 60 and 86.
        edit->setGeometry(PosicionColumna(0, 0), kMargen + kPasoEdit * index, kCampos[index].width, kAlturaEdit);
        auto* label = new TZorLabel(PanelCenter);
        label->setObjectName(QStringLiteral("ZorLabel%1").arg(index + 1));
        label->resize(120, label->height());
        label->SetZorDBEdit(edit);
        label->SetDBEditCaption("FieldName");
        edits_[index] = edit;
    }
    edits_[3]->findChild<QLineEdit*>()->setEchoMode(QLineEdit::Password);

    memoMsg_ = new QPlainTextEdit(PanelCenter);
    memoMsg_->setObjectName(QStringLiteral("MemoMsg"));
    memoMsg_->setReadOnly(true);
    memoMsg_->setFocusPolicy(Qt::NoFocus);
    memoMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The memo takes what the edits leave: memoTop is 8 + 26 * 4 + 8 = 120, and the height 302 -
    // 47 - 120 - 8 = 127.
    const int memoTop = kMargen + kPasoEdit * 4 + kMargen;
    memoMsg_->setFixedHeight(kTamano.height() - 47 - memoTop - kMargen);
    widgets::SetAlign(memoMsg_, widgets::Align::Bottom);
}

// Bit n locks edits_[n]: a mask of 5 locks the connection and the role. A clear bit leaves its
// edit as it was and does not unlock it.
void TDlgAbrirBD::AplicarMascara(int mascara) {
    for (int index = 0; index < 4; ++index)
        if ((mascara & (1 << index)) != 0) edits_[index]->SetReadOnly(true);
}

void TDlgAbrirBD::ZorFormBaseShow() {
    // The order sets the priority. The first pass wants an empty edit, the second takes any
    // editable one and matters only when the first found none; with all three locked the focus is
    // left alone.
    const TZorDBEdit* candidates[] = {edits_[0], edits_[1], edits_[3]};
    TZorDBEdit* target = nullptr;
    for (const TZorDBEdit* edit : candidates)
        if (target == nullptr && !edit->ReadOnly() && Vacio(edit)) target = const_cast<TZorDBEdit*>(edit);
    for (const TZorDBEdit* edit : candidates)
        if (target == nullptr && !edit->ReadOnly()) target = const_cast<TZorDBEdit*>(edit);
    if (target != nullptr) target->findChild<QLineEdit*>()->setFocus();
}

void TDlgAbrirBD::showEvent(QShowEvent* event) {
    // The base goes first, so that the focus chosen here is set last.
    TDlgInput::showEvent(event);
    ZorFormBaseShow();
}

bool AbrirBD(std::string& conexion, std::string& usuario, std::string& grupo, std::string& contrasena,
             bool forzarDialogo, int mascara, const ProbarConexion& probar) {
    // An empty probar falls back to ProbarLogin; the reference keeps the chosen function alive for
    // the whole loop.
    const ProbarConexion& test = probar ? probar : ProbarConexion(ProbarLogin);
    for (;;) {
        std::string motivo;
        // Asked anew on each round and ahead of all else, so with Ctrl still held after an
        // acceptance the dialog comes back without a test.
        if (CtrlPulsado()) {
            motivo = kMotivoCtrl;
        } else if (!forzarDialogo && !conexion.empty() && !usuario.empty() && !contrasena.empty()) {
            // The role is not among the required values and may reach the test empty. A failed
            // test's text becomes the reason shown in the next dialog.
            motivo = test(conexion, usuario, grupo, contrasena);
            if (motivo.empty()) return true;
        } else if (forzarDialogo) {
            motivo = kMotivoForzado;
        } else {
            motivo = kMotivoFaltan;
        }
        auto dialog = std::make_unique<TDlgAbrirBD>();
        dialog->AplicarMascara(mascara);
        dialog->MemoMsg()->appendPlainText(QString::fromStdString(motivo));
        MemoryData& table = dialog->MTCab();
        // The row is filled and posted before the dialog runs, so the edits open with the current
        // values.
        table.Append();
        table.FieldByName("Connection").SetAsString(conexion);
        table.FieldByName("Usuario").SetAsString(usuario);
        table.FieldByName("Grupo").SetAsString(grupo);
        table.FieldByName("Clave").SetAsString(contrasena);
        table.Post();
        // Cancelling returns before the copy back, so the caller's strings keep the values of the
        // last accepted round.
        if (!dialog->Ejecutar()) return false;
        conexion = table.FieldByName("Connection").AsString();
        usuario = table.FieldByName("Usuario").AsString();
        grupo = table.FieldByName("Grupo").AsString();
        contrasena = table.FieldByName("Clave").AsString();
        // Forcing counts for the first dialog only; left true, the loop would never get to the
        // test.
        forzarDialogo = false;
    }
}

}  // namespace zor
