#include "platform/report/designer/designertexts.h"

namespace zor::report {

QString BandTitle(BandType type) {
    switch (type) {
        case BandType::ReportTitle:
            return "Título del informe";
        case BandType::ReportSummary:
            return "Resumen del informe";
        case BandType::PageHeader:
            return "Cabecera de página";
        case BandType::PageFooter:
            return "Pie de página";
        case BandType::MasterHeader:
            return "Cabecera maestra";
        case BandType::MasterData:
            return "Datos maestros";
        case BandType::MasterFooter:
            return "Pie maestro";
        case BandType::DetailHeader:
            return "Cabecera de detalle";
        case BandType::DetailData:
            return "Datos de detalle";
        case BandType::DetailFooter:
            return "Pie de detalle";
        case BandType::SubDetailHeader:
            return "Cabecera de subdetalle";
        case BandType::SubDetailData:
            return "Datos de subdetalle";
        case BandType::SubDetailFooter:
            return "Pie de subdetalle";
        case BandType::Overlay:
            return "Superpuesta";
        case BandType::ColumnHeader:
            return "Cabecera de columna";
        case BandType::ColumnFooter:
            return "Pie de columna";
        case BandType::GroupHeader:
            return "Cabecera de grupo";
        case BandType::GroupFooter:
            return "Pie de grupo";
        case BandType::CrossHeader:
            return "Cabecera cruzada";
        case BandType::CrossData:
            return "Datos cruzados";
        case BandType::CrossFooter:
            return "Pie cruzado";
        case BandType::Child:
            return "Banda hija";
        case BandType::None:
            return "Sin tipo";
        case BandType::Unknown:
            break;
    }
    return "Banda desconocida";
}

const std::vector<BandType>& InsertableBands() {
    static const std::vector<BandType> bands = {
        BandType::ReportTitle,     BandType::PageHeader,    BandType::ColumnHeader,
        BandType::MasterHeader,    BandType::GroupHeader,   BandType::MasterData,
        BandType::DetailHeader,    BandType::DetailData,    BandType::DetailFooter,
        BandType::SubDetailHeader, BandType::SubDetailData, BandType::SubDetailFooter,
        BandType::GroupFooter,     BandType::MasterFooter,  BandType::ColumnFooter,
        BandType::ReportSummary,   BandType::PageFooter};
    return bands;
}

bool IsDataBand(BandType type) {
    return type == BandType::MasterData || type == BandType::DetailData ||
           type == BandType::SubDetailData;
}

const std::vector<QString>& BarcodeTypes() {
    static const std::vector<QString> types = {"QR", "MICROQR", "AZTEC", "DATAMATRIX"};
    return types;
}

}  // namespace zor::report
