#pragma once
// An event filter over one window's own controls. Installed over the window, it follows the
// controls added later (a table's cell editor, a spin box's line edit) and hands its subclass
// the events of the window's own widgets only. A dialog, message box or menu opened from the
// window is a window of its own, also when the window is its parent: its events pass
// untouched, so that what is typed or dropped there is that dialog's business.
#include <QObject>

class QWidget;

namespace fitrex {

class WindowControlsFilter : public QObject {
    Q_OBJECT
protected:
    // Installs the filter (owned by window) over the window and its present controls.
    explicit WindowControlsFilter(QWidget* window);

    QWidget* Window() const { return window_; }
    // An event of one of the window's own controls (the window itself included). True when the
    // event has been handled and is not to be delivered.
    virtual bool FilterControlEvent(QObject* control, QEvent* event) = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) final;
    void Watch(QObject* object);
    // Whether object is the window or lies inside it: the nearest widget at or above it has
    // the window as its window.
    bool IsOwnControl(const QObject* object) const;

    QWidget* window_;
};

} // namespace fitrex
