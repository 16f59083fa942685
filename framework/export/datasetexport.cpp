#include "framework/export/datasetexport.h"

#include "database/zorsylk.h"
#include "foundation/trace.h"
#include "foundation/zorappopt.h"
#include "platform/core/exception.h"
#include "platform/data/dataset.h"
#include "platform/dataexport/csvexport.h"
#include "platform/dataexport/xlsexport.h"
#include "platform/widgets/cursorguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <fstream>

namespace zor {
namespace {

namespace fs = std::filesystem;

// Back on the remembered record with the controls enabled, whatever the
// write did.
class KeepPosition {
public:
    explicit KeepPosition(DataSet& dataSet) : dataSet_(dataSet) {
        dataSet_.DisableControls();
        mark_ = dataSet_.GetBookmark();
    }
    ~KeepPosition() {
        try {
            if (mark_) dataSet_.GotoBookmark(mark_);
        } catch (const std::exception&) {
            // The record may have gone meanwhile; the export stands.
        }
        dataSet_.EnableControls();
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

private:
    DataSet& dataSet_;
    Bookmark mark_;
};

std::string Quoted(const std::string& text) {
    return text.find(' ') == std::string::npos ? text : "\"" + text + "\"";
}

std::ofstream CreateFile(const std::string& fileName) {
    std::ofstream out(fs::path(fileName), std::ios::binary | std::ios::trunc);
    if (!out) throw Exception("No se puede crear el fichero " + fileName);
    return out;
}

}  // namespace

int ExportDataSetToFile(DataSet& dataSet, const std::string& fileName) {
    const std::string extension = fs::path(fileName).extension().string();
    if (extension != ".xls" && extension != ".slk" && extension != ".csv")
        throw Exception("No se puede exportar a un fichero '" + extension +
                        "'. Elija un fichero .xls (hoja de cálculo), .slk (SYLK) o .csv.");
    QFile::remove(QString::fromStdString(fileName));

    widgets::OverrideCursor hourglass;
    KeepPosition keep(dataSet);
    dataSet.First();
    if (extension == ".slk") {
        std::ofstream out = CreateFile(fileName);
        return DataSetToSYLK(dataSet, out, false);
    }
    if (extension == ".csv") {
        std::ofstream out = CreateFile(fileName);
        return DataSetToCSV(dataSet, out);
    }
    return ExportDataSetToXls(dataSet, fileName);
}

std::string ExportResultMessage(int count, const std::string& fileName) {
    return std::to_string(count) + " registros exportados al fichero " + fileName;
}

void AbrirEnHojaDeCalculo(TZorAppOptCarpeta& options, const std::string& fileName) {
    const std::string program = options.AccesoExcel;
    if (program.empty())
        throw Exception(
            "Por favor, seleccione el acceso al programa de hoja de cálculo en las opciones del programa.");
    const std::string folder = fs::path(fileName).parent_path().string();
    ZTRACE(tlTrace, "Ejecutar Excel:     " + program);
    ZTRACE(tlTrace, "  con el parametro: " + Quoted(fileName));
    ZTRACE(tlTrace, "  y en la carpeta:  " + Quoted(folder));
    if (!QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(fileName)},
                                 QString::fromStdString(folder)))
        throw Exception("No se puede ejecutar el programa de hoja de cálculo " + program);
}

std::string MoverFicheroExportado(TZorAppOptCarpeta& options, const std::string& fileName,
                                  const std::string& folder) {
    const QFileInfo file(QString::fromStdString(fileName));
    const QString target = QDir(QString::fromStdString(folder)).filePath(file.fileName());
    // The file's own folder: deleting "the file already there" would delete
    // the export itself.
    if (QFileInfo(target).absoluteFilePath() == file.absoluteFilePath()) return fileName;
    if (QFile::exists(target)) QFile::remove(target);
    if (!QFile::rename(file.filePath(), target))
        throw Exception("No se puede mover el fichero " + file.fileName().toStdString() + " a la carpeta " + folder);
    options.SetExport(folder);
    return target.toStdString();
}

}  // namespace zor
