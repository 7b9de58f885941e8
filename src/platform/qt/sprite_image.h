#pragma once
// The displayed image of a sprite object: its picture turned clockwise by the angle (when it follows its
// direction), then zoomed.
#include <QImage>
#include <QSize>

namespace platform::detail {

// Zoom in per mille; 0 or less, and 1000, mean the natural size.
bool IsNaturalZoom(int perMille);

// The size of a picture turned clockwise by whole degrees: the bounding box of the turned picture, exact for
// multiples of 90 degrees.
QSize TurnedSize(QSize picture, int degrees);

// The size shown at a zoom: each side times the zoom / 1000, rounded to the nearest whole pixel.
QSize ZoomedSize(QSize size, int perMille);

// The picture turned by `degrees` (0..359, clockwise about its centre; multiples of 90 turned pixel for
// pixel) and then scaled to ZoomedSize of the turned size, smoothly. Outside the turned picture the image is
// transparent. Other angles are drawn in one bilinear pass over the output's pixels, after a smooth shrink of
// the picture where the zoom reduces it strongly.
QImage MakeSpriteImage(const QImage& picture, int degrees, int perMille);

}  // namespace platform::detail
