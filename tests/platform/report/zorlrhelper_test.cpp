// The picture commands of the report extension: CODIGOBARRA draws QR,
// Micro QR, Aztec and Data Matrix symbols that decode back to their value
// (read by zxing from the rendered picture), LOAD loads a picture file, and
// every malformed command fails with its message.

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include "platform/core/formatsettings.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/zorlrhelper.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/platform/report/referencereport.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using namespace zor::report;

// What zxing reads in the image: format and text; "" when nothing.
std::pair<ZXing::BarcodeFormat, std::string> Decode(const QImage& image,
                                                    ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::MatrixCodes) {
    // The luminance view below takes one byte per pixel, so the picture becomes 8-bit gray first.
    // The view only points into this buffer, so gray has to live until ReadBarcode returns.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    // QImage pads scan lines to a multiple of four bytes, so the row stride is passed too: a gray
    // image 330 pixels wide has lines of 332 bytes, and without the stride each row would be read
    // shifted against the one before.
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                         static_cast<int>(gray.bytesPerLine())),
        hints);
    if (!result.isValid()) return {ZXing::BarcodeFormat::None, ""};
    return {result.format(), result.text()};
}

// Holds one row of data, an engine over the fixture design and the helper attached to it. Members
// are destroyed in reverse order of declaration, so helper_ goes before engine_, and engine_
// before the data sets and metrics it was built with; keep that order when adding members.
class PictureCommands : public testing::Test {
protected:
    PictureCommands() : settings_(SpanishFormatSettings()) {
        // NOMBRE has spaces around it and letters outside ASCII, and the symbols must give it back
        // trimmed and intact; VACIO is empty, for the value that draws nothing.
        LoadCsvText(folder_ / "data.csv",
                    "CODIGO:i,NOMBRE,CIUDAD,VACIO\n1,  Óptica Núñez S.L. ,Logroño,\n", data_);
        // Both registrations take the address of data_, which is declared before dataSets_ and so
        // outlives it.
        dataSets_.Add("LinDatos", &data_);
        dataSets_.AddReportDataSet("frDBDSetDatos", &data_);
        engine_ = std::make_unique<ReportEngine>(fixture_.Design(), dataSets_, metrics_);
        helper_.SetFRReport(engine_.get());
    }

    // Runs the command of a picture view of 160 x 160 page pixels; returns
    // the view as prepared, its memo in text.
    PreparedObject Enter(std::vector<std::string> memo, ObjectKind kind = ObjectKind::Picture) {
        PreparedObject object;
        object.name = "Picture1";
        object.className = kind == ObjectKind::Picture ? "TfrPictureView" : "TfrMemoView";
        object.kind = kind;
        object.width = object.height = 160;
        object.fillColor = "clNone";
        ReportView view(object);
        // The handler is called directly, without Prepare, so it gets the memo as written, with
        // its field references still unevaluated. Both the memo and the object behind the view may
        // be changed by it, and the tests look at what is left in each.
        engine_->OnEnterRect(memo, view);
        // Lines are joined without a final line end: {"a", "b"} gives "a\nb", and a memo the
        // handler has emptied gives "".
        for (std::size_t i = 0; i < memo.size(); ++i) object.text += (i ? "\n" : "") + memo[i];
        return object;
    }

    // Only EReportError is turned into text. Another exception leaves the function and fails the
    // test, and a command that passes gives "no error", which matches no expected message.
    std::string ErrorOf(const std::string& memo) {
        try {
            Enter({memo});
        } catch (const EReportError& error) {
            return error.what();
        }
        return "no error";
    }

    // The object of 160 units sits at 20 on a page of 200, which leaves 20 units of blank page on
    // each side for the reader to find the symbol's edge. Only the copy on the page is moved.
    static QImage Rendered(const PreparedObject& object) {
        PreparedPage page;
        page.width = page.height = 200;
        page.objects.push_back(object);
        page.objects.back().x = page.objects.back().y = 20;
        return PageImage(page, 2.0);
    }

    ScopedFormatSettings settings_;
    TempDir folder_;
    FixtureDesign fixture_;
    MemoryData data_;
    ReportDataSets dataSets_;
    QtTextMetrics metrics_;
    std::unique_ptr<ReportEngine> engine_;
    TZorLRHelper helper_;
};

TEST_F(PictureCommands, SymbolsDecodeBackToTheirValue) {
    struct Case {
        std::vector<std::string> memo;
        ZXing::BarcodeFormat format;
        std::string value;
    };
    // The cases vary the spelling as well as the symbol: ":" or "(...)", comma or semicolon, any
    // letter case, spaces around the parameters, a field with or without quotes. In
    // "12345,,DATAMATRIX" the empty piece between the commas does not count as a parameter.
    const std::vector<Case> cases = {
        {{"CODIGOBARRA:HOLA-123,qr"}, ZXing::BarcodeFormat::QRCode, "HOLA-123"},
        {{"CODIGOBARRA:12345,,DATAMATRIX"}, ZXing::BarcodeFormat::DataMatrix, "12345"},
        {{"CODIGOBARRA(12345;DATAMATRIX)"}, ZXing::BarcodeFormat::DataMatrix, "12345"},
        // The memo's text ends with a line end: the "(" form still works.
        {{"codigobarra(Año 2024;Aztec)", ""}, ZXing::BarcodeFormat::Aztec, "Año 2024"},
        {{"CODIGOBARRA: [LinDatos.NOMBRE] ; qr"}, ZXing::BarcodeFormat::QRCode, "Óptica Núñez S.L."},
        {{"CODIGOBARRA:[LinDatos.\"CODIGO\"],MicroQR"}, ZXing::BarcodeFormat::MicroQRCode, "1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.memo[0]);
        const PreparedObject object = Enter(test.memo);
        ASSERT_TRUE(object.symbol);
        EXPECT_EQ(object.text, "");  // the engine does not evaluate the command
        const auto [format, text] = Decode(Rendered(object));
        // The format is checked apart from the text because Decode accepts any matrix code: a
        // plain QR symbol would also read "1" where Micro QR was asked for.
        EXPECT_EQ(format, test.format);
        EXPECT_EQ(text, test.value);
    }
}

TEST_F(PictureCommands, MicroQrIsTheSmallSymbolOfItsValue) {
    // Micro QR M1 holds up to 5 digits in 11 x 11 modules; M2 13 x 13.
    const PreparedObject small = Enter({"CODIGOBARRA:12345,MICROQR"});
    ASSERT_TRUE(small.symbol);
    EXPECT_EQ(small.symbol->rows, 11);
    EXPECT_EQ(small.symbol->columns, 11);
    // M1 takes digits only, so letters need at least M2, and six of them are the most that M2
    // holds in alphanumeric mode.
    const PreparedObject larger = Enter({"CODIGOBARRA:ABCDEF,MICROQR"});
    EXPECT_EQ(larger.symbol->rows, 13);
    // One module of quiet zone on each side.
    EXPECT_DOUBLE_EQ(small.symbol->width / small.symbol->columns, small.symbol->height / small.symbol->rows);
}

TEST_F(PictureCommands, MalformedCommandsFailWithTheirMessage) {
    // The first four lack a usable shape: no parameter list, an empty one, a "(" never closed, and
    // a separator that is neither ":" nor "(".
    EXPECT_EQ(ErrorOf("LOAD"), "Comando erróneo: LOAD");
    EXPECT_EQ(ErrorOf("CODIGOBARRA:"), "Comando erróneo: CODIGOBARRA:");
    EXPECT_EQ(ErrorOf("CODIGOBARRA(12345;QR"), "Comando erróneo: CODIGOBARRA(12345;QR");
    EXPECT_EQ(ErrorOf("CODIGOBARRA-12345,QR"), "Comando erróneo: CODIGOBARRA-12345,QR");
    // CODIGOBARRA takes exactly two parameters and LOAD exactly one, so one too few and one too
    // many both fail, with the whole command in the message.
    EXPECT_EQ(ErrorOf("CODIGOBARRA:12345"), "Nro. de parámetros erróneo en el comando: CODIGOBARRA:12345");
    EXPECT_EQ(ErrorOf("CODIGOBARRA:1,QR,X"), "Nro. de parámetros erróneo en el comando: CODIGOBARRA:1,QR,X");
    EXPECT_EQ(ErrorOf("LOAD:a.png;b.png"), "Nro. de parámetros erróneo en el comando: LOAD:a.png;b.png");
    // The type is compared in upper case, and so "ean" comes back as EAN in the message.
    EXPECT_EQ(ErrorOf("CODIGOBARRA:12345,ean"),
              "Tipo de código de barra desconocido (EAN). Valores permitidos: QR, MICROQR, AZTEC o DATAMATRIX.");
    EXPECT_EQ(ErrorOf("CODIGOBARRA:[Clientes.CIF],qr"), "No se puede encontrar el campo Clientes.CIF");
}

TEST_F(PictureCommands, EmptyValueDrawsNothingAndOtherMemosAreLeftAlone) {
    // The command is still consumed, so its text goes, but an empty value is no error and leaves
    // neither symbol nor picture.
    const PreparedObject empty = Enter({"CODIGOBARRA:[LinDatos.VACIO],QR"});
    EXPECT_FALSE(empty.symbol);
    EXPECT_FALSE(empty.picture);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(Enter({"[LinDatos.NOMBRE]"}).text, "[LinDatos.NOMBRE]");
    // The same command in a memo view is plain text: the kind of the view decides, not the words.
    const PreparedObject memo = Enter({"CODIGOBARRA:1,QR"}, ObjectKind::Memo);
    EXPECT_EQ(memo.text, "CODIGOBARRA:1,QR");
    EXPECT_FALSE(memo.symbol);
}

TEST_F(PictureCommands, LoadTakesThePictureFileOrSaysItIsMissing) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string file = (folder_ / "logo.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    const PreparedObject loaded = Enter({"load:" + file});
    ASSERT_TRUE(loaded.picture);
    EXPECT_EQ(loaded.pictureType, "png");
    // Equal sizes show that the picture is kept as the bytes of the file, not as decoded pixels,
    // which would take 8 x 8 x 4 = 256 bytes here.
    EXPECT_EQ(loaded.picture->size(), std::filesystem::file_size(file));

    // A missing file does not throw: the view keeps no picture and its text becomes the notice.
    // The empty second line stands for the line end after the ")".
    const std::string missing = (folder_ / "no-esta.png").string();
    const PreparedObject absent = Enter({"LOAD(" + missing + ")", ""});
    EXPECT_FALSE(absent.picture);
    EXPECT_EQ(absent.text, missing + " no existe");
}

TEST_F(PictureCommands, APictureViewOfTheDesignDrawsTheSymbolOfEachRow) {
    DesignObject picture = fixture_.CopyObject("Memo6", "Picture1", "TfrPictureView");
    picture.SetBounds(620, 121, 90, 90);
    picture.SetMemo("CODIGOBARRA:[LinDatos.\"NOMBRE\"],QR\r\n");
    // The fixture's engine was built before Picture1 joined the design, so this test builds its
    // own from the changed design and attaches a second helper to it before Prepare runs.
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    TZorLRHelper helper(&engine);
    const PreparedReport report = engine.Prepare();
    const PreparedObject* drawn = nullptr;
    for (const PreparedObject& object : report.pages.at(0).objects)
        if (object.name == "Picture1") drawn = &object;
    ASSERT_TRUE(drawn);
    const QImage page = PageImage(report.pages.at(0), 3.0);
    // The page is drawn at 3 pixels per unit, so the cut is scaled by 3 too: 90 units plus 10 on
    // each side make 110, or 330 pixels. An object at x = 620 would be cut from pixel 1830.
    const QImage symbol = page.copy((drawn->x - 10) * 3, (drawn->y - 10) * 3, 110 * 3, 110 * 3);
    EXPECT_EQ(Decode(symbol).second, "Óptica Núñez S.L.");
}

// The design's own one-dimensional barcode objects (EAN-13, Code 128).
TEST(BarcodeObjects, DecodeBackToTheirFieldValues) {
    ReferenceReport report("barcode");
    const PreparedReport prepared = report.Prepare();
    std::vector<std::pair<ZXing::BarcodeFormat, std::string>> read;
    const QImage page = PageImage(prepared.pages.at(0), 3.0);
    for (const PreparedObject& object : prepared.pages.at(0).objects) {
        if (object.kind != ObjectKind::Barcode) continue;
        ASSERT_TRUE(object.symbol) << object.name;
        // Each symbol is cut out with 10 units of margin and read alone, so that a neighbour on
        // the page cannot be read in its place.
        read.push_back(Decode(page.copy((object.x - 10) * 3, (object.y - 10) * 3, (object.width + 20) * 3,
                                        (object.height + 20) * 3),
                              ZXing::BarcodeFormat::LinearCodes));
    }
    const std::vector<std::pair<ZXing::BarcodeFormat, std::string>> expected = {
        {ZXing::BarcodeFormat::EAN13, "8412345678905"},
        {ZXing::BarcodeFormat::Code128, "TOR-M6-001"},
        {ZXing::BarcodeFormat::EAN13, "8412345678912"},
        {ZXing::BarcodeFormat::Code128, "TUE-M6-002"}};
    // The comparison is ordered, so the symbols must come in the order of the page's objects. The
    // last digit of each EAN-13 is its check digit: 841234567890 sums to 33 + 3 x 24 = 105, which
    // needs 5 to reach 110.
    EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace zor::test
