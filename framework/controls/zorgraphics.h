#pragma once
// Pictures as the forms handle them: the class of a picture file or stream
// (by extension, else by its first bytes), an empty picture of a class to
// load into, and the clipboard's picture pasted into one.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

namespace zor {

// GIF is known too: Qt reads it.
enum class GraphicClass { None, Bitmap, Png, Icon, Jpeg, Gif };

// ".BMP", ".PNG", ".ICO", ".JPG"/".JPEG" and ".GIF" in any case answer
// without opening the file; any other extension reads the file's first
// bytes. A file that cannot be opened raises.
GraphicClass GraphicClassFromFile(const QString& fileName);
// By the first bytes (up to 8): "BM", the PNG signature, FF D8, "GIF87a" or
// "GIF89a". The stream is left at its start.
GraphicClass GraphicClassFromStream(QIODevice& stream);

// A picture of one class: what it was read as, and the image.
class TZorGraphic {
public:
    explicit TZorGraphic(GraphicClass clase) : clase_(clase) {}
    GraphicClass Clase() const { return clase_; }
    const QImage& Imagen() const { return imagen_; }
    void SetImagen(const QImage& imagen) { imagen_ = imagen; }
    bool Empty() const { return imagen_.isNull(); }
    // Raise "Unknown picture format" for what the class cannot read.
    void LoadFromFile(const QString& fileName);
    void LoadFromData(const QByteArray& bytes);
    // The picture written in its class's format; PNG for GIF, which Qt
    // does not write.
    QByteArray SaveToData() const;

private:
    GraphicClass clase_;
    QImage imagen_;
};

// An empty picture of the class; null for GraphicClass::None.
std::unique_ptr<TZorGraphic> CreateGraphicOfClass(GraphicClass clase);

// The clipboard's picture into the graphic; true when the clipboard held a
// picture that is not empty (the graphic is left alone otherwise).
bool PegarPortapapeles(TZorGraphic& graphic);

}  // namespace zor
