/*
 * Decodes the row in a statement's message buffer into a packed record. Build settles once per
 * column how its value is read and where it and its null flag lie; Pack runs these steps for each
 * row and writes exactly one value per step, the row key last. The offsets come from the
 * statement's current description, so the plan must be built again after each new prepare. Columns
 * without a step of their own are left to FbColumn.
 */
#include "platform/firebird/fbrowplan.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/core/cp1252.h"
#include "platform/core/datetime.h"
#include "platform/data/recordcache.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbmessagebytes.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbvalues.h"

namespace zor {

namespace {

std::string_view Chars(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A VARCHAR lies in the message as a two-byte length followed by its bytes.
std::string_view Varying(const unsigned char* data) {
    return Chars(data + 2, LoadUnaligned<uint16_t>(data));
}

// Every code page of the server leaves ASCII as it is: such texts, most of
// a table's, are copied as they stand. Eight bytes are looked at a time.
bool IsAscii(std::string_view text) {
    const char* at = text.data();
    std::size_t left = text.size();
    // Collects all the bytes by OR, so a top bit set in any of them survives to the final mask.
    // The last one to seven bytes land in the lowest byte, which the mask covers too. An empty
    // text counts as ASCII.
    std::uint64_t high = 0;
    for (; left >= 8; at += 8, left -= 8)
        high |= LoadUnaligned<std::uint64_t>(reinterpret_cast<const unsigned char*>(at));
    for (; left > 0; ++at, --left) high |= static_cast<unsigned char>(*at);
    return (high & 0x8080808080808080ULL) == 0;
}

// Windows-1252 bytes as UTF-8 at `to`, which has room for three bytes each;
// the bytes written.
std::size_t Cp1252IntoUtf8(std::string_view text, char* to) {
    char* const start = to;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *to++ = c;
            continue;
        }
        const char32_t code = Cp1252ToCodePoint(byte);
        // Byte 0xE9 is U+00E9 and becomes C3 A9; byte 0x80, the euro sign U+20AC, takes the
        // three-byte form E2 82 AC. The last byte is the same step for both forms.
        if (code < 0x800) {
            *to++ = static_cast<char>(0xC0 | (code >> 6));
        } else {
            *to++ = static_cast<char>(0xE0 | (code >> 12));
            *to++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        *to++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return static_cast<std::size_t>(to - start);
}

}  // namespace

void FbRowPlan::Build(const FbStatement& statement, const std::vector<int>& columns, int keyColumn) {
    steps_.clear();
    codePage_ = statement.GetCodePage();
    const auto stepOf = [&statement](int column, bool key) {
        const FbFieldInfo& info = statement.columns_.at(static_cast<std::size_t>(column));
        // Starts as ByColumn, so that a type without a case below, such as a blob, is decoded by
        // the column itself.
        Step step{Kind::ByColumn, info.Scale, column, info.Offset, info.NullOffset, info.Length, 1};
        // Keys and octets are bytes, not text: no trimming and no conversion.
        const bool raw = key || info.CharSet == kCharSetOctets;
        switch (info.BaseType()) {
        case kSqlText: step.kind = raw ? Kind::RawText : Kind::Text; break;
        case kSqlVarying: step.kind = raw ? Kind::RawVarying : Kind::Varying; break;
        case kSqlShort: step.kind = Kind::Short; break;
        case kSqlLong: step.kind = info.Scale == 0 ? Kind::PlainLong : Kind::Long; break;
        case kSqlInt64:
            // The factor brings the stored number to ten-thousandths: 1234.56 at scale -2 is
            // stored as 123456, and times 100 gives 12345600. Only Money steps use it.
            step.kind = info.Scale < 0 && info.Scale >= -4 ? Kind::Money : Kind::Int64;
            step.factor = fb::PowerOfTen(4 + std::min<int>(info.Scale, 0));
            break;
        case kSqlFloat: step.kind = Kind::Float; break;
        case kSqlDouble:
        case kSqlDFloat: step.kind = Kind::Double; break;
        case kSqlTimestamp: step.kind = Kind::Timestamp; break;
        case kSqlDate: step.kind = Kind::Date; break;
        case kSqlTime: step.kind = Kind::Time; break;
        case kSqlBoolean: step.kind = Kind::Boolean; break;
        case kSqlNull: step.kind = Kind::Null; break;
        default: break;
        }
        // A key that is neither CHAR nor VARCHAR takes its bytes from FbColumn::AsBytes.
        if (key && step.kind != Kind::RawText && step.kind != Kind::RawVarying) step.kind = Kind::Key;
        return step;
    };
    steps_.reserve(columns.size() + 1);
    for (const int column : columns) steps_.push_back(stepOf(column, false));
    // Without a key column a NULL still fills the last place, so records have the same number of
    // values either way.
    if (keyColumn >= 0)
        steps_.push_back(stepOf(keyColumn, true));
    else
        steps_.push_back(Step{Kind::Null, 0, -1, 0, 0, 0, 1});
}

void FbRowPlan::ConvertedText(std::string_view text, RowWriter& writer) {
    if (IsAscii(text)) {
        writer.Text(text);
        return;
    }
    if (codePage_ == kCodePageWin1252) {
        // Three bytes for each source byte is the most the conversion can write, so it can go
        // straight into the record without a buffer between.
        writer.TextInPlace(3 * text.size(), [text](char* to) { return Cp1252IntoUtf8(text, to); });
        return;
    }
    text_.clear();
    AppendConvertedToSys(text_, text, codePage_);
    writer.Text(text_);
}

void FbRowPlan::Pack(const FbStatement& statement, RowWriter& writer) {
    // Raises when there is no current row; the buffer may still hold the bytes of an earlier one.
    statement.CheckRow();
    const unsigned char* row = statement.row_.data();
    for (const Step& step : steps_) {
        // Comes before the null test because PackInto checks for NULL itself.
        if (step.kind == Kind::ByColumn) {
            FbColumn(statement, step.column).PackInto(writer);
            continue;
        }
        // The Null kind is tested first: its step may have no column behind it, and then its null
        // offset means nothing. A flag other than zero marks a NULL.
        if (step.kind == Kind::Null || LoadUnaligned<int16_t>(row + step.nullOffset) != 0) {
            writer.Null();
            continue;
        }
        const unsigned char* data = row + step.offset;
        switch (step.kind) {
        case Kind::Text: {
            // The server fills a CHAR with blanks up to its full length. RawText keeps them, since
            // there a blank may be data.
            std::string_view text = Chars(data, step.length);
            while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
            ConvertedText(text, writer);
            break;
        }
        case Kind::Varying: ConvertedText(Varying(data), writer); break;
        case Kind::RawText: writer.Text(Chars(data, step.length)); break;
        case Kind::RawVarying: writer.Text(Varying(data)); break;
        case Kind::Short: fb::SinkScaled(writer, LoadUnaligned<int16_t>(data), step.scale, false); break;
        case Kind::Long: fb::SinkScaled(writer, LoadUnaligned<int32_t>(data), step.scale, false); break;
        case Kind::Int64: fb::SinkScaled(writer, LoadUnaligned<int64_t>(data), step.scale, true); break;
        case Kind::PlainLong: writer.Integer(LoadUnaligned<int32_t>(data)); break;
        case Kind::Money: {
            // As SinkScaled gives it: a double when the count overflows.
            std::int64_t scaled = 0;
            if (__builtin_mul_overflow(LoadUnaligned<int64_t>(data), step.factor, &scaled))
                fb::SinkScaled(writer, LoadUnaligned<int64_t>(data), step.scale, true);
            else
                writer.Money(Currency{scaled});
            break;
        }
        case Kind::Float: writer.Double(static_cast<double>(LoadUnaligned<float>(data))); break;
        case Kind::Double: writer.Double(LoadUnaligned<double>(data)); break;
        case Kind::Timestamp: {
            const auto stamp = LoadUnaligned<ISC_TIMESTAMP>(data);
            writer.DateTime(ComposeDateTime(fb::DecodeServerDate(stamp.timestamp_date),
                                            fb::DecodeServerTime(stamp.timestamp_time)));
            break;
        }
        case Kind::Date: writer.DateTime(fb::DecodeServerDate(LoadUnaligned<ISC_DATE>(data))); break;
        case Kind::Time: writer.DateTime(fb::DecodeServerTime(LoadUnaligned<ISC_TIME>(data))); break;
        case Kind::Boolean: writer.Boolean(LoadUnaligned<FB_BOOLEAN>(data) != 0); break;
        case Kind::Key: {
            const std::vector<uint8_t> bytes = FbColumn(statement, step.column).AsBytes();
            writer.Text(Chars(bytes.data(), bytes.size()));
            break;
        }
        // Null and ByColumn were dealt with before the switch.
        default: break;
        }
    }
}

}  // namespace zor
