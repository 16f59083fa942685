#pragma once
// Barcode symbols from zint, as rectangles (the vector output) so that a
// PDF gets crisp modules at any size. Symbols are cached by type and text:
// a report with one symbol per record encodes each distinct value once.
// Settings: zint's defaults, a quiet zone of one module around the symbol
// and error correction level M for QR. The one-dimensional codes are drawn
// as the designs' engine drew them (linearbarcodes.h): wide elements two
// modules, EAN's check digit added to its text.

#include <memory>
#include <string>
#include <string_view>

#include "platform/report/preparedreport.h"

namespace zor::report {

// zint's symbology numbers of the types the reports use.
enum class SymbolType {
    QR = 58,          // BARCODE_QRCODE
    MicroQR = 97,     // BARCODE_MICROQR
    Aztec = 92,       // BARCODE_AZTEC
    DataMatrix = 71,  // BARCODE_DATAMATRIX
    EAN = 13,         // BARCODE_EANX
    Code128 = 20,     // BARCODE_CODE128
    Code128B = 60,    // BARCODE_CODE128B: subset B throughout, as the designs' bcCode128B asks
    Code39 = 8,       // BARCODE_CODE39
    Code39Extended = 9,  // BARCODE_EXCODE39: the whole ASCII set
    Code93 = 25,      // BARCODE_CODE93
    Interleaved2of5 = 3,  // BARCODE_C25INTER
    Industrial2of5 = 7,   // BARCODE_C25IND
    Matrix2of5 = 2,       // BARCODE_C25STANDARD
    Codabar = 18,     // drawn by linearbarcodes.h, framed by A and B
    MSI = 47,         // BARCODE_MSI_PLESSEY, with its modulo 10 check digit
    PostNet = 40,     // drawn by linearbarcodes.h, without check digit
};

// The symbol of text; raises EReportError with zint's message when the
// text cannot be encoded in that type.
std::shared_ptr<const VectorSymbol> EncodeSymbol(SymbolType type, std::string_view text);

// The type of a one-dimensional barcode object's BarType (bcCodeEAN13,
// bcCode128...); false for a type this layer does not draw.
bool SymbolTypeOfBarType(std::string_view barType, SymbolType& type);

}  // namespace zor::report
