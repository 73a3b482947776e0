#pragma once
// The user's locale as the program uses it: the decimal separator and the short date format.
// Read once at start-up (LoadFromSystem, after the QApplication exists); tests set it with
// ScopedLocaleSettings. The number forms and number reading take the separator from here
// unless one is passed to them.
#include <string>

namespace fitrex {

struct LocaleSettings {
    char decimalSeparator = '.';
    // Qt date format pattern of the user's short date, e.g. "dd.MM.yyyy".
    std::string shortDateFormat = "dd.MM.yyyy";
};

// The settings in force for the whole process.
const LocaleSettings& CurrentLocale();
void SetCurrentLocale(const LocaleSettings& settings);

// Reads the separator and the short date format from QLocale::system().
void LoadLocaleFromSystem();

// QApplication's constructor switches LC_NUMERIC to the user's locale, which would change
// printf and strtod under us. Call right after constructing the application.
void RestoreCNumericLocale();

// Today's date in the short date format (UTF-8).
std::string CurrentDateText();

// Sets the process-wide settings for a scope and restores the old ones after it (tests).
class ScopedLocaleSettings {
public:
    explicit ScopedLocaleSettings(const LocaleSettings& settings);
    explicit ScopedLocaleSettings(char decimalSeparator);
    ~ScopedLocaleSettings();
    ScopedLocaleSettings(const ScopedLocaleSettings&) = delete;
    ScopedLocaleSettings& operator=(const ScopedLocaleSettings&) = delete;

private:
    LocaleSettings saved_;
};

} // namespace fitrex
