// Fitrex: start-up.
#include <QApplication>
#include <memory>

#include "entry/Vvod1.h"
#include "results/Unit2.h"
#include "platform/LocaleSettings.h"
#include "platform/UiServices.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fitrex"));
    fitrex::RestoreCNumericLocale();
    fitrex::LoadLocaleFromSystem();

    fitrex::QtUiServices ui;
    fitrex::RouteMessagesTo(ui);

    auto form1 = std::make_unique<TForm1>(ui);
    Form1 = form1.get();
    ui.SetParent(Form1);
    auto form2 = std::make_unique<TForm2>(ui);
    Form2 = form2.get();
    Form1->ResultsWindow = Form2;

    Form1->show();
    const int code = app.exec();
    Form2 = nullptr;
    Form1 = nullptr;
    return code;
}
