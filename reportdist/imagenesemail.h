#pragma once
// The images of a task's e-mail: the table SS_TAREA_EMAIL_IMAGENES kept in
// step with the local pictures that the three HTML texts of the body
// (prefix, body, signature) reference. A referenced file is read into its
// row (a new row gets the highest line of the task plus 10000); a
// reference whose file is missing gets a row without picture and a notice;
// rows whose name no text references any more are deleted.
//
// Everything runs on the caller's transaction and commits nothing: the
// task form synchronises inside the post of the task row, so that a
// refused row leaves no image change behind.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zor {

class FbDatabase;
class FbTransaction;

// The three HTML columns of SS_TAREA, in the order they are synchronised.
extern const std::array<const char*, 3> kCamposCuerpoEmail;

// The name a reference is stored under: the reference URL-decoded without
// its "file:///", cut to its last 254 characters when longer.
std::string NombreImagenEmail(const std::string& referencia);
// The names of the local images an HTML text references, in order.
std::vector<std::string> ImagenesReferenciadas(const std::string& html);

// "No existe la imagen "<path>" referenciada en el html. Tiene que
// insertarlo a mano en la rejilla "Imagenes""
std::string TextoImagenNoExiste(const std::string& path);

struct TareaEmail {
    std::string CodLote;
    int32_t NroLinea = 0;
    // The current texts, in the order of kCamposCuerpoEmail.
    std::array<std::string, 3> Cuerpos;
};

// Synchronises the images for the body columns among `cambiados` (field
// names; others are ignored). aviso receives the notice of each missing
// picture whose row has none. True when a body column was among them.
bool SincronizarImagenesEmail(FbDatabase& database, FbTransaction& transaction, const TareaEmail& tarea,
                              const std::vector<std::string>& cambiados,
                              const std::function<void(const std::string&)>& aviso);

}  // namespace zor
