#pragma once
// The plot surface control: a picture control that keeps one raster image and shows it
// stretched to its own size. The drawing itself (range, layouts, markers, segments, texts) is
// the surface it owns, fitrex's PlotCanvas (model/PlotCanvas.h), which needs no widget; this
// control tells it its size, shows its image and repaints when the image changes.
//
// Creation makes a white image of the control's initial size. The first repaint shows that
// image and then prepares it anew at the control's size then: the background (SetcaShow) or a
// blank image. Later repaints only show the image; after a resize the old image is shown
// stretched (without smoothing) until the surface is cleared. On a screen with a device pixel
// ratio above 1 the control shows the surface's picture painted at that ratio (ImageAt): the
// layout stays in the control's own pixels, lines and texts are as sharp as the screen.
#include <QWidget>
#include <string>

#include "model/PlotCanvas.h"

class QPaintEvent;
class QResizeEvent;

class TGrFunction : public QWidget {
public:
    explicit TGrFunction(QWidget* parent = nullptr);

    // The surface with every property and drawing operation of the control.
    PlotCanvas& Surface() { return surface_; }
    const PlotCanvas& Surface() const { return surface_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PlotCanvas surface_;
};

namespace fitrex {
class UiServices;

// "Сохранить" of a plot: the picture save dialog (model/PlotPicture.h) proposing `name`, its
// "×2" ticked as `doubled` (the user's last choice, which this updates), then the save. A
// failed save throws FileError for the caller's error guard.
void SavePictureWithDialog(UiServices& ui, const PlotCanvas& surface, const std::string& name, bool& doubled);
} // namespace fitrex
