#pragma once
// A file dropped on a window: one local file dragged from a file manager onto the window or any
// of its controls is handed to the window's callback. Install once over a window: the filter
// follows the window's controls, including those made later, and never acts on a dialog opened
// from it (WindowControlsFilter.h). While a modal window is open (a file dialog, the results,
// a message box) a drop on the window is refused: what it read would change the table behind
// the dialog, and a save in progress would write a mixture.
//
// Edit boxes accept dropped text on their own, and a file manager's drag carries the file's
// address as text too; without this filter a drop on the name box would type the address into
// it. So every drag that carries addresses is the window's: one local file is accepted (the
// callback runs after the drop has ended, so that a message box it shows does not hold up the
// program the file came from), anything else with addresses is refused. Plain text drags pass
// to the controls as before.
#include <functional>
#include <optional>
#include <string>

#include "windows/WindowControlsFilter.h"

class QMimeData;
class QWidget;

namespace fitrex {

class FileDropFilter : public WindowControlsFilter {
    Q_OBJECT
public:
    using DropHandler = std::function<void(const std::string& path)>;

    // Installs a filter owned by window over its controls, and lets the window take drops.
    static FileDropFilter* InstallOn(QWidget* window, DropHandler onDrop);

    // The one local file a drag carries (UTF-8 path), or nothing: no addresses, several, or an
    // address that names no local file.
    static std::optional<std::string> DroppedFile(const QMimeData* data);

protected:
    bool FilterControlEvent(QObject* control, QEvent* event) override;

private:
    FileDropFilter(QWidget* window, DropHandler onDrop);

    DropHandler onDrop_;
    // The file the drag in progress carried when it entered the window.
    std::optional<std::string> enteredFile_;
};

} // namespace fitrex
