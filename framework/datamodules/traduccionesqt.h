#pragma once
// Spanish for the few texts of Qt's own dialogs that the Spanish
// translations shipped with Qt 6.4 lack: the type column of the file
// dialog ("Folder", "Drive", "%1 File"), whose context was renamed in Qt 6
// and not translated since. Installed after Qt's translations, it is asked
// first and answers only for those texts.

#include <QTranslator>

namespace zor {

class TraduccionesQtQueFaltan : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

}  // namespace zor
