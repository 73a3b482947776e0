#include "windows/DecimalSeparatorFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace fitrex {

DecimalSeparatorFilter* DecimalSeparatorFilter::InstallOn(QWidget* window, std::function<bool()> decimalComma)
{
    return new DecimalSeparatorFilter(window, std::move(decimalComma));
}

DecimalSeparatorFilter::DecimalSeparatorFilter(QWidget* window, std::function<bool()> decimalComma)
    : WindowControlsFilter(window), decimalComma_(std::move(decimalComma))
{
}

bool DecimalSeparatorFilter::FilterControlEvent(QObject* control, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool comma = decimalComma_();
    const QString wrong = comma ? QStringLiteral(".") : QStringLiteral(",");
    if (key->text() != wrong)
        return false;
    const QString right = comma ? QStringLiteral(",") : QStringLiteral(".");
    const int code = comma ? Qt::Key_Comma : Qt::Key_Period;
    // The replacement carries the right text, so this filter lets it through unchanged.
    QKeyEvent replacement(QEvent::KeyPress, code, key->modifiers(), right, key->isAutoRepeat(),
                          static_cast<ushort>(key->count()));
    QCoreApplication::sendEvent(control, &replacement);
    key->setAccepted(replacement.isAccepted());
    return true;
}

} // namespace fitrex
