/*
 * Brings the stored image rows of one task into line with the pictures its e-mail texts reference.
 * SincronizarImagenesEmail works in two passes: the changed texts are parsed and their references
 * looked up and saved, then the unchanged texts are parsed for their names alone. The deletion has
 * to come after both passes, because a picture dropped from one text may still be used by another.
 * NombreImagenEmail gives the name that links a reference to its row, so saving and deleting must
 * both go through it.
 */
#include "reportdist/imagenesemail.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "foundation/zorhtml.h"
#include "platform/core/stringlist.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

// A column's position here is also its index in TareaEmail::Cuerpos and in the flags of
// SincronizarImagenesEmail, so the order cannot change in one place alone.
const std::array<const char*, 3> kCamposCuerpoEmail = {"EMAIL_CUERPO_PREFIJO", "EMAIL_CUERPO", "EMAIL_CUERPO_FIRMA"};

namespace {

// NOMBRE_FICHERO holds at most this many characters.
constexpr std::size_t kLongitudNombre = 254;

constexpr const char* kBuscar =
    "select NRO_LINEA, CONTENIDO from SS_TAREA_EMAIL_IMAGENES where COD_LOTE = :COD_LOTE and "
    "NRO_LIN_TAREA = :NRO_LIN_TAREA and NOMBRE_FICHERO = :NOMBRE_FICHERO rows 1";
// A task without rows gets 10000, since max over no rows is NULL; one whose highest line is 20000
// gets 30000.
constexpr const char* kSiguiente =
    "select coalesce(max(NRO_LINEA) + 10000, 10000) from SS_TAREA_EMAIL_IMAGENES where COD_LOTE = :COD_LOTE "
    "and NRO_LIN_TAREA = :NRO_LIN_TAREA";
// Without a MATCHING clause Firebird matches on the primary key, so the same statement serves a
// row that was found and a new one.
constexpr const char* kGuardar =
    "update or insert into SS_TAREA_EMAIL_IMAGENES (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, NOMBRE_FICHERO, "
    "CONTENIDO) values (:COD_LOTE, :NRO_LIN_TAREA, :NRO_LINEA, :NOMBRE_FICHERO, :CONTENIDO)";
// The names come back to C++ and unreferenced rows go one by one by their
// key: a name taken from the HTML never becomes part of a statement.
constexpr const char* kNombresTarea =
    "select NRO_LINEA, NOMBRE_FICHERO from SS_TAREA_EMAIL_IMAGENES where COD_LOTE = :COD_LOTE and "
    "NRO_LIN_TAREA = :NRO_LIN_TAREA";
constexpr const char* kBorrar =
    "delete from SS_TAREA_EMAIL_IMAGENES where COD_LOTE = :COD_LOTE and NRO_LIN_TAREA = :NRO_LIN_TAREA and "
    "NRO_LINEA = :NRO_LINEA";

// The server compares texts without their trailing blanks.
std::string SinBlancosFinales(std::string text) {
    // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// nullopt means that no file could be opened; a file of zero bytes gives an empty vector instead,
// which Guardar still stores as content.
std::optional<std::vector<uint8_t>> LeerFichero(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) return std::nullopt;
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Serves one task: each statement is prepared on its first use and run again for the later
// references with new parameter values.
class Sentencias {
public:
    Sentencias(FbDatabase& database, FbTransaction& transaction, const TareaEmail& tarea)
        : database_(database), transaction_(transaction), tarea_(tarea) {}

    // A statement with the task's key set.
    FbStatement& Preparar(std::unique_ptr<FbStatement>& statement, const char* sql, const char* taskLine) {
        // Only the task's key is set here; the caller has to set the remaining parameters before
        // it executes the statement.
        if (!statement) {
            statement = std::make_unique<FbStatement>(&database_, &transaction_);
            statement->SetSQL(sql);
            statement->Prepare();
        }
        statement->ParamByName("COD_LOTE").SetAsString(tarea_.CodLote);
        statement->ParamByName(taskLine).SetAsInteger(tarea_.NroLinea);
        return *statement;
    }

    // Reads or stores the reference's row; the notice when its picture is
    // missing and its row has none.
    void Guardar(const std::string& path, const std::string& name,
                 const std::function<void(const std::string&)>& aviso) {
        FbStatement& find = Preparar(buscar_, kBuscar, "NRO_LIN_TAREA");
        find.ParamByName("NOMBRE_FICHERO").SetAsString(name);
        // -1 stands for no row found. contentMissing starts as true so that a reference without a
        // row counts as lacking its picture.
        int32_t line = -1;
        bool contentMissing = true;
        {
            // The block ends the closer's life before the table is written below.
            FbCursorCloser closer(find);
            find.ExecQuery();
            if (!find.Eof()) {
                line = find.FieldByName("NRO_LINEA").AsInteger();
                contentMissing = find.FieldByName("CONTENIDO").IsNull();
            }
        }
        const bool found = line != -1;
        if (!found) {
            FbStatement& next = Preparar(siguiente_, kSiguiente, "NRO_LIN_TAREA");
            FbCursorCloser closer(next);
            next.ExecQuery();
            line = next.Fields(0).AsInteger();
        }
        const std::optional<std::vector<uint8_t>> bytes = LeerFichero(path);
        // A file that was read is always stored, over the found row or in a new one. Without a
        // file, a new name still gets a row with a NULL picture, but an existing row is left
        // alone, so a picture stored earlier is not wiped.
        if (bytes || !found) {
            FbStatement& save = Preparar(guardar_, kGuardar, "NRO_LIN_TAREA");
            save.ParamByName("NRO_LINEA").SetAsInteger(line);
            save.ParamByName("NOMBRE_FICHERO").SetAsString(name);
            if (bytes)
                save.ParamByName("CONTENIDO").SetAsBytes(*bytes);
            else
                save.ParamByName("CONTENIDO").Clear();
            save.ExecQuery();
            save.Close();
        }
        if (!bytes && contentMissing && aviso) aviso(TextoImagenNoExiste(path));
    }

    // Expects the names of all three texts, not just the changed ones: a stored name absent from
    // the list loses its row.
    void BorrarNoReferenciadas(const std::vector<std::string>& referenced) {
        std::vector<std::string> kept;
        kept.reserve(referenced.size() + 1);
        // An empty name counts as kept, as the list of kept names always
        // held one.
        kept.emplace_back();
        for (const std::string& name : referenced) kept.push_back(SinBlancosFinales(name));
        // The lines are gathered first and deleted once the cursor's block has ended, so the table
        // is not changed while it is being read.
        std::vector<int32_t> lines;
        {
            FbStatement& names = Preparar(nombres_, kNombresTarea, "NRO_LIN_TAREA");
            FbCursorCloser closer(names);
            names.ExecQuery();
            for (; !names.Eof(); names.Next()) {
                FbColumn name = names.FieldByName("NOMBRE_FICHERO");
                // A row without name is no reference's: it stays.
                if (name.IsNull()) continue;
                if (std::find(kept.begin(), kept.end(), SinBlancosFinales(name.AsString())) == kept.end())
                    lines.push_back(names.FieldByName("NRO_LINEA").AsInteger());
            }
        }
        for (int32_t line : lines) {
            FbStatement& remove = Preparar(borrar_, kBorrar, "NRO_LIN_TAREA");
            remove.ParamByName("NRO_LINEA").SetAsInteger(line);
            remove.ExecQuery();
            remove.Close();
        }
    }

private:
    FbDatabase& database_;
    FbTransaction& transaction_;
    // Held by reference, like the database and the transaction, so the task must outlive this
    // object.
    const TareaEmail& tarea_;
    std::unique_ptr<FbStatement> buscar_, siguiente_, guardar_, nombres_, borrar_;
};

}  // namespace

// Length is counted in characters and only then turned into a byte offset, so no UTF-8 sequence is
// split. A path of 300 characters loses its first 46; the end is kept because it holds the file
// name.
std::string NombreImagenEmail(const std::string& referencia) {
    const std::string path = FileUrlToPath(referencia);
    const std::size_t length = Utf8Length(path);
    if (length <= kLongitudNombre) return path;
    return path.substr(Utf8ByteOffset(path, length - kLongitudNombre));
}

std::vector<std::string> ImagenesReferenciadas(const std::string& html) {
    std::string text = html;
    StringList images;
    // The parser works on a copy, and the plain text it produces is dropped; only the list of
    // images is used.
    HtmlToText(text, nullptr, &images, false);
    std::vector<std::string> names;
    for (int i = 0; i < images.Count(); ++i) names.push_back(images[i]);
    return names;
}

std::string TextoImagenNoExiste(const std::string& path) {
    return "No existe la imagen \"" + path +
           "\" referenciada en el html. Tiene que insertarlo a mano en la rejilla \"Imagenes\"";
}

bool SincronizarImagenesEmail(FbDatabase& database, FbTransaction& transaction, const TareaEmail& tarea,
                              const std::vector<std::string>& cambiados,
                              const std::function<void(const std::string&)>& aviso) {
    Sentencias sentencias(database, transaction, tarea);
    std::vector<std::string> referenced;
    std::array<bool, 3> changed{};
    for (const std::string& field : cambiados) {
        // The comparison is exact in case, so a field name written otherwise is ignored like any
        // foreign column.
        const auto column = std::find(kCamposCuerpoEmail.begin(), kCamposCuerpoEmail.end(), field);
        if (column == kCamposCuerpoEmail.end()) continue;
        const auto index = static_cast<std::size_t>(column - kCamposCuerpoEmail.begin());
        // A field edited twice since the last post is read once.
        if (changed[index]) continue;
        changed[index] = true;
        for (const std::string& reference : ImagenesReferenciadas(tarea.Cuerpos[index])) {
            const std::string name = NombreImagenEmail(reference);
            referenced.push_back(name);
            // The file is read by its full path, while the row is found by the name, which may
            // have been cut.
            sentencias.Guardar(FileUrlToPath(reference), name, aviso);
        }
    }
    const bool bodyChanged = std::find(changed.begin(), changed.end(), true) != changed.end();
    // With no body column changed, no text can have dropped a reference, so the stored rows need
    // no check.
    if (!bodyChanged) return false;
    for (std::size_t index = 0; index < kCamposCuerpoEmail.size(); ++index) {
        // The changed texts gave their names above. The others add theirs without reading any
        // file; if they were left out, their rows would be deleted below.
        if (changed[index]) continue;
        for (const std::string& reference : ImagenesReferenciadas(tarea.Cuerpos[index]))
            referenced.push_back(NombreImagenEmail(reference));
    }
    sentencias.BorrarNoReferenciadas(referenced);
    return true;
}

}  // namespace zor
