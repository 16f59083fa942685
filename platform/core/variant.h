#pragma once
// The original's variant: a tagged value that keeps "unassigned" (empty) and
// the database's NULL apart, with the type codes that stored files, traces
// and conversions dispatch on. Field values, query parameters, procedure
// inputs and outputs and the variable lists all travel as Variants.

#include <compare>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/numbertext.h"

namespace zor {

using VarTypeCode = uint16_t;

// The standard variant type codes. Interfaces (9, 13) and error values (10)
// have no use without COM and are never made here; the codes are listed so
// that a code read from outside can be named.
inline constexpr VarTypeCode varEmpty = 0;
inline constexpr VarTypeCode varNull = 1;
inline constexpr VarTypeCode varSmallint = 2;
inline constexpr VarTypeCode varInteger = 3;
inline constexpr VarTypeCode varSingle = 4;
inline constexpr VarTypeCode varDouble = 5;
inline constexpr VarTypeCode varCurrency = 6;
inline constexpr VarTypeCode varDate = 7;
inline constexpr VarTypeCode varOleStr = 8;
inline constexpr VarTypeCode varDispatch = 9;
inline constexpr VarTypeCode varError = 10;
inline constexpr VarTypeCode varBoolean = 11;
inline constexpr VarTypeCode varVariant = 12;
inline constexpr VarTypeCode varUnknown = 13;
inline constexpr VarTypeCode varShortInt = 16;
inline constexpr VarTypeCode varByte = 17;
inline constexpr VarTypeCode varWord = 18;
inline constexpr VarTypeCode varLongWord = 19;
inline constexpr VarTypeCode varInt64 = 20;
inline constexpr VarTypeCode varStrArg = 0x48;
inline constexpr VarTypeCode varString = 0x100;
inline constexpr VarTypeCode varTypeMask = 0x0FFF;
inline constexpr VarTypeCode varArray = 0x2000;

// Inclusive index range of one array dimension.
struct ArrayBound {
    int low = 0;
    int high = -1;
};

class Variant {
public:
    // Unassigned.
    Variant() noexcept = default;
    Variant(bool value) noexcept;
    // 8- to 32-bit signed values are varInteger, unsigned 32-bit varLongWord,
    // 64-bit values varInt64 (an unsigned one above the signed range raises).
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Variant(T value) : Variant(FromIntegral(static_cast<int64_t>(value), sizeof(T), std::is_signed_v<T>,
                                            std::is_signed_v<T> || static_cast<uint64_t>(value) <= INT64_MAX)) {}
    Variant(double value) noexcept;
    Variant(Currency value) noexcept;
    // Text is varString (the 8-bit string of the original), held as UTF-8.
    Variant(std::string value) noexcept;
    Variant(std::string_view value);
    Variant(const char* value);

    static Variant Null() noexcept;
    static Variant FromDateTime(TDateTime value) noexcept;
    static Variant FromSingle(float value) noexcept;
    // A value of one of the integer codes (varSmallint, varInteger,
    // varShortInt, varByte, varWord, varLongWord, varInt64); raises when
    // the value is out of the code's range.
    static Variant FromInteger(int64_t value, VarTypeCode code);
    // varString, varOleStr or varStrArg.
    static Variant FromText(std::string value, VarTypeCode code);
    // A one-dimensional array of varByte indexed from 0.
    static Variant FromBytes(std::vector<uint8_t> bytes);

    // Makes this value the text (varString), reusing the text buffer it
    // already holds: a record decoded again and again into the same values
    // allocates nothing.
    void AssignText(std::string_view text);
    // The same for Null, numbers and dates: the value is stored in place.
    void AssignNull() noexcept { AssignPayload(varNull, std::monostate{}); }
    void AssignInteger(int32_t value) noexcept { AssignPayload(varInteger, int64_t{value}); }
    void AssignInt64(int64_t value) noexcept { AssignPayload(varInt64, value); }
    void AssignDouble(double value) noexcept { AssignPayload(varDouble, value); }
    void AssignCurrency(Currency value) noexcept { AssignPayload(varCurrency, value.scaled); }
    void AssignDateTime(TDateTime value) noexcept { AssignPayload(varDate, value); }

    VarTypeCode Type() const noexcept { return type_; }
    bool IsEmpty() const noexcept { return type_ == varEmpty; }
    bool IsNull() const noexcept { return type_ == varNull; }
    bool IsArray() const noexcept { return (type_ & varArray) != 0; }
    // Integer, floating-point and currency codes (not dates or booleans).
    bool IsNumeric() const noexcept;
    bool IsText() const noexcept;

    // The conversions of the original's variants. Unassigned gives 0, "",
    // false; NULL, arrays and text that is no number or date raise
    // zor::Exception ("No se puede convertir un valor de tipo (Null) en
    // tipo (Integer)."); a value beyond the target's range raises the overflow
    // message. Floating-point values go to integers rounded to the nearest
    // (ties to even); booleans are -1 and 0; text is read under the format
    // settings.
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    // The bytes of a byte array, or the bytes of a text.
    std::vector<uint8_t> AsBytes() const;

    // Arrays. Dimensions count from 1, as in the original.
    int DimCount() const noexcept;
    int LowBound(int dim) const;
    int HighBound(int dim) const;
    // Elements in total.
    size_t ElementCount() const noexcept;
    VarTypeCode ElementType() const noexcept { return type_ & varTypeMask; }
    // One index per dimension; an index outside its bounds raises
    // "Índice fuera de los límites de la matriz.".
    Variant Get(std::initializer_list<int> indices) const;
    Variant Get(const std::vector<int>& indices) const;
    // Stores the value converted to the element type (any value for
    // varVariant arrays).
    void Put(std::initializer_list<int> indices, const Variant& value);
    void Put(const std::vector<int>& indices, const Variant& value);
    // Shorthands for one-dimensional arrays.
    Variant operator[](int index) const { return Get({index}); }

    // The original's variant equality: unassigned equals unassigned, NULL
    // equals NULL, either against anything else is unequal; numbers (dates
    // and booleans among them) by value across types; text exactly; text
    // against a number by the text's value; arrays element by element.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct ArrayData;
    using Payload = std::variant<std::monostate, int64_t, double, std::string, std::shared_ptr<ArrayData>>;

    static Variant FromIntegral(int64_t value, size_t size, bool isSigned, bool fits);
    template <class T>
    void AssignPayload(VarTypeCode type, T value) noexcept {
        type_ = type;
        if (T* held = std::get_if<T>(&payload_))
            *held = value;
        else
            payload_.template emplace<T>(value);
    }
    Variant(VarTypeCode type, Payload payload) noexcept;
    int64_t ToInt64(const char* target) const;
    [[noreturn]] void RaiseCast(const char* target) const;
    [[noreturn]] void RaiseOverflow(const char* target) const;
    const ArrayData& Array() const;
    ArrayData& MutableArray();
    size_t Offset(const ArrayData& array, const int* indices, size_t count) const;
    Variant GetAt(const int* indices, size_t count) const;
    void PutAt(const int* indices, size_t count, const Variant& value);

    friend Variant VarArrayCreate(const std::vector<ArrayBound>& bounds, VarTypeCode elementType);

    VarTypeCode type_ = varEmpty;
    Payload payload_;
};

VarTypeCode VarType(const Variant& value) noexcept;
// The type's name as the runtime's messages show it ("Integer", "String",
// "Array Variant").
std::string VarTypeAsText(VarTypeCode code);
inline bool VarIsNull(const Variant& value) noexcept { return value.IsNull(); }
inline bool VarIsEmpty(const Variant& value) noexcept { return value.IsEmpty(); }
inline bool VarIsArray(const Variant& value) noexcept { return value.IsArray(); }
// NULL or unassigned: no value at all.
inline bool VarIsNullOrEmpty(const Variant& value) noexcept { return value.IsNull() || value.IsEmpty(); }
// One NULL that outlives every caller, for routines that answer by reference.
const Variant& NullVariant() noexcept;
// Text of a value, "" for NULL (where AsString raises).
std::string VarToStr(const Variant& value);
// The value converted to a simple type code, with the As... rules; NULL and
// unassigned pass unchanged.
Variant VarAsType(const Variant& value, VarTypeCode code);

// Element type varVariant, varByte or any simple type; every element starts
// unassigned (0 for typed arrays). Raises for a bound whose high < low - 1.
Variant VarArrayCreate(const std::vector<ArrayBound>& bounds, VarTypeCode elementType);
// A varVariant array indexed from 0.
Variant VarArrayOf(const std::vector<Variant>& elements);

// Ordering for sorting and comparing field values: numbers and dates by
// value, text bytewise; NULL and unassigned are unordered against values
// and equivalent to themselves.
std::partial_ordering VarCompareValue(const Variant& a, const Variant& b);

}  // namespace zor
