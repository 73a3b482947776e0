// Fitrex: start-up.
#include <QApplication>
#include <QLabel>

#include "platform/LocaleSettings.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fitrex::RestoreCNumericLocale();
    fitrex::LoadLocaleFromSystem();

    QLabel window(QStringLiteral("Fitrex"));
    window.setWindowTitle(QStringLiteral("Fitrex"));
    window.resize(400, 200);
    window.show();
    return app.exec();
}
