#pragma once
// The separators and patterns that the original took from the Windows
// regional settings. Here they are one process-wide object: the program sets
// it once at start-up, before any other thread runs, and tests set it
// explicitly for each case they check.

#include <array>
#include <string>

namespace zor {

struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    // Patterns of d, m, y, h, n, s and z runs; "/" and ":" stand for the
    // date and time separators above.
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd, d 'de' mmmm 'de' yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    std::string timeAMString = "a. m.";
    std::string timePMString = "p. m.";
    std::array<std::string, 12> shortMonthNames = {"ene", "feb", "mar", "abr", "may", "jun",
                                                   "jul", "ago", "sep", "oct", "nov", "dic"};
    std::array<std::string, 12> longMonthNames = {
        "enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
        "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    // From Sunday.
    std::array<std::string, 7> shortDayNames = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    std::array<std::string, 7> longDayNames = {"domingo", "lunes",   "martes", "miércoles",
                                               "jueves",  "viernes", "sábado"};
};

// The Spanish regional settings the system was used with.
FormatSettings SpanishFormatSettings();

const FormatSettings& GetFormatSettings() noexcept;
void SetFormatSettings(const FormatSettings& settings);

// Sets the settings for a scope and restores the previous ones after it.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings previous_;
};

}  // namespace zor
