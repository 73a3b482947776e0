#pragma once
// Typed numbers always carry the locale's separator: a typed "." becomes "," when the separator
// is a comma, a typed "," becomes "." otherwise; every other key passes unchanged. Install once
// over a window: the filter acts on every control of the window (cells, edit boxes, spin box,
// selector text), also on in-place editors that a table creates later, and never on a dialog
// opened from it (a file name typed in a file dialog keeps its points and commas).
#include <functional>

#include "windows/WindowControlsFilter.h"

class QWidget;

namespace fitrex {

class DecimalSeparatorFilter : public WindowControlsFilter {
    Q_OBJECT
public:
    // Installs a filter owned by window over its controls. decimalComma is asked at every key:
    // the window passes its workspace's DecimalComma.
    static DecimalSeparatorFilter* InstallOn(QWidget* window, std::function<bool()> decimalComma);

protected:
    bool FilterControlEvent(QObject* control, QEvent* event) override;

private:
    DecimalSeparatorFilter(QWidget* window, std::function<bool()> decimalComma);

    std::function<bool()> decimalComma_;
};

} // namespace fitrex
