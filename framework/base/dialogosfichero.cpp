/*
 * Runs modal Qt dialogs over the active window and returns the chosen path. Each chooser builds
 * its own dialog and lets Ejecutar show it; the two file choosers first have Preparar copy the
 * request into it. Preparar hands the request's filter to Qt as it stands, so it must already have
 * the form FiltroQt produces.
 */
#include "framework/base/dialogosfichero.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace zor {

std::string FiltroQt(std::string_view filtro) {
    const QStringList parts = QString::fromUtf8(filtro.data(), static_cast<qsizetype>(filtro.size())).split('|');
    QStringList entries;
    // Texts and patterns alternate, so the step is two: four parts give entries at 0 and 2. A last
    // text without a pattern is dropped, and an empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        // "*.*" means every file, also those without an extension.
        for (QString& pattern : patterns)
            if (pattern == "*.*") pattern = "*";
        entries << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return entries.join(";;").toStdString();
}

namespace {

std::optional<std::string> Ejecutar(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling and an empty selection both come back as nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::cleanPath(dialog.selectedFiles().constFirst()).toStdString();
}

void Preparar(QFileDialog& dialog, const widgets::FileRequest& request) {
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
    if (!request.filter.empty()) dialog.setNameFilter(QString::fromStdString(request.filter));
    // The first character is cut off as the dot: ".txt" becomes "txt". An extension passed without
    // its dot would lose a letter.
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension).remove(0, 1));
    // Comes after the folder is set, so that a bare file name is looked for there.
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
}

}  // namespace

std::optional<std::string> DialogoAbrirFichero(const widgets::FileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    Preparar(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Ejecutar(dialog);
}

std::optional<std::string> DialogoGuardarFichero(const widgets::FileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    Preparar(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    return Ejecutar(dialog);
}

std::optional<std::string> DialogoCarpeta(const std::string& caption, const std::string& folder) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(caption), QString::fromStdString(folder));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return Ejecutar(dialog);
}

}  // namespace zor
