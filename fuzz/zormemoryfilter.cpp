// Filter texts from anywhere, typed into every kind of column of a memory
// table: the client-side filter by example and the table's own evaluation
// of the filter list. Either may refuse the text with one of the system's
// errors; nothing may crash, and a filtered table never shows a record it
// does not hold.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/zorfilter.h"
#include "database/zormemorytable.h"
#include "foundation/zorvariables.h"
#include "platform/core/cp1252.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/data/fields.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

const char* const kFields[] = {"NOMBRE", "IMPORTE", "N", "FECHA", "ALTA", "NOTAS", "OTRO"};

class Table {
public:
    Table() {
        auto& defs = table_.GetFieldDefs();
        defs.Add("NOMBRE", zor::FieldType::String, 40);
        defs.Add("IMPORTE", zor::FieldType::Float, 0);
        defs.Add("N", zor::FieldType::Integer, 0);
        defs.Add("FECHA", zor::FieldType::Date, 0);
        defs.Add("ALTA", zor::FieldType::DateTime, 0);
        defs.Add("NOTAS", zor::FieldType::Memo, 0);
        table_.Open();
        Row("O'Brien", 10.5, 1, zor::EncodeDate(2026, 2, 1), "nota ñ €");
        Row("Ñandú", -3, 2, zor::EncodeDate(1, 1, 1), "");
        table_.Append();
        table_.Post();  // every field NULL
        Row("€uro “caro” Š", 1e300, -2147483647, zor::EncodeDate(9999, 12, 31), "Ñ");
        rows_ = Count();
    }

    void Filter(const std::string& field, const std::string& text, bool ignoreCase) {
        zor::TFiltrosList filters;
        filters.AddObject(field + "=" + text, ignoreCase ? 1 : 0);
        table_.SetFiltros(filters);
        try {
            table_.SetFiltered(true);
            Check(Count() <= rows_);
        } catch (const zor::Exception&) {
            // The conversion error of an operand that is no number or date.
        }
        table_.SetFiltered(false);
        Check(Count() == rows_);
    }

    zor::TZorMemoryTable& Get() { return table_; }

private:
    void Row(const char* name, double amount, int n, zor::TDateTime date, const char* notes) {
        table_.Append();
        table_.FieldByName("NOMBRE").SetAsString(name);
        table_.FieldByName("IMPORTE").SetValue(zor::Variant(amount));
        table_.FieldByName("N").SetValue(zor::Variant(n));
        table_.FieldByName("FECHA").SetValue(zor::Variant(date));
        table_.FieldByName("ALTA").SetValue(zor::Variant(date + 0.5));
        table_.FieldByName("NOTAS").SetAsString(notes);
        table_.Post();
    }

    int Count() {
        int count = 0;
        for (table_.First(); !table_.Eof(); table_.Next()) ++count;
        return count;
    }

    zor::TZorMemoryTable table_;
    int rows_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Table table;
    static const bool ready = [] {
        zor::SetVariable("EMPRESA", "O'Neil, 1) or (1=1");
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const std::string field = kFields[data[0] % std::size(kFields)];
    const bool ignoreCase = (data[0] & 0x80) != 0;
    const std::string text =
        zor::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        const std::string expression =
            zor::FiltroToSQL(table.Get(), field, field, text, ignoreCase);
        // The client form names the column in brackets.
        Check(expression.empty() || expression.rfind("[" + field + "]", 0) == 0);
    } catch (const zor::Exception&) {
        // "Filtro incorrecto.", or the variable syntax error.
    }
    table.Filter(field, text, ignoreCase);
    return 0;
}
