/*
 * Builds the binary parameter blocks for attaching to a database and starting a transaction from
 * lists of text lines. Each line's name is reduced to a bare lower-case form and looked up in a
 * table of tags; an unknown name raises FbError, so no partial block is returned. The database
 * block carries a value with each tag, the transaction block tags alone. The last two functions
 * use the same table to find a parameter under whichever spelling the list has it.
 */
#include "platform/firebird/fbparamblocks.h"

#include <firebird/Interface.h>

#include <array>
#include <charconv>
#include <string_view>

#include "platform/core/utf8.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fberror.h"

namespace zor {

namespace {

// How a value is written after its tag: converted text, a four-byte integer or a single byte.
enum class ValueKind { Text, Integer, Byte };

struct DatabaseTag {
    std::string_view name;
    uint8_t tag;
    ValueKind kind;
};

// Two names may share a tag, as user and user_name do; IsSameDatabaseParameter relies on this to
// treat them as one parameter.
constexpr std::array<DatabaseTag, 12> kDatabaseTags = {{
    {"user_name", isc_dpb_user_name, ValueKind::Text},
    {"user", isc_dpb_user_name, ValueKind::Text},
    {"password", isc_dpb_password, ValueKind::Text},
    {"sql_role_name", isc_dpb_sql_role_name, ValueKind::Text},
    {"role_name", isc_dpb_sql_role_name, ValueKind::Text},
    {"lc_ctype", isc_dpb_lc_ctype, ValueKind::Text},
    {"lc_messages", isc_dpb_lc_messages, ValueKind::Text},
    {"set_db_charset", isc_dpb_set_db_charset, ValueKind::Text},
    {"sql_dialect", isc_dpb_sql_dialect, ValueKind::Integer},
    {"num_buffers", isc_dpb_num_buffers, ValueKind::Integer},
    {"page_size", isc_dpb_page_size, ValueKind::Integer},
    {"force_write", isc_dpb_force_write, ValueKind::Byte},
}};

struct TransactionTag {
    std::string_view name;
    uint8_t tag;
};

constexpr std::array<TransactionTag, 10> kTransactionTags = {{
    {"read", isc_tpb_read},
    {"write", isc_tpb_write},
    {"nowait", isc_tpb_nowait},
    {"wait", isc_tpb_wait},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"read_committed", isc_tpb_read_committed},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
    {"autocommit", isc_tpb_autocommit},
}};

// Lower-casing comes before the prefix test, so the prefix must be passed in lower case;
// ISC_DPB_User_Name and user_name both give user_name.
std::string BareName(std::string_view name, std::string_view prefix) {
    std::string lower = Utf8LowerCase(name);
    if (lower.starts_with(prefix)) lower.erase(0, prefix.size());
    return lower;
}

const DatabaseTag* FindDatabaseTag(std::string_view name) {
    const std::string bare = BareName(name, "isc_dpb_");
    for (const DatabaseTag& tag : kDatabaseTags)
        if (tag.name == bare) return &tag;
    return nullptr;
}

int32_t ParseInteger(std::string_view text, std::string_view name) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: an empty value, a trailing letter as in 3x or a leading
    // blank is refused, as is a number outside 32 bits.
    if (error != std::errc() || end != text.data() + text.size())
        throw FbError("DPB value of " + std::string(name) + " is not an integer: " + std::string(text));
    return value;
}

void AppendClumplet(ParameterBlock& block, uint8_t tag, std::string_view bytes, std::string_view name) {
    // The length goes into one byte, so a longer value would be cut short in its count and its
    // remaining bytes read as further tags.
    if (bytes.size() > 255) throw FbError("DPB value of " + std::string(name) + " is longer than 255 bytes");
    block.push_back(tag);
    block.push_back(static_cast<uint8_t>(bytes.size()));
    block.insert(block.end(), bytes.begin(), bytes.end());
}

}  // namespace

ParameterBlock BuildDatabaseParameterBlock(const StringList& params, uint16_t codePage) {
    ParameterBlock block{isc_dpb_version1};
    for (int i = 0; i < params.Count(); ++i) {
        const std::string name = params.Names(i);
        if (name.empty() && params[i].empty()) continue;
        // A line without a name part is looked up as a whole, so a bare parameter name is still
        // recognised.
        const std::string key = name.empty() ? params[i] : name;
        const DatabaseTag* tag = FindDatabaseTag(key);
        if (!tag) throw FbError("DPB Constant (isc_dpb_" + BareName(key, "isc_dpb_") + ") is unknown");
        const std::string value = params.ValueFromIndex(i);
        switch (tag->kind) {
        case ValueKind::Text:
            // The text is converted to the code page first, so the 255-byte limit applies to the
            // converted bytes, not to the characters in the list.
            AppendClumplet(block, tag->tag, ConvertFromSys(value, codePage), key);
            break;
        case ValueKind::Integer: {
            const int32_t number = ParseInteger(value, key);
            // Lowest byte first on any machine: 8192 is written as 00 20 00 00.
            const char bytes[4] = {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                                   static_cast<char>((number >> 16) & 0xFF), static_cast<char>((number >> 24) & 0xFF)};
            AppendClumplet(block, tag->tag, std::string_view(bytes, 4), key);
            break;
        }
        case ValueKind::Byte: {
            const char byte = static_cast<char>(ParseInteger(value, key));
            AppendClumplet(block, tag->tag, std::string_view(&byte, 1), key);
            break;
        }
        }
    }
    return block;
}

ParameterBlock BuildTransactionParameterBlock(const StringList& params) {
    // An empty list gives a block without even the version byte, whereas a list of empty lines
    // gives the version byte alone.
    if (params.Empty()) return {};
    ParameterBlock block{isc_tpb_version3};
    for (const std::string& line : params) {
        if (line.empty()) continue;
        const std::string bare = BareName(line, "isc_tpb_");
        const TransactionTag* found = nullptr;
        // The names in the table are distinct, so at most one entry matches and the loop needs no
        // early exit.
        for (const TransactionTag& tag : kTransactionTags)
            if (tag.name == bare) found = &tag;
        if (!found) throw FbError("TPB Constant (isc_tpb_" + bare + ") is unknown");
        block.push_back(found->tag);
    }
    return block;
}

bool IsSameDatabaseParameter(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return false;
    const DatabaseTag* tagA = FindDatabaseTag(a);
    const DatabaseTag* tagB = FindDatabaseTag(b);
    // Known names are compared by tag, so user equals isc_dpb_user_name. A known name never equals
    // an unknown one, and two unknown names are compared as text without regard to case.
    if (tagA || tagB) return tagA && tagB && tagA->tag == tagB->tag;
    return Utf8SameText(a, b);
}

std::string DatabaseParameterValue(const StringList& params, std::string_view name) {
    // The first matching line wins. A parameter that is not in the list gives an empty string,
    // which the caller cannot tell from one present with an empty value.
    for (int i = 0; i < params.Count(); ++i)
        if (IsSameDatabaseParameter(params.Names(i), name)) return params.ValueFromIndex(i);
    return {};
}

}  // namespace zor
