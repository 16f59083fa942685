/*
 * Turns dates typed short into full day/month/year text and holds the dictionary's date fields.
 * TZorDateTimeField::SetText takes the working date from FechaTrabajo and sends the typed text
 * through CompletarFechaHora, which sets a time part aside and lets CompletarFecha expand the
 * rest; the base field then converts the result. Completion works on text alone and does not check
 * the calendar, so "3102" becomes the 31st of month 02. The working date is read anew at each
 * SetText, so a changed FECHA_TRABAJO counts from the next entry on.
 */
#include "database/zoribdatefields.h"

#include <array>
#include <string_view>

#include "foundation/zorvariables.h"
#include "platform/core/asciichars.h"
#include "platform/core/datetext.h"
#include "platform/core/utf8.h"
#include "platform/data/dataerrors.h"

namespace zor {

namespace {

// "yy" below "80" (compared as text) is 20yy, else 19yy.
std::string FullYear(const std::string& twoDigits) {
    // "79" gives "2079" and "80" gives "1980". Comparing as text orders numbers correctly only
    // because both sides have two characters.
    return (twoDigits < "80" ? "20" : "19") + twoDigits;
}

struct DateTextParts {
    std::string day;
    std::string month;
    std::string year;
};

// Parts that the text lacks stay empty: "5/3" gives day "5", month "3" and no year.
DateTextParts SplitDateText(const std::string& text) {
    DateTextParts parts;
    std::size_t first = text.find('/');
    std::size_t second = first == std::string::npos ? std::string::npos : text.find('/', first + 1);
    parts.day = text.substr(0, first);
    // Without a second slash the count wraps to a huge value, which substr cuts back to the end of
    // the text.
    if (first != std::string::npos) parts.month = text.substr(first + 1, second - first - 1);
    if (second != std::string::npos) parts.year = text.substr(second + 1);
    return parts;
}

// Letters count in upper case only; "t" falls to the default branch and gives an empty text.
std::string CompleteOneCharacter(char c, TDateTime workingDate, const DateTextParts& parts) {
    switch (c) {
        case 'T':
            return DateToStr(workingDate);
        case 'M': {
            const DateParts date = DecodeDate(workingDate);
            // From any day of February 2024 this gives the 29th, as the month's length depends on
            // the year.
            return DateToStr(EncodeDate(date.year, date.month, DaysInMonth(date.year, date.month)));
        }
        case 'A':
            return "31/12/" + parts.year;
        case 'N':
            return DateTimeToStr(Now());
        default:
            // The digit is not padded: "5" with month "03" and year "2024" gives "5/03/2024".
            return IsAsciiDigit(c) ? std::string(1, c) + "/" + parts.month + "/" + parts.year
                              : std::string();
    }
}

// The count characters of text that start at character from (counted from
// 0), never splitting a UTF-8 sequence.
std::string Characters(std::string_view text, std::size_t from, std::size_t count) {
    // Both steps count characters, so the start must be turned into a byte offset before the view
    // can be moved.
    text.remove_prefix(Utf8ByteOffset(text, from));
    return std::string(Utf8Truncate(text, count));
}

}  // namespace

TDateTime FechaTrabajo() {
    const std::string text = GetVariable("FECHA_TRABAJO");
    std::optional<TDateTime> date = text.empty() ? std::nullopt : TryStrToDate(text);
    return date ? *date : Today();
}

std::string CompletarFecha(const std::string& text, TDateTime workingDate) {
    if (text.find('/') != std::string::npos) return text;
    // Month and year are taken from the working date's own text, which relies on DateToStr writing
    // day, month and year with slashes between them.
    const DateTextParts parts = SplitDateText(DateToStr(workingDate));
    const std::string monthYear = "/" + parts.month + "/" + parts.year;
    // Lengths and places are characters ("º" typed alone is one).
    switch (Utf8Length(text)) {
        case 1:
            // Only the first byte is passed. For a character outside ASCII that is a lead byte,
            // which matches no letter or digit, so the result is empty.
            return CompleteOneCharacter(text[0], workingDate, parts);
        case 2: {
            std::string day;
            for (char c : text)
                if (IsAsciiDigit(c)) day += c;
            // Other characters are dropped, so "5." means day 5. With no digit at all the working
            // date's day is used.
            return (day.empty() ? parts.day : day) + monthYear;
        }
        case 3:
            // Three characters are read as a one-digit day and a two-digit month: "503" is 5/03 of
            // the working year. Nothing here checks that they are digits.
            return Characters(text, 0, 1) + "/" + Characters(text, 1, 2) + "/" + parts.year;
        case 4:
            return Characters(text, 0, 2) + "/" + Characters(text, 2, 2) + "/" + parts.year;
        case 5:
            // "50399" splits into "5", "03" and "99", giving "5/03/1999".
            return Characters(text, 0, 1) + "/" + Characters(text, 1, 2) + "/" + FullYear(Characters(text, 3, 2));
        case 6:
            return Characters(text, 0, 2) + "/" + Characters(text, 2, 2) + "/" + FullYear(Characters(text, 4, 2));
        case 8:
            return Characters(text, 0, 2) + "/" + Characters(text, 2, 2) + "/" + Characters(text, 4, 4);
        default:
            return text;
    }
}

std::string CompletarFechaHora(const std::string& text, TDateTime workingDate) {
    std::size_t split = text.find(',');
    // The hyphen is looked for only when there is no comma, so a hyphen after a comma stays in the
    // time part.
    if (split == std::string::npos) split = text.find('-');
    if (split == std::string::npos) return CompletarFecha(text, workingDate);
    return CompletarFecha(text.substr(0, split), workingDate) + " " + text.substr(split + 1);
}

// --- TZorDateTimeField -------------------------------------------------------

std::string TZorDateTimeField::GetText(bool displayText) const {
    static constexpr std::array<std::string_view, 6> kZeroDates = {
        "00/00/00", "0/00/00", "0/0/00", "00/00/0000", "0/00/0000", "0/0/0000"};
    // The comparison is with the whole formatted text, so a zero date shown with a time after it
    // is not blanked.
    std::string text = DateTimeField::GetText(displayText);
    for (std::string_view zero : kZeroDates)
        if (text == zero) return {};
    return text;
}

void TZorDateTimeField::SetText(const std::string& text) {
    DateTimeField::SetText(CompletarFechaHora(text, FechaTrabajo()));
}

void TZorDateTimeField::AssignField(const Field& source) {
    AssignFieldDefinition(*this, source);
    EditMask = source.EditMask;
    // A source of another class makes the casts null, and the properties it lacks keep the values
    // they had here.
    if (const auto* dateTime = dynamic_cast<const DateTimeField*>(&source))
        DisplayFormat = dateTime->DisplayFormat;
    if (const auto* own = dynamic_cast<const TZorDateTimeField*>(&source)) {
        Ayuda = own->Ayuda;
        DelayPost = own->DelayPost;
    }
}

// --- TZorDateField -----------------------------------------------------------

TDateTime TZorDateField::Normalize(TDateTime value) const {
    return DateOf(value);
}

std::string TZorDateField::DefaultText(TDateTime value) const {
    return DateToStr(value);
}

Variant TZorDateField::ParseText(const std::string& text) const {
    std::optional<TDateTime> value = TryStrToDate(text);
    // DatabaseError has to throw, since the next line reads the value without another test.
    if (!value) DatabaseError(dataerror::InvalidDateValue, {text});
    return Variant::FromDateTime(*value);
}

}  // namespace zor
