// Not a test: the program as main() runs it (fitrex::RunProgram), with "Выход" pressed as soon
// as the main window shows. When the main window closes, the program writes the time of a
// monotonic clock shared by every process of the machine (steady_clock, CLOCK_MONOTONIC), so
// that whoever started it can tell how long the process lived on afterwards (tests/app/
// ProgramTest.cpp).
//   exit_probe   ->   standard output: "closed <nanoseconds>"
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

#include "app/StartUp.h"
#include "windows/Vvod1.h"

namespace {

class PressExitWhenShown : public QObject {
public:
    explicit PressExitWhenShown(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !pressed_) {
            pressed_ = true;
            QTimer::singleShot(0, Form1->SpeedButton5, [] { Form1->SpeedButton5->click(); });
        } else if (event->type() == QEvent::Close) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("closed %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
        }
        return false;
    }

private:
    bool pressed_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    fitrex::StartUpWatch watch;
    watch.windowCreated = [](QWidget& window) {
        if (&window == Form1)
            new PressExitWhenShown(window);
    };
    return fitrex::RunProgram(argc, argv, watch);
}
