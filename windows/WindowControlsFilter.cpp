#include "windows/WindowControlsFilter.h"

#include <QChildEvent>
#include <QWidget>

namespace fitrex {

WindowControlsFilter::WindowControlsFilter(QWidget* window) : QObject(window), window_(window) { Watch(window); }

void WindowControlsFilter::Watch(QObject* object)
{
    if (object == this)
        return;
    // Installing twice is harmless: Qt moves an already installed filter to the front.
    object->installEventFilter(this);
    for (QObject* child : object->children())
        Watch(child);
}

bool WindowControlsFilter::IsOwnControl(const QObject* object) const
{
    while (object != nullptr && !object->isWidgetType())
        object = object->parent();
    return object != nullptr && static_cast<const QWidget*>(object)->window() == window_;
}

bool WindowControlsFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Whether a widget is a window of its own is known for certain only once it is set up, not
    // yet when it joins its parent: every event is asked anew whose it is.
    if (!IsOwnControl(watched))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ChildAdded) {
        // In-place editors (a table's cell editor, a spin box's line edit) appear after the
        // window was set up; they are watched from the moment they join the tree.
        if (QObject* child = static_cast<QChildEvent*>(event)->child())
            Watch(child);
        return QObject::eventFilter(watched, event);
    }
    return FilterControlEvent(watched, event);
}

} // namespace fitrex
