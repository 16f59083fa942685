/*
 * Turns a pugixml parse status into a short Spanish phrase that can be shown to the user. The
 * function keeps no state, and each view it returns points at a string literal, so it stays valid
 * for the whole run and nobody has to free it.
 */
#include "platform/core/xmlparseerror.h"

namespace zor {

std::string_view DescripcionErrorXml(pugi::xml_parse_status status) {
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a status added by a newer pugixml.
    switch (status) {
        case pugi::status_ok: return "sin errores";
        case pugi::status_file_not_found: return "no se encuentra el fichero";
        case pugi::status_io_error: return "no se puede leer el fichero";
        case pugi::status_out_of_memory: return "no hay memoria suficiente";
        case pugi::status_internal_error: return "error interno del lector de XML";
        case pugi::status_unrecognized_tag: return "etiqueta no reconocida";
        case pugi::status_bad_pi: return "declaración o instrucción de proceso mal formada";
        case pugi::status_bad_comment: return "comentario mal formado";
        case pugi::status_bad_cdata: return "sección CDATA mal formada";
        case pugi::status_bad_doctype: return "declaración del tipo de documento mal formada";
        case pugi::status_bad_pcdata: return "texto mal formado";
        case pugi::status_bad_start_element: return "etiqueta de apertura mal formada";
        case pugi::status_bad_attribute: return "atributo mal formado";
        case pugi::status_bad_end_element: return "etiqueta de cierre mal formada";
        case pugi::status_end_element_mismatch: return "la etiqueta de cierre no corresponde a la de apertura";
        case pugi::status_append_invalid_root: return "no se puede añadir como raíz del documento";
        case pugi::status_no_document_element: return "el documento no tiene ningún elemento";
    }
    // Reached only by a status without a case above.
    return "error de XML desconocido";
}

}  // namespace zor
