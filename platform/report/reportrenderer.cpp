#include "platform/report/reportrenderer.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>

#include "platform/report/barcodedrawing.h"
#include "platform/report/reportcolor.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfonts.h"
#include "platform/report/shapedrawing.h"

namespace zor::report {
namespace {

constexpr const char* kCannotWrite = "No se puede escribir el fichero ";

// A line of the frame; a double frame draws two solid lines of the
// frame's width, that width outside and inside the edge, reaching past
// the corners so that they meet the crossing lines.
void FrameLine(QPainter& painter, const DesignFrame& frame, QPointF from, QPointF to, QPointF inward) {
    if (frame.style == "frsDouble") {
        QPen pen = FramePen(frame);
        pen.setStyle(Qt::SolidLine);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        const double offset = pen.widthF();
        painter.drawLine(from - inward * offset, to - inward * offset);
        painter.drawLine(from + inward * offset, to + inward * offset);
        return;
    }
    painter.setPen(FramePen(frame));
    painter.drawLine(from, to);
}

void DrawFrame(QPainter& painter, const PreparedObject& object) {
    const QRectF box(object.x, object.y, object.width, object.height);
    const DesignFrame& frame = object.frame;
    if (HasFrameBorder(frame, "frbLeft")) FrameLine(painter, frame, box.topLeft(), box.bottomLeft(), {1, 0});
    if (HasFrameBorder(frame, "frbTop")) FrameLine(painter, frame, box.topLeft(), box.topRight(), {0, 1});
    if (HasFrameBorder(frame, "frbRight")) FrameLine(painter, frame, box.topRight(), box.bottomRight(), {-1, 0});
    if (HasFrameBorder(frame, "frbBottom"))
        FrameLine(painter, frame, box.bottomLeft(), box.bottomRight(), {0, -1});
}

void DrawFill(QPainter& painter, const PreparedObject& object) {
    const QColor fill = ReportColor(object.fillColor);
    if (fill.isValid()) painter.fillRect(QRectF(object.x, object.y, object.width, object.height), fill);
}

void DrawMemo(QPainter& painter, const PreparedObject& object) {
    const bool rounded = IsRoundedBox(object);
    if (rounded)
        DrawRoundedBox(painter, object);
    else
        DrawFill(painter, object);
    const QFont font = ReportFont(object.font);
    const QFontMetricsF metrics(font);
    QColor color = ReportColor(object.font.color);
    if (!color.isValid()) color = Qt::black;
    painter.save();
    // Text stops at the box's last row (a comma's tail under a low box is
    // cut); the band around the box clips nothing.
    painter.setClipRect(QRectF(object.x, object.y, object.width + 1, object.height));
    painter.setFont(font);
    painter.setPen(color);
    for (const PreparedTextLine& line : object.lines) {
        const QString text = QString::fromStdString(line.text);
        if (object.angle != 0) {
            // Upwards from where the line starts, its glyphs' tops to the left.
            painter.save();
            painter.translate(line.x, line.y);
            painter.rotate(-object.angle);
            painter.drawText(QPointF(0, metrics.ascent()), text);
            painter.restore();
            continue;
        }
        const double width = metrics.horizontalAdvance(text);
        const int inset = 2 + FrameTextInset(object.frame);
        double x = object.x + inset;
        if (object.alignment == "taRightJustify")
            x = object.x + object.width - inset - width;
        else if (object.alignment == "taCenter")
            x = object.x + (object.width - width) / 2;
        painter.drawText(QPointF(x, line.y + metrics.ascent()), text);
    }
    painter.restore();
    if (!rounded) DrawFrame(painter, object);
}

void DrawSymbol(QPainter& painter, const VectorSymbol& symbol, const QRectF& box) {
    painter.fillRect(box, Qt::white);
    if (symbol.width <= 0 || symbol.height <= 0) return;
    // Modules stay square, the symbol as large as the box allows, centred.
    const double scale = std::min(box.width() / symbol.width, box.height() / symbol.height);
    const QPointF origin(box.x() + (box.width() - symbol.width * scale) / 2,
                         box.y() + (box.height() - symbol.height * scale) / 2);
    QVector<QRectF> modules;
    modules.reserve(static_cast<qsizetype>(symbol.boxes.size()));
    for (const VectorSymbol::Box& module : symbol.boxes)
        modules.append(QRectF(origin.x() + module.x * scale, origin.y() + module.y * scale, module.width * scale,
                              module.height * scale));
    // One call for the whole symbol: a printer or PDF gets one run of
    // rectangles instead of a fill per module.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(modules);
    painter.restore();
}

void DrawPicture(QPainter& painter, const PreparedObject& object) {
    DrawFill(painter, object);
    const QRectF box(object.x, object.y, object.width, object.height);
    if (object.symbol) {
        DrawSymbol(painter, *object.symbol, box);
    } else if (object.picture && !object.picture->empty()) {
        const QImage image = QImage::fromData(object.picture->data(), static_cast<int>(object.picture->size()));
        if (!image.isNull()) {
            QSizeF size = image.size();
            if (object.flags & kPictureStretched) {
                size = (object.flags & kPictureKeepRatio) ? size.scaled(box.size(), Qt::KeepAspectRatio)
                                                          : box.size();
            }
            QPointF at = box.topLeft();
            if (object.flags & kPictureCenter)
                at += QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
            painter.save();
            painter.setClipRect(box);
            painter.drawImage(QRectF(at, size), image);
            painter.restore();
        }
    }
    DrawFrame(painter, object);
}

void DrawLine(QPainter& painter, const PreparedObject& object) {
    painter.setPen(FramePen(object.frame));
    painter.drawLine(QPointF(object.x, object.y), QPointF(object.x + object.width, object.y + object.height));
}

void DrawBarcode(QPainter& painter, const PreparedObject& object) {
    DrawFill(painter, object);
    DrawBarcodeBars(painter, object);
    DrawFrame(painter, object);
}

}  // namespace

void RenderPage(QPainter& painter, const PreparedPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PreparedObject& object : page.objects) {
        if (object.hidden) continue;
        switch (object.kind) {
            case ObjectKind::Memo: DrawMemo(painter, object); break;
            case ObjectKind::Picture: DrawPicture(painter, object); break;
            case ObjectKind::Line: DrawLine(painter, object); break;
            case ObjectKind::Barcode: DrawBarcode(painter, object); break;
            case ObjectKind::Shape: DrawShape(painter, object); break;
            case ObjectKind::CheckBox: DrawCheckBox(painter, object); break;
            default: break;
        }
    }
    painter.restore();
}

void PaintPage(QPainter& painter, const PreparedPage& page, const QRectF& target) {
    if (page.width <= 0 || page.height <= 0) return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / page.width, target.height() / page.height);
    RenderPage(painter, page);
    painter.restore();
}

QImage PageImage(const PreparedPage& page, double scale) {
    QImage image(std::max(1, static_cast<int>(page.width * scale + 0.5)),
                 std::max(1, static_cast<int>(page.height * scale + 0.5)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, QRectF(0, 0, image.width(), image.height()));
    return image;
}

void ExportPdf(const PreparedReport& report, const std::string& fileName) {
    QPdfWriter writer(QString::fromStdString(fileName));
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(report.title));
    writer.setCreator(QStringLiteral("zorvo"));
    const auto pageSize = [](const PreparedPage& page) {
        return QPageSize(QSizeF(page.paperWidth / 10.0, page.paperHeight / 10.0), QPageSize::Millimeter);
    };
    if (!report.pages.empty()) writer.setPageSize(pageSize(report.pages.front()));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) throw EReportError(kCannotWrite + fileName);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        const PreparedPage& page = report.pages[i];
        if (i > 0) {
            writer.setPageSize(pageSize(page));
            writer.newPage();
        }
        PaintPage(painter, page, QRectF(0, 0, writer.width(), writer.height()));
    }
    if (!painter.end()) throw EReportError(kCannotWrite + fileName);
}

}  // namespace zor::report
