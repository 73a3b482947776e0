// main() for tests that need a QApplication (windows, widgets, key events).
#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

#include "platform/LocaleSettings.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    fitrex::RestoreCNumericLocale();
    return RUN_ALL_TESTS();
}
