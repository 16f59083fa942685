/*
 * Holds the SQL texts of the task form's datasets and the column lists they are built from. The
 * key lists feed the insert, delete and refresh texts and the condition of the modify, so a change
 * to one list reaches several statements. Cab is the task, and the other datasets select their
 * rows by its key. For documents, SentenciaModificarDocumento builds a narrower modify from the
 * edited columns, and ProtegerColumnasNoEscritas locks the fields that neither the insert nor the
 * modify writes.
 */
#include "reportdist/sentenciastarea.h"

#include <algorithm>

#include "platform/data/dataset.h"
#include "reportdist/sentenciasform.h"

namespace zor {

namespace {

const Columnas kClaveTarea = {"COD_LOTE", "NRO_LINEA"};
// NRO_LIN_TAREA holds the task's NRO_LINEA; the NRO_LINEA of this key numbers the row within the
// task.
const Columnas kClaveLinea = {"COD_LOTE", "NRO_LIN_TAREA", "NRO_LINEA"};
const Columnas kClaveParametro = {"COD_LOTE", "NRO_LIN_TAREA", "NOMBRE"};

const Columnas kModificarTarea = {
    "NOMBRE",         "DESCRIPCION",     "SUSPENDER_ON_ERROR",  "PARAR_ON_ERROR",       "EJEC_SIEMPRE",
    "FALLO_ENVIO_ES_ERROR", "COD_LISTA_DEST", "COD_EMAIL_PLANTILLA", "EMAIL_ASUNTO", "EMAIL_CUERPO_PREFIJO",
    "EMAIL_CUERPO",   "EMAIL_CUERPO_FIRMA", "CON_USUARIO",       "CON_GRUPO",            "CON_CONTRASENA",
    "ACTIVO",         "EMAIL_DE",        "TIPO_TAREA",          "COD_SERVIDOR_SMTP",    "EMAIL_CONTESTAR_A"};
const Columnas kModificarDocumento = {"NOMBRE", "DESCRIPCION", "COMANDO", "DISENO_LAZ", "COD_FORMATO_EXPORT"};
// Written on every modify of a document; the others only when edited.
const Columnas kDocumentoSiempre = {"NOMBRE", "COD_FORMATO_EXPORT"};
const Columnas kModificarParametro = {"VALOR", "COD_LISTA_DEST", "NOMBRE_CAMPO_DSET", "ETIQUETA"};
const Columnas kModificarDestinatario = {"TIPO_DESTINATARIO", "DESTINATARIO", "COD_LISTA_DEST",
                                         "NOMBRE_CAMPO_DSET", "ETIQUETA"};
const Columnas kModificarImagen = {"NOMBRE_FICHERO", "CONTENIDO"};

// For the keys COD_LOTE and NRO_LINEA with the prefix "OLD_" this gives "Where A.COD_LOTE =
// :OLD_COD_LOTE AND A.NRO_LINEA = :OLD_NRO_LINEA".
std::string Condicion(const Columnas& keys, const char* prefix) {
    std::string text = "Where ";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i > 0 ? " AND " : "") + std::string("A.") + keys[i] + " = :" + prefix + keys[i];
    return text;
}

// The prefix goes on the key's parameters alone; the columns being set bind to their plain names.
std::string Modificar(const std::string& table, const Columnas& columns, const Columnas& keys) {
    return SentenciaModificar(table, columns, Condicion(keys, "OLD_"));
}

std::string Borrar(const std::string& table, const Columnas& keys) {
    return "Delete From " + table + " A\n" + Condicion(keys, "");
}

std::string Refrescar(const std::string& table, const Columnas& keys) {
    return "Select *\nFrom " + table + " A\n" + Condicion(keys, "");
}

// The quotes let a parameter name contain a point. Both parameters name columns of Cab, which ties
// the lines to the task there.
std::string SelectLineas(const std::string& table, const std::string& order) {
    return "Select *\nFrom " + table + " A\nwhere A.COD_LOTE = :\"Cab.COD_LOTE\" and A.NRO_LIN_TAREA = :\"Cab.NRO_LINEA\"\n"
           "order by " + order;
}

}  // namespace

// A new record writes its key only: the dataset posts it as soon as it is
// made (ClaveAuto), and what the user types then goes through the modify.
const std::vector<SentenciasDataset>& SentenciasFormTarea() {
    // Built on the first call and shared by later ones. It reads the column lists above, so it
    // must not be called while another file's static objects are still being initialised.
    // LinParams and LinImgEmail have empty insert and delete texts: these entries only select,
    // modify and refresh.
    static const std::vector<SentenciasDataset> sentencias = {
        {"Cab", "SS_TAREA", "Select *\nFrom SS_TAREA A\nwhere A.COD_LOTE = :COD_LOTE\norder by NRO_LINEA",
         SentenciaInsertar("SS_TAREA", kClaveTarea), Modificar("SS_TAREA", kModificarTarea, kClaveTarea),
         Borrar("SS_TAREA", kClaveTarea), Refrescar("SS_TAREA", kClaveTarea), true},
        {"Lin", "SS_DOC", SelectLineas("SS_DOC", "NRO_LINEA"), SentenciaInsertar("SS_DOC", kClaveLinea),
         Modificar("SS_DOC", kModificarDocumento, kClaveLinea), Borrar("SS_DOC", kClaveLinea),
         Refrescar("SS_DOC", kClaveLinea), true},
        {"LinParams", "SS_TAREA_PARAM", SelectLineas("SS_TAREA_PARAM", "A.NOMBRE"), "",
         Modificar("SS_TAREA_PARAM", kModificarParametro, kClaveParametro), "",
         Refrescar("SS_TAREA_PARAM", kClaveParametro), false},
        {"LinDest", "SS_TAREA_DEST", SelectLineas("SS_TAREA_DEST", "A.NRO_LINEA"),
         SentenciaInsertar("SS_TAREA_DEST", kClaveLinea),
         Modificar("SS_TAREA_DEST", kModificarDestinatario, kClaveLinea), Borrar("SS_TAREA_DEST", kClaveLinea),
         Refrescar("SS_TAREA_DEST", kClaveLinea), true},
        {"LinImgEmail", "SS_TAREA_EMAIL_IMAGENES", SelectLineas("SS_TAREA_EMAIL_IMAGENES", "A.NRO_LINEA"), "",
         Modificar("SS_TAREA_EMAIL_IMAGENES", kModificarImagen, kClaveLinea), "",
         Refrescar("SS_TAREA_EMAIL_IMAGENES", kClaveLinea), false},
    };
    return sentencias;
}

void ProtegerColumnasNoEscritas(DataSet& dataSet) {
    // The key columns are added because the insert writes them although the modify does not;
    // without them they would become read-only.
    Columnas written = kClaveLinea;
    written.insert(written.end(), kModificarDocumento.begin(), kModificarDocumento.end());
    SoloLecturaFueraDe(dataSet, written);
}

std::string SentenciaModificarDocumento(const std::vector<std::string>& cambiados) {
    Columnas columns;
    // Walking the full list keeps its column order and drops unknown names. With only COMANDO
    // edited, the statement sets NOMBRE, COMANDO and COD_FORMATO_EXPORT; with nothing edited the
    // two fixed columns remain, so the Set is never empty.
    for (const std::string& column : kModificarDocumento) {
        const bool siempre = std::find(kDocumentoSiempre.begin(), kDocumentoSiempre.end(), column) != kDocumentoSiempre.end();
        const bool editada = std::find(cambiados.begin(), cambiados.end(), column) != cambiados.end();
        if (siempre || editada) columns.push_back(column);
    }
    return Modificar("SS_DOC", columns, kClaveLinea);
}

}  // namespace zor
