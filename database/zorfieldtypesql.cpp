/*
 * Turns one column's catalogue values into the type clause of its definition. A computed column
 * leaves early with its expression alone; for the others the character set and array bounds are
 * prepared as ready-to-append pieces, a switch on the type code builds the type around them, and
 * the remaining clauses follow in a fixed order. The helpers keep no state, and a type that cannot
 * be written ends in an exception, not in partial text.
 */
#include "database/zorfieldtypesql.h"

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr std::string_view kComputedBy = "COMPUTED BY ";

// Strips spaces only, since catalogue names may come padded with them; a text of nothing but
// spaces gives an empty one.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Expects a name already trimmed: with padding, "NONE" would pass for a real name.
bool IsNone(const std::string& name) {
    return name.empty() || Utf8UpperCase(name) == "NONE";
}

// Brings the closing parenthesis of the message; the caller writes the opening one.
std::string TypeCodes(const FieldTypeDescription& c) {
    return std::to_string(c.FieldType) + "," + std::to_string(c.FieldSubType) + "," +
           std::to_string(c.FieldLength) + "," + std::to_string(c.FieldPrecision) + "," +
           std::to_string(c.FieldScale) + ")";
}

// Takes the values in pairs, so {1, 10, 0, 4} gives " [1:10,0:4]"; an unpaired last value is
// dropped, and no pairs give an empty text that can be appended as it is.
std::string Bounds(const std::vector<int32_t>& dimensions) {
    std::string text;
    for (std::size_t i = 0; i + 1 < dimensions.size(); i += 2) {
        if (!text.empty()) text += ",";
        text += std::to_string(dimensions[i]) + ":" + std::to_string(dimensions[i + 1]);
    }
    return text.empty() ? text : " [" + text + "]";
}

// The scale is stored negated: precision 18 and scale -4 give "NUMERIC(18,4)".
std::string Exact(const FieldTypeDescription& c, const char* name) {
    return std::string(name) + "(" + std::to_string(c.FieldPrecision) + "," +
           std::to_string(c.FieldScale < 0 ? -c.FieldScale : c.FieldScale) + ")";
}

std::string IntegerType(const FieldTypeDescription& c) {
    switch (c.FieldSubType) {
        case 0:
            return c.FieldType == 7 ? "SMALLINT" : c.FieldType == 8 ? "INTEGER" : "BIGINT";
        case 1:
            return Exact(c, "NUMERIC");
        case 2:
            return Exact(c, "DECIMAL");
        default:
            throw Exception("UNKNOWN_FIELD_TYPE (" + TypeCodes(c));
    }
}

std::string BlobType(const FieldTypeDescription& c, const std::string& characterSet) {
    std::string text = "BLOB SUB_TYPE ";
    // Negative sub-types pass this test too and are written unchanged.
    if (c.FieldSubType <= 1) {
        text += std::to_string(c.FieldSubType);
    } else {
        ZTRACE(tlWarning,
               "Changed subtype for blob from " + std::to_string(c.FieldSubType) + " to 0.");
        text += "0";
    }
    if (c.SegmentLength >= 1) text += " SEGMENT SIZE " + std::to_string(c.SegmentLength);
    return text + characterSet;
}

// CHAR and VARCHAR: the length in characters when the catalogue gives it.
std::string TextLength(const FieldTypeDescription& c) {
    // A 40-character column at four bytes each has a FieldLength of 160, which would declare it
    // four times too long.
    return "(" + std::to_string(c.CharacterLength ? *c.CharacterLength : c.FieldLength) + ")";
}

}  // namespace

std::string FieldTypeToSQL(const FieldTypeDescription& c) {
    // Tested before the type code, so a computed column never raises for its type and carries no
    // default, NOT NULL, check or collation.
    if (!c.ComputedSource.empty()) {
        // The catalogue keeps only the expression; without the words the
        // text would not be a column definition.
        const std::string source = Trimmed(c.ComputedSource);
        // The prefix is compared in any letter case, so a source that already has it is not given
        // a second one.
        if (Utf8UpperCase(source.substr(0, kComputedBy.size())) == kComputedBy) return source;
        return std::string(kComputedBy) + source;
    }
    const std::string charsetName = Trimmed(c.CharacterSetName);
    const std::string collation = Trimmed(c.Collation);
    const std::string characterSet =
        IsNone(charsetName) ? std::string() : " CHARACTER SET " + charsetName;
    const std::string bounds = Bounds(c.Dimensions);
    std::string text;
    switch (c.FieldType) {
        case 7:
        case 8:
        case 16:
            text = IntegerType(c) + bounds;
            break;
        case 9:
            throw Exception("QUAD_NOT_SUPPORTED");
        case 10:
            text = "FLOAT" + bounds;
            break;
        case 11:
            throw Exception("DFLOAT_NOT_SUPPORTED");
        case 12:
            text = "DATE" + bounds;
            break;
        case 13:
            text = "TIME" + bounds;
            break;
        case 14:
            text = "CHAR" + TextLength(c) + bounds + characterSet;
            break;
        case 27:
            text = "DOUBLE PRECISION" + bounds;
            break;
        case 35:
            text = "TIMESTAMP" + bounds;
            break;
        case 37:
            text = "VARCHAR" + TextLength(c) + bounds + characterSet;
            break;
        case 40:
            throw Exception("CSTRING_NOT_SUPPORTED");
        case 261:
            // Array bounds are not written for a BLOB.
            text = BlobType(c, characterSet);
            break;
        default:
            throw Exception("Tipo de campo desconocido (" + TypeCodes(c));
    }
    // Firebird takes the default right after the type, then NOT NULL, the
    // check and the collation; a default after them is a syntax error.
    if (!c.DefaultSource.empty()) text += " " + c.DefaultSource;
    if (c.NotNull) text += " NOT NULL";
    if (!c.ValidationSource.empty()) text += " " + c.ValidationSource;
    if (!IsNone(collation)) text += " COLLATE " + collation;
    return text;
}

}  // namespace zor
