/*
 * Fills a dataset that has no definitions yet: it adds them, opens the table, adjusts three fields
 * and posts three records. The exact values matter, because tests compare exported output with
 * them. The cursor ends on the third record, so a test that needs the first must move there.
 */
#pragma once
// A memory dataset with one field of each exported type, a hidden one among
// them, and three records: full, nearly all NULL, and one with the awkward
// values (separators, quotes, line breaks, negative numbers).

#include "platform/core/datetime.h"
#include "platform/core/formatsettings.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"

namespace zor::test {

inline void FillEveryType(MemoryData& data) {
    auto& defs = data.GetFieldDefs();
    defs.Add("ID", FieldType::Integer);
    defs.Add("NOMBRE", FieldType::String, 40);
    defs.Add("IMPORTE", FieldType::Float);
    defs.Add("CANTIDAD", FieldType::BCD);
    defs.Add("ACTIVO", FieldType::Boolean);
    defs.Add("FECHA", FieldType::Date);
    defs.Add("HORA", FieldType::Time);
    defs.Add("MOMENTO", FieldType::DateTime);
    defs.Add("NOTAS", FieldType::Memo);
    defs.Add("OCULTO", FieldType::String, 20);
    data.Open();
    // The property belongs to NumericField, hence the cast; it is unchecked, so IMPORTE has to
    // stay a numeric type.
    static_cast<NumericField&>(data.FieldByName("IMPORTE")).IsCurrency = true;
    data.FieldByName("OCULTO").Visible = false;
    // Differs from the field name, so the header shows which of the two an export uses.
    data.FieldByName("NOMBRE").SetDisplayLabel("Nombre del cliente");

    data.Append();
    data.FieldByName("ID").SetAsInteger(1);
    data.FieldByName("NOMBRE").SetAsString("Año señal");
    data.FieldByName("IMPORTE").SetAsFloat(1234.5);
    data.FieldByName("CANTIDAD").SetAsFloat(12.3456);
    data.FieldByName("ACTIVO").SetAsBoolean(true);
    data.FieldByName("FECHA").SetAsDateTime(EncodeDate(2024, 1, 1));
    data.FieldByName("HORA").SetAsDateTime(EncodeTime(18, 0, 0, 0));
    data.FieldByName("MOMENTO").SetAsDateTime(EncodeDate(2024, 1, 1));
    data.FieldByName("NOTAS").SetAsString("Ωμέγα 中文");
    data.FieldByName("OCULTO").SetAsString("invisible");
    data.Post();

    data.Append();
    data.FieldByName("ID").SetAsInteger(2);
    // A zero that is set is a value, not Null: it is exported as 00:00:00, while the unset fields
    // stay empty.
    data.FieldByName("HORA").SetAsDateTime(0);  // midnight
    data.FieldByName("MOMENTO").SetAsDateTime(EncodeTime(6, 0, 0, 0));
    data.Post();

    data.Append();
    data.FieldByName("ID").SetAsInteger(3);
    data.FieldByName("NOMBRE").SetAsString("Núñez, \"Pepe\"");
    data.FieldByName("IMPORTE").SetAsFloat(-0.5);
    data.FieldByName("CANTIDAD").SetAsFloat(-7);
    data.FieldByName("ACTIVO").SetAsBoolean(false);
    data.FieldByName("FECHA").SetAsDateTime(EncodeDate(1999, 12, 31));
    // Dates count in days, so adding 0.75 gives 18:00 on that day.
    data.FieldByName("MOMENTO").SetAsDateTime(EncodeDate(2024, 1, 1) + 0.75);
    data.FieldByName("NOTAS").SetAsString("dos\r\nlíneas");
    data.Post();
}

}  // namespace zor::test
