/*
 * Measures captured pixels for the tests: a Rec. 601 grey level per pixel gives the mean and
 * standard deviation, a per-channel colour match gives a share of the image, and an ink test gives
 * the last column that holds text. Each measure visits pixels through ForEachPixel and treats a
 * null image as 0, or -1 for RightmostColumn.
 */
#include "e2e/screen_checks.h"

#include <cmath>
#include <cstdlib>

namespace e2e {
namespace {

// Weights are the Rec. 601 luma weights, so white gives 1.0 and pure red (255, 0, 0) gives 0.299.
double Grey(QRgb pixel) {
    return (qRed(pixel) * 0.299 + qGreen(pixel) * 0.587 + qBlue(pixel) * 0.114) / 255.0;
}

template <class Visit>
void ForEachPixel(const QImage& image, Visit visit) {
    for (int y = 0; y < image.height(); ++y) {
        // Scan lines are read as 32-bit QRgb words, so the image must be in a 32-bit format such
        // as the RGB32 that captures produce.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) visit(x, y, line[x]);
    }
}

}  // namespace

double GreyMean(const QImage& image) {
    if (image.isNull()) return 0;
    double sum = 0;
    ForEachPixel(image, [&](int, int, QRgb p) { sum += Grey(p); });
    // A non-null QImage has a nonzero width and height, so this division always has a positive
    // divisor.
    return sum / (static_cast<double>(image.width()) * image.height());
}

double GreySpread(const QImage& image) {
    if (image.isNull()) return 0;
    const double mean = GreyMean(image);
    double sum = 0;
    ForEachPixel(image, [&](int, int, QRgb p) { sum += (Grey(p) - mean) * (Grey(p) - mean); });
    return std::sqrt(sum / (static_cast<double>(image.width()) * image.height()));
}

double ShareOf(const QImage& image, QColor colour, int tolerance) {
    if (image.isNull()) return 0;
    long matching = 0;
    ForEachPixel(image, [&](int, int, QRgb p) {
        // With the default tolerance of 24 and colour (200, 90, 160), the pixel (220, 80, 150)
        // counts: its channel differences are 20, 10 and 10.
        if (std::abs(qRed(p) - colour.red()) <= tolerance &&
            std::abs(qGreen(p) - colour.green()) <= tolerance &&
            std::abs(qBlue(p) - colour.blue()) <= tolerance) {
            ++matching;
        }
    });
    return static_cast<double>(matching) / (static_cast<double>(image.width()) * image.height());
}

int RightmostColumn(const QImage& image, const std::function<bool(QColor)>& ink) {
    int rightmost = -1;
    ForEachPixel(image, [&](int x, int, QRgb p) {
        // The test on x comes first, so `ink` is not asked about pixels at or left of the column
        // already found.
        if (x > rightmost && ink(QColor(p))) rightmost = x;
    });
    return rightmost;
}

bool SamePixels(const QImage& a, const QImage& b) {
    // Both images are converted to RGB32 so that two captures held in different formats still
    // compare by their pixels alone.
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

bool IsDark(QColor colour) {
    return colour.red() < 110 && colour.green() < 110 && colour.blue() < 110;
}

bool IsRed(QColor colour) {
    return colour.red() > 150 && colour.green() < 110 && colour.blue() < 110;
}

}  // namespace e2e
