// ods packages whose parts the fuzzer chooses, read, written and read back
// with the pass-through store (support/workbookroundtrip.h).

#include <cstddef>
#include <cstdint>

#include "platform/spreadsheet/odsreader.h"
#include "fuzz/support/workbookroundtrip.h"
#include "platform/spreadsheet/odswriter.h"
#include "spreadsheetstore/ptstorehooks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zor::fuzz::WorkbookRoundTrip<zor::sheet::TsSpreadOpenDocReader, zor::sheet::TsSpreadOpenDocWriter>(data, size, ".ods",
                                                                        &zor::PTStoreHooksOpenDoc());
}
