#pragma once
// What the screenshot programs share: a picture of one window or of the whole screen saved as
// PNG, with a line on standard output saying what was written.
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace fitrex::test {

inline bool SavePicture(const QPixmap& picture, const QString& path)
{
    const bool ok = picture.save(path, "PNG");
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData(), picture.width(),
                picture.height());
    return ok;
}

// The window as it paints itself.
inline bool SaveWindow(QWidget& window, const QString& path)
{
    QApplication::processEvents();
    return SavePicture(window.grab(), path);
}

// The whole screen, dialogs and menus included, once they have had time to show.
inline bool SaveScreen(const QString& path)
{
    QApplication::processEvents();
    QTest::qWait(200);
    return SavePicture(QGuiApplication::primaryScreen()->grabWindow(0), path);
}

} // namespace fitrex::test
