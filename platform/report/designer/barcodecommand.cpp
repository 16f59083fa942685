#include "platform/report/designer/barcodecommand.h"

#include <QRegularExpression>
#include <QStringList>

namespace zor::report {

std::optional<BarcodeCommand> ReadBarcodeCommand(const QString& memo) {
    const QString text = memo.trimmed();
    if (!text.startsWith("CODIGOBARRA", Qt::CaseInsensitive)) return std::nullopt;
    QString arguments = text.mid(11);
    // "CODIGOBARRA:value,type" or "CODIGOBARRA(value;type)".
    if (arguments.startsWith(':'))
        arguments.remove(0, 1);
    else if (arguments.startsWith('(') && arguments.endsWith(')'))
        arguments = arguments.mid(1, arguments.size() - 2);
    const QStringList words = arguments.split(QRegularExpression("[,;]"), Qt::SkipEmptyParts);
    BarcodeCommand command;
    if (!words.isEmpty()) command.value = words.front().trimmed();
    command.type = words.size() > 1 ? words[1].trimmed().toUpper() : QString("QR");
    return command;
}

QString BarcodeMemo(const BarcodeCommand& command) {
    return "CODIGOBARRA:" + command.value + "," + command.type + "\n";
}

}  // namespace zor::report
