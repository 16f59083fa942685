// Installation lists from anywhere: a text that reads must render to a text
// that reads back as the same entries and renders the same again. A quoted
// field left open is the tokenizer's zor::Exception.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/zorinstalaciones.h"
#include "platform/core/exception.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zor::TZorInstalaciones list;
    try {
        list.SetAsString(text);
    } catch (const zor::Exception&) {
        return 0;
    }
    const std::string rendered = list.AsString();
    zor::TZorInstalaciones read;
    read.SetAsString(rendered);
    Check(read.Count() == list.Count());
    for (int index = 0; index < list.Count(); ++index) {
        Check(read.Items(index).Codigo == list.Items(index).Codigo);
        Check(read.Items(index).BaseDeDatos == list.Items(index).BaseDeDatos);
        Check(read.Items(index).Empresa == list.Items(index).Empresa);
    }
    Check(read.AsString() == rendered);
    return 0;
}
