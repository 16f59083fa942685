// Picture classes by extension and by content, pictures loaded of a class,
// the clipboard's picture, and the data-aware picture on a blob field
// driven by keys.

#include "framework/controls/zorgraphics.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/controls/zordbimage.h"
#include "platform/data/fields.h"
#include "tests/framework/controlsfixture.h"
#include "tests/support/messageof.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::test;

namespace {

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000FFFFFF00000021F90401000000002C00000000010001000002024401003B");
// The eight bytes that start a PNG file. The tests put them in front of made-up content to imitate
// one, and compare them with the start of what the code saves.
const QByteArray kPngSignature = QByteArray::fromHex("89504E470D0A1A0A");

// Creates the file and gives back its full path, so that it can be called inside a table's
// initialisers. A failed open is recorded with EXPECT_TRUE, since ASSERT_TRUE cannot be used in a
// function that returns a value. The bytes reach the disk when the QFile closes at the end of the
// function, before the caller uses the path.
QString Write(const TempDir& folder, const char* name, const QByteArray& bytes) {
    const QString path = QDir(QString::fromStdString(folder.Path().string())).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(Pictures, ClassByExtensionElseByContent) {
    // Must come before the table: the initialisers below already write their files into this
    // folder.
    TempDir folder;
    struct Case {
        QString file;
        GraphicClass clase;
        const char* why;
    } cases[] = {
        {QDir(QString::fromStdString(folder.Path().string())).filePath("no-existe.JPEG"), GraphicClass::Jpeg,
         "by extension in any case, without opening the file"},
        {Write(folder, "foto.jpg", "BM"), GraphicClass::Jpeg, "the extension wins over the content"},
        {Write(folder, "dibujo.dat", "BM\x36\x00\x00\x00\x00\x00\x00"), GraphicClass::Bitmap, "BM by content"},
        {Write(folder, "logo.dat", kPngSignature + "rest"), GraphicClass::Png, "the PNG signature"},
        {Write(folder, "foto.dat", QByteArray::fromHex("FFD8FFE000104A46")), GraphicClass::Jpeg, "FF D8"},
        {Write(folder, "anim.bin", kGif), GraphicClass::Gif, "GIF by content: Qt reads it"},
        {Write(folder, "corto.dat", "BMx"), GraphicClass::Bitmap, "shorter than 8 bytes: the first two"},
        {Write(folder, "gif-corto.dat", "GIF89a"), GraphicClass::None, "a signature of 6 in fewer than 8 bytes"},
        {Write(folder, "texto.txt", "hola mundo"), GraphicClass::None, "no picture"},
        {Write(folder, "icono.ico", "xx"), GraphicClass::Icon, "icons only by extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GraphicClassFromFile(c.file), c.clase);
    }
    // The extension .dat decides nothing, so the file has to be opened and its absence raises an
    // error. The missing .JPEG in the table was answered from its name alone.
    const QString missing = QDir(QString::fromStdString(folder.Path().string())).filePath("falta.dat");
    EXPECT_EQ(MessageOf([&] { GraphicClassFromFile(missing); }),
              "Unable to open file \"" + missing.toStdString() + "\"");
}

TEST(Pictures, TheStreamIsLeftAtItsStart) {
    QByteArray bytes = kPngSignature + "datos";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Starts off the beginning on purpose. The eight bytes from offset 5 are the signature's last
    // three and "datos", which is no PNG, so the right answer needs a rewind before reading. The
    // final position must be 0, neither the 5 found on entry nor the place where reading stopped.
    buffer.seek(5);
    EXPECT_EQ(GraphicClassFromStream(buffer), GraphicClass::Png);
    EXPECT_EQ(buffer.pos(), 0);
}

TEST(Pictures, GraphicsOfAClassLoadAndSave) {
    EXPECT_EQ(CreateGraphicOfClass(GraphicClass::None), nullptr);
    // The buffer and its bytes are static because the lambda returns a pointer to the buffer,
    // which has to live on after the lambda ends.
    std::unique_ptr<TZorGraphic> gif = CreateGraphicOfClass(GraphicClassFromStream(*[] {
        static QByteArray bytes = kGif;
        static QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return &buffer;
    }()));
    ASSERT_NE(gif, nullptr);
    // Qt reads GIF through an image plugin. Where it is not installed the test stops here with a
    // clear cause instead of failing in the load.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("gif"));
    gif->LoadFromData(kGif);
    EXPECT_EQ(gif->Imagen().size(), QSize(1, 1));
    EXPECT_TRUE(gif->SaveToData().startsWith(kPngSignature)) << "kept as PNG, which Qt writes";
    TZorGraphic bitmap(GraphicClass::Bitmap);
    // Bytes that no reader recognises raise an error, and the graphic is still empty afterwards.
    EXPECT_EQ(MessageOf([&] { bitmap.LoadFromData("no es una imagen"); }), "Unknown picture format");
    EXPECT_TRUE(bitmap.Empty());
}

TEST(Pictures, PegarPortapapelesTakesOnlyAPicture) {
    TZorGraphic graphic(GraphicClass::Png);
    // Text goes first, while the graphic is still empty: the refusal must return false and leave
    // it so. The picture that follows is 12 x 8, not square, so swapped sides would show.
    QApplication::clipboard()->setText("texto");
    EXPECT_FALSE(PegarPortapapeles(graphic));
    EXPECT_TRUE(graphic.Empty());
    QImage red(12, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QApplication::clipboard()->setImage(red);
    EXPECT_TRUE(PegarPortapapeles(graphic));
    EXPECT_EQ(graphic.Imagen().size(), QSize(12, 8));
}

TEST(DBImage, ShowsTheFieldsPictureAndTakesNewOnes) {
    MemoryData fotos;
    fotos.GetFieldDefs().Add("CODIGO", FieldType::Integer);
    fotos.GetFieldDefs().Add("FOTO", FieldType::Blob);
    fotos.Open();
    // The row is posted with CODIGO alone. FOTO is therefore null when the form appears, and the
    // dataset is back in browse, so the Edit state seen later can come from nothing but
    // LoadFromFile.
    fotos.Append();
    fotos.FieldByName("CODIGO").SetAsInteger(1);
    fotos.Post();
    DataSource source;
    source.SetDataSet(&fotos);
    ControlForm form("Fotografía", {240, 180});
    auto* image = new TZorDBImage(&form);
    image->setGeometry(20, 20, 200, 140);
    image->Stretch = true;
    image->SetDataSource(&source);
    image->SetDataField("FOTO");
    form.Show();
    EXPECT_TRUE(image->Imagen().isNull());

    TempDir folder;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x70, 0xB0));
    // The name ends in .dat although the content is PNG, so the class checked below cannot come
    // from the extension.
    const QString file = QDir(QString::fromStdString(folder.Path().string())).filePath("foto.dat");
    ASSERT_TRUE(picture.save(file, "PNG"));
    // Loading puts the dataset into edit but does not post; the test has to post before the
    // field's stored bytes are looked at.
    image->LoadFromFile(file);
    EXPECT_EQ(fotos.State(), DataSetState::Edit);
    fotos.Post();
    // The cast is to a reference, so a field of another type throws and fails the test instead of
    // giving a null pointer.
    const std::vector<std::uint8_t> stored = dynamic_cast<BlobField&>(fotos.FieldByName("FOTO")).AsBytes();
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(stored.data()), 8) == kPngSignature);
    EXPECT_EQ(image->Imagen().size(), QSize(40, 20)) << "shown again from the field";
    EXPECT_EQ(image->Clase(), GraphicClass::Png);
    GrabShot(&form);

    // 10 x 10 differs from the 40 x 20 already shown, so the size tells the pasted picture from
    // the old one.
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QApplication::clipboard()->setImage(red);
    image->setFocus();
    QTest::keyClick(image, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(image->Imagen().size(), QSize(10, 10));
    // No post separates the paste from the delete: both belong to one edit, and what the post
    // stores is the last state, null.
    QTest::keyClick(image, Qt::Key_Delete);
    fotos.Post();
    EXPECT_TRUE(fotos.FieldByName("FOTO").IsNull()) << "Delete removed the picture";
}

}  // namespace
