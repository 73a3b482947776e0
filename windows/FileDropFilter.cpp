#include "windows/FileDropFilter.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace fitrex {
namespace {

// A modal window (a file dialog, the results window, a message box) is open over the window.
bool ModalWindowOpen() { return QApplication::activeModalWidget() != nullptr; }

} // namespace

FileDropFilter* FileDropFilter::InstallOn(QWidget* window, DropHandler onDrop)
{
    window->setAcceptDrops(true);
    return new FileDropFilter(window, std::move(onDrop));
}

FileDropFilter::FileDropFilter(QWidget* window, DropHandler onDrop)
    : WindowControlsFilter(window), onDrop_(std::move(onDrop))
{
}

std::optional<std::string> FileDropFilter::DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

bool FileDropFilter::FilterControlEvent(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!drag->mimeData()->hasUrls())
            break;
        if (event->type() == QEvent::DragEnter)
            enteredFile_ = DroppedFile(drag->mimeData());
        if (enteredFile_ && !ModalWindowOpen()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        enteredFile_.reset();
        break;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasUrls())
            break;
        // Under X the drop asks the source for the data once more, with the drop's time stamp,
        // and a source may answer that with nothing (drags driven by XTEST, as in the
        // screenshot runs, do). A drag's data cannot change while it lasts: the file seen when
        // it entered serves when the drop's own copy comes back empty.
        std::optional<std::string> path = DroppedFile(drop->mimeData());
        if (!path && drop->mimeData()->urls().isEmpty())
            path = enteredFile_;
        enteredFile_.reset();
        if (!path || ModalWindowOpen()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // After the drop has ended: the reading may show a message box. A modal window that
        // opened in between (a click that came before the call) still refuses it.
        QTimer::singleShot(0, this, [this, file = *path] {
            if (!ModalWindowOpen())
                onDrop_(file);
        });
        return true;
    }
    default:
        break;
    }
    return false;
}

} // namespace fitrex
