#pragma once
// A design that prints a document twice, the copy in the field COPIA of
// LinDatos: a group on COPIA whose footer asks for a new page after it,
// one row per page (the data band is tall), and the footer "Hoja
// [PAGEDOC#]" on every page, which counts the pages of each copy; the
// group header names the company (a variable the form answers).

#include <string>

#include "platform/report/designedit.h"
#include "platform/report/designnodes.h"

namespace zor::test {

inline std::string DisenoDosCopias(const std::string& dataSet, const std::string& campo) {
    report::ReportDesign design = report::NewDesign();
    report::DesignPage page = design.Pages().front();
    const std::string copia = "[LinDatos.\"COPIA\"]";
    report::DesignObject cabecera = report::AddBand(page, report::BandType::GroupHeader, "GroupHeader1", 40, 20);
    report::SetValueAt(cabecera.Node(), "Condition", copia);
    report::AddView(page, report::ObjectKind::Memo, "Memo1", 20, 40, 400, 18).SetMemo("Copia " + copia + " de [NOMBRE_EMPRESA]");
    report::DesignObject datos = report::AddBand(page, report::BandType::MasterData, "MasterData1", 80, 600);
    report::SetValueAt(datos.Node(), "DatasetStr", dataSet);
    report::AddView(page, report::ObjectKind::Memo, "Memo2", 20, 80, 600, 18).SetMemo("[LinDatos.\"" + campo + "\"]");
    report::DesignObject pie = report::AddBand(page, report::BandType::GroupFooter, "GroupFooter1", 700, 20);
    report::SetValueAt(pie.Node(), "Condition", copia);
    pie.SetFlags(pie.Flags() | report::kBandNewPageAfter);
    report::AddView(page, report::ObjectKind::Memo, "Memo3", 20, 700, 400, 18).SetMemo("Fin de la copia " + copia);
    report::AddBand(page, report::BandType::PageFooter, "PageFooter1", 1000, 20);
    report::AddView(page, report::ObjectKind::Memo, "Memo4", 20, 1000, 400, 18).SetMemo("Hoja [PAGEDOC#]");
    return design.ToText();
}

// The row source of a design above: every row of select twice, the copy
// number in COPIA.
inline std::string ConsultaDosCopias(const std::string& select) {
    return "select c.COPIA, d.* from (" + select +
           ") d cross join (select 1 as COPIA from RDB$DATABASE union all select 2 from RDB$DATABASE) c "
           "order by c.COPIA";
}

}  // namespace zor::test
