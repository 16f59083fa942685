// The SYLK and ".xls" writers fed odd values: a dataset of up to four
// fields of any type, whose records the fuzzer fills with any number, date,
// text or flag (NaN, infinities, dates past the calendar, texts with
// control characters and broken UTF-8). Each writer either refuses the
// dataset with one of the system's errors or writes it whole; SYLK ends
// with its end record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "database/zorsylk.h"
#include "fuzz/support/workfolder.h"
#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/dataexport/xlsexport.h"

namespace {

using zor::FieldType;

constexpr FieldType kTypes[] = {FieldType::String, FieldType::Smallint, FieldType::Integer, FieldType::Largeint,
                                FieldType::Boolean, FieldType::Float,   FieldType::BCD,     FieldType::Date,
                                FieldType::Time,   FieldType::DateTime, FieldType::Memo};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
    double Number() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string Text() {
        const std::size_t length = Byte();
        std::string text;
        while (text.size() < length && !Empty()) text += static_cast<char>(Byte());
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Any 64-bit integer the bits may spell; 0 for what no integer holds.
int64_t Whole(double value) {
    return value >= -9.2e18 && value <= 9.2e18 ? static_cast<int64_t>(value) : 0;
}

void SetField(zor::Field& field, Input& input) {
    const std::uint8_t how = input.Byte();
    if (how % 8 == 0) return;  // left NULL
    switch (field.DataType()) {
        case FieldType::String:
        case FieldType::Memo: field.SetAsString(input.Text()); break;
        case FieldType::Boolean: field.SetValue(zor::Variant((how & 0x10) != 0)); break;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: field.SetValue(zor::Variant::FromDateTime(input.Number())); break;
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint:
            if (how & 0x10) field.SetAsString(input.Text());
            else field.SetValue(zor::Variant(Whole(input.Number())));
            break;
        default:
            if (how & 0x10) field.SetAsString(input.Text());
            else field.SetValue(zor::Variant(input.Number()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    zor::MemoryData dataSet;
    const int fields = 1 + input.Byte() % 4;
    for (int index = 0; index < fields; ++index) {
        const std::uint8_t kind = input.Byte();
        const FieldType type = kTypes[kind % std::size(kTypes)];
        dataSet.GetFieldDefs().Add("F" + std::to_string(index) + (kind & 0x80 ? "ñ;\"" : ""), type,
                                   type == FieldType::String ? 1 + kind % 40 : 0);
    }
    dataSet.Open();
    for (int record = 0; record < 4 && !input.Empty(); ++record) {
        dataSet.Append();
        for (zor::Field* field : dataSet.FieldList()) {
            try {
                SetField(*field, input);
            } catch (const zor::Exception&) {
                // A value the field does not take (a text that is no number).
            }
        }
        dataSet.Post();
    }

    std::ostringstream sylk;
    try {
        dataSet.First();
        zor::DataSetToSYLK(dataSet, sylk, true);
        if (!sylk.str().ends_with("E\r\n")) std::abort();
    } catch (const zor::Exception&) {
    }
    try {
        dataSet.First();
        zor::ExportDataSetToXls(dataSet, zor::fuzz::WorkFolder() / "out.xls");
    } catch (const zor::Exception&) {
    }
    return 0;
}
