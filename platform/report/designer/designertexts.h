#pragma once
// The designer's Spanish names for what a design holds.

#include <QString>

#include <vector>

#include "reportdesign.h"

namespace zor::report {

// "Datos maestros", "Cabecera de página"...
QString BandTitle(BandType type);
// The band types the designer offers, in the order of its menu.
const std::vector<BandType>& InsertableBands();
// Bands that walk a dataset (DatasetStr).
bool IsDataBand(BandType type);

// The barcode symbols a picture can draw (CODIGOBARRA:value,type).
const std::vector<QString>& BarcodeTypes();

}  // namespace zor::report
