#pragma once
// A picture that draws a barcode holds the command "CODIGOBARRA:value,type"
// in its memo (the report extension reads it as it prints).

#include <QString>

#include <optional>

namespace zor::report {

struct BarcodeCommand {
    QString value;  // an expression such as [LinDatos."CODIGO"], or a text
    QString type;   // QR, MICROQR, AZTEC, DATAMATRIX
};

// The command of a picture's memo; nullopt when the memo holds none.
std::optional<BarcodeCommand> ReadBarcodeCommand(const QString& memo);
// The memo text of a command, with the line end memos end with.
QString BarcodeMemo(const BarcodeCommand& command);

}  // namespace zor::report
