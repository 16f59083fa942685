#include "framework/controls/editmask.h"

#include <QStringList>

namespace zor {

namespace {

// The mask's characters that Qt would take as its own when meant literally.
constexpr std::u16string_view kQtMaskCharacters = u"AaNnXx9D0d#HhBb><!\\[]{}";

QChar QtMaskCharacter(QChar delphi) {
    switch (delphi.unicode()) {
    case 'L': return u'A';  // letter, required
    case 'l': return u'a';  // letter, optional
    case 'A': return u'N';  // letter or digit, required
    case 'a': return u'n';  // letter or digit, optional
    case 'C': return u'X';  // any character, required
    case 'c': return u'x';  // any character, optional
    case '0': return u'9';  // digit, required
    case '9': return u'0';  // digit, optional
    case '#': return u'#';  // digit or sign, optional
    default: return QChar();
    }
}

}  // namespace

QString EditMaskToInputMask(std::string_view editMask) {
    const QString text = QString::fromUtf8(editMask.data(), static_cast<qsizetype>(editMask.size()));
    const QStringList parts = text.split(u';');
    const QString mask = parts.value(0);
    if (mask.isEmpty()) return {};
    QString result;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size()) {
            result += u'\\';
            result += mask[++i];
        } else if (c == u'!') {
            continue;
        } else if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
            result += u'!';
            ++i;
        } else if (c == u'>' || c == u'<') {
            result += c;
        } else if (QChar qt = QtMaskCharacter(c); !qt.isNull()) {
            result += qt;
        } else {
            if (kQtMaskCharacters.find(c.unicode()) != std::u16string_view::npos) result += u'\\';
            result += c;
        }
    }
    const QString blank = parts.value(2);
    result += u';';
    result += blank.isEmpty() ? QChar(u'_') : blank[0];
    return result;
}

}  // namespace zor
