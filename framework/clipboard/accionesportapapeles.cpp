/*
 * Carries out copy, cut, paste, import and export on whatever control has the focus. Each action
 * asks principal_ for that control and then goes by its kind: a free memo first, then a grid,
 * picture or blob field of an active data set; the clipboard actions go on to the edits, import
 * and export to Excel. Pasted and imported data reach the data set between Edit and Post. The
 * result tells the caller whether the action dealt with the request, and a cancelled file dialog
 * counts as dealt with.
 */
#include "framework/clipboard/accionesportapapeles.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "foundation/zorbaseutils.h"
#include "framework/base/dialogosfichero.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbimage.h"
#include "framework/controls/zorgraphics.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/dialogs/unitdlginput.h"
#include "framework/export/dbexportarexcel.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/fields.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

using grid::TZorDBGrid;

// A multi-line edit that edits no field: a memo of a form or a script
// editor.
QPlainTextEdit* MemoLibre(QWidget* control) {
    // A memo bound to a field is refused here, so its text does not bypass the data set handling
    // of the actions below.
    auto* memo = qobject_cast<QPlainTextEdit*>(control);
    return memo != nullptr && widgets::DataAwareOf(control) == nullptr ? memo : nullptr;
}

// The clipboard operations of any of the toolkit's edits (the framework's
// memo included, which is an edit with lines); false for any other widget.
enum class Operacion { Copiar, Cortar, Pegar };
bool OperarEdicion(QWidget* control, Operacion operacion) {
    // A generic lambda, because the three Qt classes have these methods without a common base that
    // declares them. The result is true even when nothing was selected.
    const auto run = [operacion](auto* edit) {
        switch (operacion) {
            case Operacion::Copiar: edit->copy(); break;
            case Operacion::Cortar: edit->cut(); break;
            case Operacion::Pegar: edit->paste(); break;
        }
        return true;
    };
    if (auto* line = qobject_cast<QLineEdit*>(control)) return run(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) return run(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(control)) return run(rich);
    return false;
}

QByteArray Bytes(const BlobField& field) {
    const std::vector<std::uint8_t> bytes = field.AsBytes();
    // This constructor copies the bytes, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void PonerTexto(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QByteArray LeerFichero(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) throw Exception("No se puede leer el fichero " + fileName);
    return file.readAll();
}

// An existing file of the name goes first.
void EscribirFichero(const std::string& fileName, const QByteArray& bytes) {
    QFile file(QString::fromStdString(fileName));
    if (file.exists() && !file.remove()) throw Exception("No se puede borrar el fichero " + fileName);
    // A short write or a failed flush raises as well. Without the flush an error in the buffered
    // rest would surface in the file's destructor, where nobody sees it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw Exception("No se puede escribir el fichero " + fileName);
}

// The lines of a memo as a text file, each ended by a line break.
QByteArray Lineas(const QPlainTextEdit& memo) {
    QString text = memo.toPlainText();
    // "a" and "b" on two lines give "a\nb\n". A text already ending in a break gets no second one,
    // and an empty memo gives an empty file.
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    return text.toUtf8();
}

struct FormatoGrafico {
    const char* extension;
    const char* filtro;
};

// The extension and filter of a picture of the class; anything else is
// offered as text.
FormatoGrafico FormatoDe(GraphicClass clase) {
    switch (clase) {
        case GraphicClass::Bitmap: return {".bmp", "Mapas de bits|*.bmp|Todos los ficheros|*.*"};
        case GraphicClass::Jpeg: return {".jpg", "Imágenes JPEG|*.jpg;*.jpeg|Todos los ficheros|*.*"};
        case GraphicClass::Icon: return {".ico", "Iconos|*.ico|Todos los ficheros|*.*"};
        case GraphicClass::Png: return {".png", "Imágenes PNG|*.png|Todos los ficheros|*.*"};
        case GraphicClass::Gif: return {".gif", "Imágenes GIF|*.gif|Todos los ficheros|*.*"};
        case GraphicClass::None: break;
    }
    // Reached for None, which is also how a blob that holds no known picture ends up offered as
    // text.
    return {".txt", kFiltroCombinado};
}

// An empty result means that no file was chosen; the actions then return before touching data or
// disk.
std::optional<std::string> PedirFichero(bool guardar, const char* extension, const char* filtro) {
    widgets::FileRequest request;
    request.caption = guardar ? "Exportar" : "Importar";
    request.filter = FiltroQt(filtro);
    request.defaultExtension = extension;
    return guardar ? widgets::CurrentPrompter().SaveFileName(request)
                   : widgets::CurrentPrompter().OpenFileName(request);
}

}  // namespace

void TAccionesPortapapeles::CopiarRejilla(TZorDBGrid& grid) {
    // The column is proposed counting from 1, hence the + 1 on the grid's index.
    const QVariant respuesta = ZorInputBox(&grid, kTituloColumna, QString::fromUtf8(kMensajeColumna),
                                           QVariantList{"Columna", grid.SelectedIndex() + 1, 10});
    if (!respuesta.isValid()) return;
    // value(0) gives an invalid QVariant for an empty list, which the null test below catches. The
    // number goes to the grid as entered, with no 1 taken off here.
    const QVariant columna = respuesta.toList().value(0);
    if (columna.isNull() || columna.toString().isEmpty()) return;
    grid.CopiarAlPortapapeles(grid.GetIndicesCampos(columna.toInt()));
}

bool TAccionesPortapapeles::Copiar() {
    QWidget* control = principal_.GetControlFoco();
    if (control == nullptr) return false;
    if (QPlainTextEdit* memo = MemoLibre(control)) {
        memo->copy();
        return true;
    }
    auto* rejilla = dynamic_cast<TZorDBGrid*>(control);
    auto* imagen = dynamic_cast<TZorDBImage*>(control);
    if ((rejilla != nullptr || imagen != nullptr) && principal_.DataSetActivo(principal_.GetDataSourceActivo())) {
        auto* blob = dynamic_cast<BlobField*>(principal_.GetCampoFoco());
        // The question comes up for a blob field in a grid or a picture alike. On a no, the grid
        // copies the field as text and the picture control copies its picture.
        if (blob != nullptr && widgets::CurrentPrompter().MsgSiNo(kPreguntaHex)) {
            // Found again: a reconnection while asking makes the fields anew.
            if (auto* campo = dynamic_cast<BlobField*>(principal_.GetCampoFoco())) {
                const QByteArray bytes = Bytes(*campo);
                PonerTexto(QString::fromLatin1(StrToHexDump(std::string_view(bytes.constData(), bytes.size()), 80)));
            }
        } else if (rejilla != nullptr && blob != nullptr) {
            PonerTexto(QString::fromUtf8(Bytes(*blob)));
        } else if (rejilla != nullptr) {
            CopiarRejilla(*rejilla);
        } else {
            // The picture is not null here: the outer condition asks for a grid or a picture, and
            // the branches above took the grid.
            imagen->CopyToClipboard();
        }
        return true;
    }
    if (auto* edit = dynamic_cast<TZorDBEdit*>(control)) {
        // The key goes on to the edit as well.
        edit->Edit()->copy();
        return false;
    }
    // The last resort for other edits asks for GetControlActivo, not the control tested above. Any
    // widget that is no edit gives false.
    return OperarEdicion(principal_.GetControlActivo(), Operacion::Copiar);
}

bool TAccionesPortapapeles::Cortar() {
    QWidget* control = principal_.GetControlFoco();
    if (control == nullptr) return false;
    if (QPlainTextEdit* memo = MemoLibre(control)) {
        memo->cut();
        return true;
    }
    auto* rejilla = dynamic_cast<TZorDBGrid*>(control);
    auto* imagen = dynamic_cast<TZorDBImage*>(control);
    DataSource* source = principal_.GetDataSourceActivo();
    if ((rejilla != nullptr || imagen != nullptr) && principal_.DataSetActivo(source)) {
        if (rejilla != nullptr) {
            // The grid's data stay as they are: a cut copies.
            CopiarRejilla(*rejilla);
        } else {
            DataSet& dataSet = *source->GetDataSet();
            dataSet.Edit();
            imagen->CopyToClipboard();
            dataSet.Post();
        }
        return true;
    }
    if (auto* edit = dynamic_cast<TZorDBEdit*>(control)) {
        edit->Edit()->cut();
        return false;
    }
    return OperarEdicion(principal_.GetControlActivo(), Operacion::Cortar);
}

bool TAccionesPortapapeles::Pegar() {
    QWidget* control = principal_.GetControlFoco();
    if (control == nullptr) return false;
    if (QPlainTextEdit* memo = MemoLibre(control)) {
        memo->paste();
        return true;
    }
    auto* imagen = dynamic_cast<TZorDBImage*>(control);
    DataSource* source = principal_.GetDataSourceActivo();
    // A grid has no branch of its own here, unlike in Copiar and Cortar, and goes on to the edits
    // below.
    if (imagen != nullptr && principal_.DataSetActivo(source)) {
        DataSet& dataSet = *source->GetDataSet();
        // A record already being edited or inserted stays in that state, but the Post below closes
        // it too, with what the user had entered so far.
        if (!IsEditing(dataSet)) dataSet.Edit();
        // Without a picture on the clipboard the picture stays.
        imagen->PasteFromClipboard();
        dataSet.Post();
        return true;
    }
    if (auto* edit = dynamic_cast<TZorDBEdit*>(control)) {
        edit->Edit()->paste();
        return false;
    }
    return OperarEdicion(principal_.GetControlActivo(), Operacion::Pegar);
}

bool TAccionesPortapapeles::Importar() {
    QWidget* control = principal_.GetControlFoco();
    if (control == nullptr) return false;
    QPlainTextEdit* memo = MemoLibre(control);
    auto* imagen = dynamic_cast<TZorDBImage*>(control);
    DataSource* source = principal_.GetDataSourceActivo();
    const bool conDataSet = principal_.DataSetActivo(source);
    auto* blob = dynamic_cast<BlobField*>(principal_.GetCampoFoco());
    if (memo == nullptr && ((imagen == nullptr && blob == nullptr) || !conDataSet)) DBImportarExcel();

    // The kind is settled in the same order as when loading below: memo, picture, then blob. A
    // picture control with a blob field therefore loads through the control.
    const std::optional<std::string> fichero = memo != nullptr     ? PedirFichero(false, ".txt", kFiltroTexto)
                                               : imagen != nullptr ? PedirFichero(false, ".bmp", kFiltroGraficos)
                                                                   : PedirFichero(false, ".bmp", kFiltroCombinado);
    if (!fichero) return true;
    // Stays null for a free memo even when the window has an active data set, so that loading text
    // into it neither edits nor posts a record.
    DataSet* dataSet = memo == nullptr && conDataSet ? source->GetDataSet() : nullptr;
    if (dataSet != nullptr && !IsEditing(*dataSet)) dataSet->Edit();
    if (memo != nullptr) {
        memo->setPlainText(QString::fromUtf8(LeerFichero(*fichero)));
    } else if (imagen != nullptr) {
        imagen->LoadFromFile(QString::fromStdString(*fichero));
    } else {
        const QByteArray bytes = LeerFichero(*fichero);
        blob->SetAsBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    if (dataSet != nullptr) dataSet->Post();
    return true;
}

bool TAccionesPortapapeles::Exportar() {
    QWidget* control = principal_.GetControlFoco();
    if (control == nullptr) return false;
    QPlainTextEdit* memo = MemoLibre(control);
    auto* imagen = dynamic_cast<TZorDBImage*>(control);
    const bool conDataSet = principal_.DataSetActivo(principal_.GetDataSourceActivo());
    auto* blob = dynamic_cast<BlobField*>(principal_.GetCampoFoco());
    // Without a free memo, or a picture or blob of an active data set, there is no single value to
    // save, and the export becomes one to Excel.
    if (memo == nullptr && ((imagen == nullptr && blob == nullptr) || !conDataSet))
        return DBExportarExcel(principal_);

    QByteArray bytes;
    FormatoGrafico formato{".txt", kFiltroTexto};
    if (memo != nullptr) {
        bytes = Lineas(*memo);
    } else if (imagen != nullptr) {
        // Qt writes no GIF: such a picture is saved as PNG.
        TZorGraphic picture(imagen->Clase() == GraphicClass::Gif ? GraphicClass::Png : imagen->Clase());
        picture.SetImagen(imagen->Imagen());
        // Asked of the new picture and not of the control, so that a GIF, converted to PNG, is
        // offered as .png.
        formato = FormatoDe(picture.Clase());
        // An empty picture leaves bytes empty, and the file is then written with no content.
        if (!picture.Empty()) bytes = picture.SaveToData();
    } else {
        bytes = Bytes(*blob);
        // The buffer reads bytes in place without a copy, so bytes must live at least as long.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The content decides the extension: a blob holding a JPEG is offered as .jpg. The bytes
        // themselves are written unchanged.
        formato = FormatoDe(GraphicClassFromStream(buffer));
    }
    // The content was gathered before asking, so no field is touched after the dialog, during
    // which a reconnection could have replaced it.
    const std::optional<std::string> fichero = PedirFichero(true, formato.extension, formato.filtro);
    if (!fichero) return true;
    EscribirFichero(*fichero, bytes);
    return true;
}

}  // namespace zor
