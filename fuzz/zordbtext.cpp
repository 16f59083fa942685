// Texts the database layer reads from users and servers: connection texts,
// server version texts, values typed for a field of each type, statements
// whose table is looked for, comma lists and schema scripts. Failures must
// be zor::Exception. The first byte chooses the field type.

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/sqlscript.h"
#include "database/zordatasetutils.h"
#include "database/zordbidentifiers.h"
#include "database/zorserverinfo.h"
#include "database/zorsqltokenizer.h"
#include "database/zorstringtofieldvalue.h"
#include "platform/core/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto type = static_cast<zor::FieldType>(data[0] % 13);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        zor::SplitConnectionString(text);
    } catch (const zor::Exception&) {
    }
    try {
        zor::ServerInfo info;
        zor::ParseServerVersion(text, info);
    } catch (const zor::Exception&) {
    }
    try {
        zor::StringToFieldValue(text, type);
    } catch (const zor::Exception&) {
    }
    try {
        zor::GetTableNameFromSQL(text);
    } catch (const zor::Exception&) {
    }
    try {
        zor::SplitCommaText(text);
    } catch (const zor::Exception&) {
    }
    try {
        zor::SplitScript(text);
    } catch (const zor::Exception&) {
    }
    return 0;
}
