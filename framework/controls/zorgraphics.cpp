/*
 * Finds out which class of picture a file or stream holds, and reads and writes pictures through
 * Qt's image reader and writer. The class comes first, from the extension or the leading bytes,
 * and a TZorGraphic built with it uses it to choose the format. Both ways of loading end in
 * LoadFromData, and a file that cannot be opened or data that cannot be read raises an exception.
 */
#include "framework/controls/zorgraphics.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>

#include "platform/core/exception.h"

namespace zor {

namespace {

constexpr std::string_view kUnknownFormat = "Unknown picture format";
constexpr std::string_view kCannotOpen = "Unable to open file \"%1\"";

const char* FormatOf(GraphicClass clase) {
    switch (clase) {
    case GraphicClass::Bitmap: return "bmp";
    case GraphicClass::Png: return "png";
    case GraphicClass::Icon: return "ico";
    case GraphicClass::Jpeg: return "jpeg";
    case GraphicClass::Gif: return "gif";
    case GraphicClass::None: break;
    }
    // For None the empty name lets QImageReader find the format from the content.
    return "";
}

}  // namespace

GraphicClass GraphicClassFromFile(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == u"BMP") return GraphicClass::Bitmap;
    if (extension == u"PNG") return GraphicClass::Png;
    if (extension == u"ICO") return GraphicClass::Icon;
    if (extension == u"JPG" || extension == u"JPEG") return GraphicClass::Jpeg;
    if (extension == u"GIF") return GraphicClass::Gif;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QString::fromUtf8(kCannotOpen.data(), kCannotOpen.size()).arg(fileName).toStdString());
    return GraphicClassFromStream(file);
}

GraphicClass GraphicClassFromStream(QIODevice& stream) {
    stream.seek(0);
    const QByteArray head = stream.read(8);
    stream.seek(0);
    // Shorter data cannot hold the PNG signature, so it is tested only for the two-byte marks
    // below.
    if (head.size() == 8) {
        if (head == QByteArray::fromHex("89504E470D0A1A0A")) return GraphicClass::Png;
        if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return GraphicClass::Gif;
    }
    if (head.startsWith("BM")) return GraphicClass::Bitmap;
    if (head.startsWith(QByteArray::fromHex("FFD8"))) return GraphicClass::Jpeg;
    // Icons have no test here, so an icon file without its extension answers None, as an empty
    // stream does.
    return GraphicClass::None;
}

void TZorGraphic::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QString::fromUtf8(kCannotOpen.data(), kCannotOpen.size()).arg(fileName).toStdString());
    LoadFromData(file.readAll());
}

void TZorGraphic::LoadFromData(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, FormatOf(clase_));
    // Read into a local image, so a failure leaves the picture already held untouched. The reader
    // opens the buffer itself.
    QImage imagen = reader.read();
    if (imagen.isNull()) throw Exception(std::string(kUnknownFormat));
    imagen_ = std::move(imagen);
}

QByteArray TZorGraphic::SaveToData() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A GIF saved this way is read back from its bytes as Png, though clase_ stays Gif here.
    const char* format = clase_ == GraphicClass::Gif ? "png" : FormatOf(clase_);
    QImageWriter(&buffer, format).write(imagen_);
    return bytes;
}

std::unique_ptr<TZorGraphic> CreateGraphicOfClass(GraphicClass clase) {
    if (clase == GraphicClass::None) return nullptr;
    return std::make_unique<TZorGraphic>(clase);
}

bool PegarPortapapeles(TZorGraphic& graphic) {
    const QImage imagen = QGuiApplication::clipboard()->image();
    if (imagen.isNull()) return false;
    graphic.SetImagen(imagen);
    return true;
}

}  // namespace zor
