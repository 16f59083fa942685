// Certificate parameters and aliases from the options file: ParseParams and
// SetAliasName over any text, then a copy; the split's errors are
// zor::Exception, and a copy holds the same lines.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/zorcert.h"
#include "platform/core/exception.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zor::TZorCert cert;
    try {
        cert.SetAliasName(text);
        cert.ParseParams(text);
        cert.SetFileName(text);
    } catch (const zor::Exception&) {
    }
    zor::TZorCert copy;
    copy.Assign(cert);
    Check(copy.Params().Lines() == cert.Params().Lines());
    Check(copy.IsEmpty() == cert.IsEmpty());
    return 0;
}
