// xlsx packages whose parts the fuzzer chooses, read, written and read back
// with the pass-through store (support/workbookroundtrip.h).

#include <cstddef>
#include <cstdint>

#include "platform/spreadsheet/xlsxreader.h"
#include "fuzz/support/workbookroundtrip.h"
#include "platform/spreadsheet/xlsxwriter.h"
#include "spreadsheetstore/ptstorehooks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zor::fuzz::WorkbookRoundTrip<zor::sheet::TsSpreadOOXMLReader, zor::sheet::TsSpreadOOXMLWriter>(data, size, ".xlsx",
                                                                        &zor::PTStoreHooksOOXML());
}
