#pragma once
// The designer's texts: its Spanish names for what a design holds, and the
// design's own texts as the widgets show them.

#include <QString>

#include <string>
#include <vector>

#include "platform/report/reportdesign.h"

namespace zor::report {

// A text of the design (UTF-8, as the model keeps it) for a widget.
inline QString DesignText(const std::string& text) { return QString::fromStdString(text); }

// "Datos maestros", "Cabecera de página"...
QString BandTitle(BandType type);
// The band types the designer offers, in the order of its menu.
const std::vector<BandType>& InsertableBands();
// Bands that walk a dataset (DatasetStr).
bool IsDataBand(BandType type);

// The barcode symbols a picture can draw (CODIGOBARRA:value,type).
const std::vector<QString>& BarcodeTypes();

}  // namespace zor::report
