/*
 * Picks an exporter by the file name's extension; the PDF exporter is given the file name itself,
 * while the other formats are built as one whole text first and handed to WriteText.
 */
#include "platform/report/reportexportfile.h"

#include <filesystem>
#include <fstream>

#include "platform/core/utf8.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexports.h"
#include "platform/report/reportrenderer.h"

namespace zor::report {
namespace {

void WriteText(const std::string& fileName, const std::string& text) {
    std::ofstream out(std::filesystem::u8path(fileName), std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a full disk shows up here just as a failed
    // open does.
    out.close();
    if (!out) throw EReportError("No se puede escribir el fichero " + fileName);
}

}  // namespace

void SaveExport(const PreparedReport& report, const std::string& fileName) {
    // Lower case makes .PDF and .pdf the same; a name without an extension ends in the last
    // branch.
    const std::string extension = Utf8LowerCase(std::filesystem::u8path(fileName).extension().string());
    if (extension == ".pdf")
        ExportPdf(report, fileName);
    else if (extension == ".csv")
        WriteText(fileName, ExportCsv(report));
    else if (extension == ".htm" || extension == ".html")
        WriteText(fileName, ExportHtml(report));
    else if (extension == ".txt")
        WriteText(fileName, ExportText(report));
    else
        throw EReportError("Formato de exportación desconocido: " + extension);
}

}  // namespace zor::report
