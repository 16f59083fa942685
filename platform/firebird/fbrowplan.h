#pragma once
// How a select's current row goes into a packed record (RowWriter): worked
// out once per prepared statement from its column descriptions, so that each
// fetched row is decoded straight from the server's message with no lookup
// of column, type or code page. Each value is packed as FbColumn::PackInto
// packs it; blobs go through the column itself, as they need the server.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

class FbStatement;
class RowWriter;

class FbRowPlan {
public:
    // `columns`: the select's columns to pack, in order. `keyColumn`: the
    // column packed after them as its raw bytes (a text), or -1 for a NULL
    // in its place. The statement must be prepared.
    void Build(const FbStatement& statement, const std::vector<int>& columns, int keyColumn);
    void Clear() { steps_.clear(); }
    // The statement's current row into `writer`, after what it holds.
    void Pack(const FbStatement& statement, RowWriter& writer);

private:
    enum class Kind : unsigned char {
        Text,      // CHAR: right-trimmed, converted
        Varying,   // VARCHAR: converted
        RawText,   // CHAR of octets: its bytes
        RawVarying,
        Short,
        Long,
        Int64,
        PlainLong,  // INTEGER (scale 0)
        Money,      // a 64-bit exact number at scale -1 to -4: a currency
        Float,
        Double,
        Timestamp,
        Date,
        Time,
        Boolean,
        Null,
        Key,       // the row key: raw bytes of a CHAR or VARCHAR, else NULL
        ByColumn,  // blobs and anything else: FbColumn::PackInto
    };
    struct Step {
        Kind kind;
        short scale;
        int column;
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
        std::int64_t factor;  // Money: to ten-thousandths
    };

    // A text of the server's code page into `writer`, in the system's.
    void ConvertedText(std::string_view text, RowWriter& writer);

    std::vector<Step> steps_;
    unsigned short codePage_ = 0;
    std::string text_;  // a text being converted, its buffer kept
};

}  // namespace zor
