#include "sentenciastarea.h"

#include <algorithm>

#include "dataset.h"

namespace zor {

namespace {

using Columnas = std::vector<std::string>;

const Columnas kClaveTarea = {"COD_LOTE", "NRO_LINEA"};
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

std::string Condicion(const Columnas& keys, const char* prefix) {
    std::string text = "Where ";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i > 0 ? " AND " : "") + std::string("A.") + keys[i] + " = :" + prefix + keys[i];
    return text;
}

// A new record writes its key only: the dataset posts it as soon as it is
// made (ClaveAuto), and what the user types then goes through the modify.
std::string Insertar(const std::string& table, const Columnas& all) {
    std::string names;
    std::string params;
    for (std::size_t i = 0; i < all.size(); ++i) {
        names += (i > 0 ? ", " : "") + all[i];
        params += (i > 0 ? ", :" : ":") + all[i];
    }
    return "Insert Into " + table + "(" + names + ")\nValues(" + params + ")";
}

std::string Borrar(const std::string& table, const Columnas& keys) {
    return "Delete From " + table + " A\n" + Condicion(keys, "");
}

std::string Refrescar(const std::string& table, const Columnas& keys) {
    return "Select *\nFrom " + table + " A\n" + Condicion(keys, "");
}

std::string SelectLineas(const std::string& table, const std::string& order) {
    return "Select *\nFrom " + table + " A\nwhere A.COD_LOTE = :\"Cab.COD_LOTE\" and A.NRO_LIN_TAREA = :\"Cab.NRO_LINEA\"\n"
           "order by " + order;
}

}  // namespace

std::string SentenciaModificar(const std::string& table, const Columnas& columns, const Columnas& keys) {
    std::string text = "Update " + table + " A Set \n";
    for (std::size_t i = 0; i < columns.size(); ++i)
        text += "A." + columns[i] + " = :" + columns[i] + (i + 1 < columns.size() ? ",\n" : "\n");
    return text + Condicion(keys, "OLD_");
}

const std::vector<SentenciasDataset>& SentenciasFormTarea() {
    static const std::vector<SentenciasDataset> sentencias = {
        {"Cab", "SS_TAREA", "Select *\nFrom SS_TAREA A\nwhere A.COD_LOTE = :COD_LOTE\norder by NRO_LINEA",
         Insertar("SS_TAREA", kClaveTarea), SentenciaModificar("SS_TAREA", kModificarTarea, kClaveTarea),
         Borrar("SS_TAREA", kClaveTarea), Refrescar("SS_TAREA", kClaveTarea), true},
        {"Lin", "SS_DOC", SelectLineas("SS_DOC", "NRO_LINEA"), Insertar("SS_DOC", kClaveLinea),
         SentenciaModificar("SS_DOC", kModificarDocumento, kClaveLinea), Borrar("SS_DOC", kClaveLinea),
         Refrescar("SS_DOC", kClaveLinea), true},
        {"LinParams", "SS_TAREA_PARAM", SelectLineas("SS_TAREA_PARAM", "A.NOMBRE"), "",
         SentenciaModificar("SS_TAREA_PARAM", kModificarParametro, kClaveParametro), "",
         Refrescar("SS_TAREA_PARAM", kClaveParametro), false},
        {"LinDest", "SS_TAREA_DEST", SelectLineas("SS_TAREA_DEST", "A.NRO_LINEA"),
         Insertar("SS_TAREA_DEST", kClaveLinea),
         SentenciaModificar("SS_TAREA_DEST", kModificarDestinatario, kClaveLinea), Borrar("SS_TAREA_DEST", kClaveLinea),
         Refrescar("SS_TAREA_DEST", kClaveLinea), true},
        {"LinImgEmail", "SS_TAREA_EMAIL_IMAGENES", SelectLineas("SS_TAREA_EMAIL_IMAGENES", "A.NRO_LINEA"), "",
         SentenciaModificar("SS_TAREA_EMAIL_IMAGENES", kModificarImagen, kClaveLinea), "",
         Refrescar("SS_TAREA_EMAIL_IMAGENES", kClaveLinea), false},
    };
    return sentencias;
}

const std::vector<std::string>& ColumnasModificablesDocumento() { return kModificarDocumento; }
const std::vector<std::string>& ClaveDocumento() { return kClaveLinea; }

std::string SentenciaModificarDocumento(const std::vector<std::string>& cambiados) {
    Columnas columns;
    for (const std::string& column : kModificarDocumento) {
        const bool siempre = std::find(kDocumentoSiempre.begin(), kDocumentoSiempre.end(), column) != kDocumentoSiempre.end();
        const bool editada = std::find(cambiados.begin(), cambiados.end(), column) != cambiados.end();
        if (siempre || editada) columns.push_back(column);
    }
    return SentenciaModificar("SS_DOC", columns, kClaveLinea);
}

void ProtegerColumnasNoEscritas(DataSet& dataSet, const Columnas& columns, const Columnas& keys) {
    const auto contiene = [](const Columnas& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (Field* field : dataSet.FieldList())
        if (!contiene(columns, field->FieldName()) && !contiene(keys, field->FieldName())) field->ReadOnly = true;
}

}  // namespace zor
