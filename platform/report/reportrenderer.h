#pragma once
// The one renderer of prepared pages, for every device: the preview, the
// printer and PDF. It draws in page pixels; the caller's painter maps them
// onto its device (PaintPage does it for a device of any resolution).

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <string>

#include "platform/report/preparedreport.h"

namespace zor::report {

// Draws the page's objects in page pixels on the painter as it is set up.
void RenderPage(QPainter& painter, const PreparedPage& page);

// Draws the page filling target (device coordinates), keeping its shape.
void PaintPage(QPainter& painter, const PreparedPage& page, const QRectF& target);

// The page as an image, scale image pixels to a page pixel, on white.
QImage PageImage(const PreparedPage& page, double scale = 1.0);

// Writes every page to a PDF file, fonts embedded. Raises EReportError
// "No se puede escribir el fichero <name>" when the file cannot be made.
void ExportPdf(const PreparedReport& report, const std::string& fileName);

}  // namespace zor::report
