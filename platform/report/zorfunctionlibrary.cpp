/*
 * Gives report expressions two functions that turn a Windows-1252 code into its character and
 * back, with texts held as UTF-8. One library object, registered for all reports, takes a call in
 * Evaluate, has the argument count checked and passes the argument to Chr or Ord. An argument that
 * cannot be converted ends in an EReportError that quotes it.
 */
#include "platform/report/zorfunctionlibrary.h"

#include "platform/core/cp1252.h"
#include "platform/core/utf8.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportformat.h"

namespace zor::report {
namespace {

constexpr const char* kChr = "CHR";
constexpr const char* kOrd = "ORD";
constexpr const char* kChrDescription = "CHR(<Number>)/Returns character for ascii number.";
constexpr const char* kOrdDescription = "ORD(<String of length 1>)/Returns ascii number for character.";
constexpr const char* kChrNeedsNumber = "CHR espera un número entero (";
constexpr const char* kOrdNeedsOneCharacter = "ORD espera un string de longitud 1 (";

Variant Chr(const FunctionArguments& arguments) {
    const Variant value = arguments.Value(0);
    int64_t code = 0;
    try {
        code = value.AsInt64();
    } catch (const Exception&) {
        throw EReportError(kChrNeedsNumber + PlainText(value) + ").");
    }
    std::string text;
    // Only the low byte counts: 321 is 256 + 65 and gives "A", and -1 gives the character of 255.
    // The code page step matters from 128 to 159, where code and code point differ: 128 is "€".
    AppendUtf8(text, Cp1252ToCodePoint(static_cast<unsigned char>(code & 0xFF)));
    return Variant(text);
}

Variant Ord(const FunctionArguments& arguments) {
    const std::string text = PlainText(arguments.Value(0));
    char32_t codePoint = 0;
    unsigned char byte = 0;
    // One character that the code page holds; any other text is refused
    // like a text of another length, as the original only ever saw bytes of
    // its code page.
    if (Utf8Length(text) != 1 || DecodeUtf8(text, 0, codePoint) != text.size() ||
        !CodePointToCp1252(codePoint, byte))
        throw EReportError(kOrdNeedsOneCharacter + text + ").");
    // The code page's byte, not the Unicode code point: "€" gives 128 and not 8364.
    return Variant(static_cast<int32_t>(byte));
}

}  // namespace

TfrZorFunctionLibrary::TfrZorFunctionLibrary() : names_{kChr, kOrd} {}

Variant TfrZorFunctionLibrary::Evaluate(const std::string& name, const FunctionArguments& arguments) {
    CheckArgumentCount(name, arguments, 1, 1);
    // A name other than CHR runs as ORD, so callers must pass a name spelled as in names_, and a
    // third function needs a branch here and in Describe.
    return name == kChr ? Chr(arguments) : Ord(arguments);
}

FunctionDescription TfrZorFunctionLibrary::Describe(const std::string& name) const {
    return {FunctionCategory::String, name == kChr ? kChrDescription : kOrdDescription};
}

void RegisterZorFunctionLibrary() {
    // A local static is initialised once, even with several threads calling; if Register throws,
    // it stays uninitialised and the next call tries again.
    static const bool registered = [] {
        GlobalFunctionLibraries().Register(std::make_shared<TfrZorFunctionLibrary>());
        return true;
    }();
    (void)registered;
}

}  // namespace zor::report
