/*
 * Filters the records of an in-memory dataset by a list of text conditions and numbers its new
 * rows. SetFiltered installs FiltrarRegistro as the record handler; it passes lines to
 * EvaluarFiltro, which picks the comparison by the field's type and answers with a FilterVerdict.
 * A row's number is worked out in DoBeforeInsert, while the cursor is still on the old row, kept
 * in campoIncValor_ and written by DoOnNewRecord, so the two must run in that order. InternalOpen
 * fills dic_ once, guarded by dicRead_.
 */
#include "database/zormemorytable.h"

#include <optional>

#include "database/zordbdic.h"
#include "database/zordicapply.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldclass.h"
#include "database/zorleedicint.h"
#include "foundation/zortext.h"
#include "platform/core/conversionerror.h"
#include "platform/core/datetext.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

// "¿" in UTF-8: the "does not contain" operator.
constexpr std::string_view kNotContains = "\xC2\xBF";

struct Condition {
    std::string_view op;  // empty: a prefix test on text, equality otherwise
    std::string_view operand;
};

// The first match wins, so two-character operators stand before the one-character ones they begin
// with: ">=10" gives ">=" and "10", while trying ">" first would leave "=10". The operand is a
// view into text, which must outlive the Condition.
Condition SplitOperator(std::string_view text) {
    for (std::string_view op :
         {std::string_view("<>"), std::string_view("<="), std::string_view(">="),
          std::string_view("<"), std::string_view(">"), std::string_view("="),
          std::string_view("?"), kNotContains})
        if (text.starts_with(op)) return {op, text.substr(op.size())};
    return {{}, text};
}

bool IsNumberType(FieldType type) {
    return type == FieldType::Smallint || type == FieldType::Integer ||
           type == FieldType::Largeint || type == FieldType::Float || type == FieldType::BCD;
}

bool IsDateType(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

FilterVerdict Verdict(bool accepted) {
    return accepted ? FilterVerdict::Accept : FilterVerdict::Reject;
}

// An ordering comparison (<0, 0, >0) judged by the operator; "?" and "¿"
// decide nothing here.
FilterVerdict Compare(std::string_view op, int order) {
    if (op.empty() || op == "=") return Verdict(order == 0);
    if (op == "<>") return Verdict(order != 0);
    if (op == "<") return Verdict(order < 0);
    if (op == "<=") return Verdict(order <= 0);
    if (op == ">") return Verdict(order > 0);
    if (op == ">=") return Verdict(order >= 0);
    return FilterVerdict::Undecided;
}

template <typename T>
int Order(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

FilterVerdict TextVerdict(const Field& field, const Condition& condition, bool ignoreCase) {
    std::string value = field.AsString();
    std::string operand(condition.operand);
    // Both sides are folded, so "ab" matches "Abeto" as "AB" against "ABETO". With an empty
    // operand the plain and "?" forms accept and the "¿" form rejects.
    if (ignoreCase) {
        value = Utf8UpperCase(value);
        operand = Utf8UpperCase(operand);
    }
    if (condition.op.empty()) return Verdict(value.starts_with(operand));
    if (condition.op == "?") return Verdict(value.find(operand) != std::string::npos);
    if (condition.op == kNotContains) return Verdict(value.find(operand) == std::string::npos);
    return Compare(condition.op, value.compare(operand));
}

}  // namespace

FilterVerdict EvaluarFiltro(const Field& field, std::string_view text, bool ignoreCase) {
    const Condition condition = SplitOperator(text);
    // Two apostrophes as operand ask about emptiness, whatever the field's type. This comes before
    // any conversion, so the test raises no error on a number or date field.
    if (condition.operand == "''") {
        if (condition.op == "=") return Verdict(field.IsNull() || Trim(field.AsString()).empty());
        if (condition.op == "<>") return Verdict(!field.IsNull());
        return FilterVerdict::Reject;
    }
    const FieldType type = field.DataType();
    if (type == FieldType::String) return TextVerdict(field, condition, ignoreCase);
    // Tested before the operand is converted, so a contains test on a number or date stays
    // undecided instead of raising the conversion error.
    if (condition.op == "?" || condition.op == kNotContains) return FilterVerdict::Undecided;
    if (IsNumberType(type)) {
        std::optional<double> operand = TryStrToFloat(condition.operand);
        if (!operand)
            throw Exception(NoEsNumeroValido(condition.operand));
        return Compare(condition.op, Order(field.AsFloat(), *operand));
    }
    if (IsDateType(type)) {
        std::optional<TDateTime> operand = TryStrToDate(condition.operand);
        if (!operand)
            throw Exception(NoEsFechaValida(condition.operand));
        return Compare(condition.op, Order(field.AsDateTime(), *operand));
    }
    return FilterVerdict::Undecided;
}

TZorMemoryTable::TZorMemoryTable() = default;

// The header only forward-declares TDicInterno, and unique_ptr needs the complete type to delete
// it, so the destructor cannot be defaulted there.
TZorMemoryTable::~TZorMemoryTable() = default;

void TZorMemoryTable::SetDicInterno(std::unique_ptr<TDicInterno> dic) {
    if (dic.get() != dic_.get()) dic_ = std::move(dic);
}

void TZorMemoryTable::InternalOpen() {
    MemoryData::InternalOpen();
    if (!dicRead_ && !TableName.empty() && IBTransaction != nullptr) {
        if (dic_ != nullptr)
            dic_->Reset();
        else
            SetDicInterno(std::make_unique<TDicInterno>());
        LeeDicInt(this, dic_.get(), false, nullptr);
        // Set only after the read has returned: if LeeDicInt throws, the next open tries again.
        dicRead_ = true;
    }
    // Runs whether or not anything was read above, so a dictionary given through SetDicInterno and
    // marked with SetDicLeido is applied as well.
    AplicarDicInterno(*this);
}

// Must agree with GetDicProperty, which answers an unknown name with an empty Variant and so
// cannot itself tell the caller that the name is unknown.
bool TZorMemoryTable::HasDicProperty(std::string_view name) const {
    const std::string upper = Utf8UpperCase(name);
    return upper == "TABLENAME" || upper == "CAMPOINC" || upper == "CAMPOINCVALOR" ||
           upper == "INSERCIONMANUAL" || upper == "LEVEL";
}

Variant TZorMemoryTable::GetDicProperty(std::string_view name) const {
    const std::string upper = Utf8UpperCase(name);
    if (upper == "TABLENAME") return Variant(TableName);
    if (upper == "CAMPOINC") return Variant(CampoInc);
    if (upper == "CAMPOINCVALOR") return Variant(campoIncValor_);
    if (upper == "INSERCIONMANUAL") return Variant(InsercionManual);
    if (upper == "LEVEL") return Variant(Level);
    return Variant();
}

bool TZorMemoryTable::SetDicProperty(std::string_view name, const Variant& value) {
    const std::string upper = Utf8UpperCase(name);
    if (upper == "TABLENAME")
        TableName = value.AsString();
    else if (upper == "CAMPOINC")
        CampoInc = value.AsString();
    else if (upper == "INSERCIONMANUAL")
        InsercionManual = value.AsBoolean();
    else if (upper == "LEVEL")
        Level = value.AsInteger();
    else
        return false;  // CampoIncValor is read-only
    return true;
}

void TZorMemoryTable::SetFiltros(const TFiltrosList& filters) {
    if (&filters == &filtros_) return;
    filtros_ = filters;
    // A list handed over while the filter is on shows its records at once.
    if (Active() && Filtered()) {
        CheckBrowseMode();
        First();
        Resync();
    }
}

void TZorMemoryTable::SetFiltered(bool value) {
    // The handler first: switching the filter on moves to the first record
    // it accepts.
    if (value)
        OnFilterRecord = [this](DataSet& dataSet, bool& accept) {
            FiltrarRegistro(dataSet, accept);
        };
    MemoryData::SetFiltered(value);
    if (!value) OnFilterRecord = nullptr;
}

DataSet::FieldClass TZorMemoryTable::GetFieldClass(FieldType type) const {
    return ZorFieldClass(type);
}

// The last decided verdict carries forward: after an accepted line, one that is undecided or names
// an unknown field changes nothing. The starting value is a rejection, so such a line in first
// place ends the loop and rejects the record.
void TZorMemoryTable::FiltrarRegistro(DataSet&, bool& accept) {
    FilterVerdict outcome = FilterVerdict::Reject;
    for (int i = 0; i < filtros_.Count(); ++i) {
        const Field* field = FindField(filtros_.Names(i));
        if (field != nullptr) {
            FilterVerdict verdict =
                EvaluarFiltro(*field, filtros_.ValueFromIndex(i), filtros_.Objects(i) == 1);
            if (verdict != FilterVerdict::Undecided) outcome = verdict;
        }
        if (outcome == FilterVerdict::Reject) break;
    }
    accept = outcome == FilterVerdict::Accept;
}

int32_t TZorMemoryTable::CurrentLineNumber() const {
    const Field* field = FindField(CampoInc);
    if (field == nullptr || IsEmpty() || field->IsNull()) return 0;
    return field->AsInteger();
}

void TZorMemoryTable::DoBeforeInsert() {
    MemoryData::DoBeforeInsert();
    if (CampoInc.empty() || FindField(CampoInc) == nullptr) return;
    // Automatic numbering goes 10000 past the current row: from 30000 to 40000, and in an empty
    // table to 10000.
    if (!InsercionManual) {
        // Wider than the field: one past the largest integer is refused by
        // the field, not wrapped round.
        campoIncValor_ = std::to_string(int64_t{CurrentLineNumber()} + 10000);
        return;
    }
    int32_t next = CurrentLineNumber();
    if (next == 0) next = 20000;
    // Prior moves the cursor to read the number of the row above, so the place is saved first and
    // restored afterwards; otherwise the insert would start from the wrong row.
    const Bookmark position = GetBookmark();
    Prior();
    // Bof after Prior means there is no row above, and 0 serves as the lower bound: before a first
    // row numbered 10000, the bounds are 0 and 10000.
    const int32_t previous = Bof() ? 0 : CurrentLineNumber();
    campoIncValor_ = std::to_string(LineaIntermedia(previous, next));
    if (position) GotoBookmark(position);
}

void TZorMemoryTable::DoOnNewRecord() {
    if (!CampoInc.empty())
        if (Field* field = FindField(CampoInc)) field->SetAsString(campoIncValor_);
    MemoryData::DoOnNewRecord();
}

}  // namespace zor
