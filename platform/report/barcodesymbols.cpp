/*
 * Encodes a text as a barcode made of plain rectangles and keeps the results for reuse.
 * EncodeSymbol looks in a cache shared by all threads and calls Encode on a miss, which uses zint
 * or, for two types, the program's own encoders. SymbolTypeOfBarType turns a design's type name
 * into the type EncodeSymbol expects.
 */
#include "platform/report/barcodesymbols.h"

#include <zint.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/report/linearbarcodes.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

// These are values for zint's options, whose meaning depends on the symbology: option_1 is the
// error correction level for QR, option_2 the check digit scheme for MSI.
constexpr int kQrErrorCorrectionM = 2;
constexpr int kMsiModulo10 = 1;
constexpr std::size_t kCacheLimit = 4096;

std::shared_ptr<const VectorSymbol> Encode(SymbolType type, std::string_view text) {
    if (type == SymbolType::Codabar) return EncodeCodabar(text);
    if (type == SymbolType::PostNet) return EncodePostNet(text);
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) throw EReportError("No hay memoria para el código de barras");
    // Deletes the symbol on every way out of the function, the exceptions below included.
    struct Free {
        zint_symbol* symbol;
        ~Free() { ZBarcode_Delete(symbol); }
    } free{symbol};
    // The enumerator's number is passed to zint as it is, so a type that reaches this line must
    // have zint's own value.
    symbol->symbology = static_cast<int>(type);
    symbol->input_mode = UNICODE_MODE;
    // The renderer writes a barcode's code under it when the design asks,
    // in one piece (zint splits EAN-13's digits).
    symbol->show_hrt = 0;
    // EAN's guard bars end with the others.
    symbol->guard_descent = 0;
    if (type == SymbolType::QR) symbol->option_1 = kQrErrorCorrectionM;
    if (type == SymbolType::MSI) symbol->option_2 = kMsiModulo10;
    // One module of quiet zone on every side.
    symbol->whitespace_width = 1;
    symbol->whitespace_height = 1;
    int result = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
    // Results below ZINT_ERROR are warnings and the symbol is still drawn. The vector is built
    // only after the encoding succeeded, as it needs its result.
    if (result < ZINT_ERROR) result = ZBarcode_Buffer_Vector(symbol, 0);
    if (result >= ZINT_ERROR)
        throw EReportError("No se puede generar el código de barras (" + std::string(text) + "): " +
                           symbol->errtxt);
    // The rectangles belong to the zint symbol and go with it, so they are copied out before the
    // return.
    auto out = std::make_shared<VectorSymbol>();
    out->width = symbol->vector->width;
    out->height = symbol->vector->height;
    out->rows = symbol->rows;
    out->columns = symbol->width;
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next)
        out->boxes.push_back({rect->x, rect->y, rect->width, rect->height});
    // EAN's text is the digits with the check digit zint adds.
    if (type == SymbolType::EAN) out->text = reinterpret_cast<const char*>(symbol->text);
    if (type == SymbolType::Interleaved2of5 || type == SymbolType::Industrial2of5 ||
        type == SymbolType::Matrix2of5)
        return NarrowWideElements(*out);
    return out;
}

}  // namespace

std::shared_ptr<const VectorSymbol> EncodeSymbol(SymbolType type, std::string_view text) {
    static std::mutex mutex;
    static std::map<std::pair<int, std::string>, std::shared_ptr<const VectorSymbol>> cache;
    std::pair<int, std::string> key(static_cast<int>(type), std::string(text));
    {
        std::lock_guard lock(mutex);
        // The lock ends with this block, so a slow encoding doesn't hold up other threads. Two of
        // them may then encode the same text; emplace keeps the first and each returns its own
        // equal symbol.
        if (auto found = cache.find(key); found != cache.end()) return found->second;
    }
    // When this throws, nothing has been stored, and the next call with the same text tries again.
    std::shared_ptr<const VectorSymbol> symbol = Encode(type, text);
    std::lock_guard lock(mutex);
    // A full cache is emptied at once. Symbols already handed out stay alive through their shared
    // pointers.
    if (cache.size() >= kCacheLimit) cache.clear();
    cache.emplace(std::move(key), symbol);
    return symbol;
}

bool SymbolTypeOfBarType(std::string_view barType, SymbolType& type) {
    static const std::pair<std::string_view, SymbolType> kTypes[] = {
        {"bcCodeEAN13", SymbolType::EAN},
        {"bcCodeEAN8", SymbolType::EAN},
        // Subset A's letters, digits and blank are subset B's: zint picks one.
        {"bcCode128A", SymbolType::Code128},
        {"bcCode128B", SymbolType::Code128B},
        {"bcCode128C", SymbolType::Code128},
        {"bcCode128", SymbolType::Code128},
        {"bcCode39", SymbolType::Code39},
        {"bcCode39Extended", SymbolType::Code39Extended},
        {"bcCode93", SymbolType::Code93},
        {"bcCode93Extended", SymbolType::Code93},  // zint's Code 93 holds the whole ASCII set
        {"bcCode_2_5_interleaved", SymbolType::Interleaved2of5},
        {"bcCode_2_5_industrial", SymbolType::Industrial2of5},
        {"bcCode_2_5_matrix", SymbolType::Matrix2of5},
        {"bcCodeCodabar", SymbolType::Codabar},
        {"bcCodeMSI", SymbolType::MSI},
        {"bcCodePostNet", SymbolType::PostNet},
    };
    // The name must match exactly, letter case included; for an unknown one type keeps the value
    // the caller gave it.
    for (const auto& [name, symbolType] : kTypes)
        if (name == barType) {
            type = symbolType;
            return true;
        }
    return false;
}

}  // namespace zor::report
