// Saves a PNG of an X11 window, or of the whole screen, for the end-to-end
// run under Xvfb: x11shot FILE.png [WINDOW-ID [CAPTION]]. With a caption the
// image gets a title bar showing it, as a window manager would draw it
// (Xvfb has none). Qt's own screen grab, so
// that the run needs no screenshot tool beside the X server. The whole
// screen is cut down to what the windows cover (menus are windows of their
// own), without the empty background around them.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>

#include <cstdio>

namespace {

constexpr int kMargen = 8;

// The rectangle of the pixels that differ from the background (the corner's
// colour), with a margin; the whole image when nothing does.
QRect Ocupado(const QImage& image) {
    const QRgb fondo = image.pixel(0, 0);
    QRect ocupado;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != fondo) ocupado |= QRect(x, y, 1, 1);
    }
    if (ocupado.isNull()) return image.rect();
    return ocupado.adjusted(-kMargen, -kMargen, kMargen, kMargen) & image.rect();
}

// The window's image below a title bar with the caption.
QImage ConTitulo(const QImage& window, const QString& caption) {
    const QFont font = QGuiApplication::font();
    const int height = QFontMetrics(font).height() + 10;
    QImage shot(window.width(), window.height() + height, QImage::Format_RGB32);
    shot.fill(QColor(0x3c, 0x5a, 0x8c));
    QPainter painter(&shot);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, window.width() - 16, height), Qt::AlignVCenter | Qt::AlignLeft, caption);
    painter.drawImage(0, height, window);
    return shot;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "uso: x11shot FICHERO.png [ID-VENTANA [TITULO]]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    bool valid = true;
    const WId window = argc >= 3 ? QString::fromLocal8Bit(argv[2]).toULongLong(&valid, 0) : 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!valid || screen == nullptr) {
        std::fprintf(stderr, "x11shot: ventana o pantalla no válida\n");
        return 2;
    }
    const QPixmap grabbed = screen->grabWindow(window);
    QImage shot = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    if (window == 0 && !shot.isNull()) shot = shot.copy(Ocupado(shot));
    if (argc == 4 && !shot.isNull()) shot = ConTitulo(shot, QString::fromUtf8(argv[3]));
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "x11shot: no se pudo guardar %s\n", argv[1]);
        return 1;
    }
    return 0;
}
