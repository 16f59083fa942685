#include "database/parserobjects.h"

#include "platform/core/exception.h"

namespace zor {

namespace {

const char* const kQueryHasNoDatabase =
    "TParserIBDBObject.Create: aIBDBObject (IBQuery) has no database assigned";
const char* const kQueryHasNoTransaction =
    "TParserIBDBObject.Create: aIBDBObject (IBQuery) has no transaction assigned";
const char* const kQueryNotConnected =
    "TParserIBDBObject.Create: aIBDBObject (IBQuery), the database is not connected";

}  // namespace

TParserIBDBObject::TParserIBDBObject(MetadataSource& query) : query(query) {
    if (!query.hasDatabase()) throw Exception(kQueryHasNoDatabase);
    if (!query.hasTransaction()) throw Exception(kQueryHasNoTransaction);
    if (!query.isConnected()) throw Exception(kQueryNotConnected);
}

}  // namespace zor
