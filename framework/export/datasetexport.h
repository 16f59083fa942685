#pragma once
// The spreadsheet export of the dataset the user looks at, without its
// dialogs: the write by the file's extension with the dataset kept where it
// was, and the result dialog's two actions (open the file in the spreadsheet
// program, move it to another folder). The proposed name is the main data
// module's (TDMPrincipal::NombreFicheroExportacion).

#include <string>

namespace zor {

class DataSet;
class TZorAppOptCarpeta;

// Writes the records from the first to the last as ".xls", ".slk" (visible
// fields) or ".csv" by the extension, compared exactly in lower case; any
// other extension is refused before anything is touched. An existing file of
// the name is replaced. While writing, the hourglass shows and the dataset's
// controls are disabled; afterwards, even after a failure, the current record
// is the one before (a failure to return is ignored), the controls are
// enabled and the cursor reset. Returns the number of records written.
int ExportDataSetToFile(DataSet& dataSet, const std::string& fileName);

// The result dialog's text: "<count> registros exportados al fichero <file>".
std::string ExportResultMessage(int count, const std::string& fileName);

// Starts the spreadsheet program (option AccesoExcel) with the file as its
// one argument, in the file's folder, without waiting. No program raises
// the message asking to set it.
void AbrirEnHojaDeCalculo(TZorAppOptCarpeta& options, const std::string& fileName);

// Moves the file into folder and makes folder the export folder; returns the
// new full name. The file's own folder leaves everything as it is; a file of
// that name in the folder is replaced; a move that fails raises "No se puede
// mover el fichero <name> a la carpeta <folder>" and the file stays.
std::string MoverFicheroExportado(TZorAppOptCarpeta& options, const std::string& fileName,
                                  const std::string& folder);

}  // namespace zor
