#pragma once
// What a test reads from a captured window: how much its pixels vary, which colours it holds, where the ink
// of a text ends.
#include <QColor>
#include <QImage>
#include <functional>

namespace e2e {

// The standard deviation of the grey levels, 0 to 1: 0 for a plain area, larger for a picture or text.
double GreySpread(const QImage& image);
// The mean grey level, 0 (black) to 1 (white).
double GreyMean(const QImage& image);
// The share of pixels within `tolerance` of the colour in every channel.
double ShareOf(const QImage& image, QColor colour, int tolerance = 24);
// The rightmost column holding a pixel for which `ink` holds; -1 when there is none.
int RightmostColumn(const QImage& image, const std::function<bool(QColor)>& ink);
// Whether two captures show exactly the same pixels.
bool SamePixels(const QImage& a, const QImage& b);

// Ink of dark text on a light ground, and of red text.
bool IsDark(QColor colour);
bool IsRed(QColor colour);

}  // namespace e2e
