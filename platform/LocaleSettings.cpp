#include "platform/LocaleSettings.h"

#include <QDate>
#include <QLocale>
#include <clocale>

namespace fitrex {
namespace {
LocaleSettings& Settings()
{
    static LocaleSettings settings;
    return settings;
}
} // namespace

const LocaleSettings& CurrentLocale() { return Settings(); }

void SetCurrentLocale(const LocaleSettings& settings) { Settings() = settings; }

void LoadLocaleFromSystem()
{
    const QLocale system = QLocale::system();
    LocaleSettings settings;
    const QString point = system.decimalPoint();
    // The separator is one character in every locale the program is meant for; anything
    // else (an empty or multi-character string) falls back to the point.
    settings.decimalSeparator = (point == QStringLiteral(",")) ? ',' : '.';
    settings.shortDateFormat = system.dateFormat(QLocale::ShortFormat).toStdString();
    SetCurrentLocale(settings);
}

void RestoreCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

std::string CurrentDateText()
{
    return QDate::currentDate().toString(QString::fromStdString(CurrentLocale().shortDateFormat)).toStdString();
}

ScopedLocaleSettings::ScopedLocaleSettings(const LocaleSettings& settings) : saved_(CurrentLocale())
{
    SetCurrentLocale(settings);
}

ScopedLocaleSettings::ScopedLocaleSettings(char decimalSeparator) : saved_(CurrentLocale())
{
    LocaleSettings settings = saved_;
    settings.decimalSeparator = decimalSeparator;
    SetCurrentLocale(settings);
}

ScopedLocaleSettings::~ScopedLocaleSettings() { SetCurrentLocale(saved_); }

} // namespace fitrex
