#pragma once
// Typed numbers always carry the locale's separator: a typed "." becomes "," when the separator
// is a comma, a typed "," becomes "." otherwise; every other key passes unchanged. Install once
// over a window: the filter follows the window's children, including in-place editors that a
// table creates later.
#include <QObject>

class QWidget;

namespace fitrex {

class DecimalSeparatorFilter : public QObject {
    Q_OBJECT
public:
    // Installs a filter owned by window over it and all its present and future children.
    static DecimalSeparatorFilter* InstallOn(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DecimalSeparatorFilter(QObject* parent);
    void Watch(QObject* object);
};

} // namespace fitrex
