#include "platform/canvas.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstring>

#include "platform/qt/canvas_widget.h"
#include "platform/qt/component_record.h"
#include "platform/qt/picture_decoder.h"
#include "platform/qt/picture_store.h"

namespace platform {
namespace {

detail::CanvasWidget* CanvasOf(const Canvas& canvas) {
    return dynamic_cast<detail::CanvasWidget*>(detail::WidgetOf(canvas));
}

// Copies pixels between two opaque images of one format, rows clipped to both; the images may be the same.
void CopyPixels(const QImage& source, const QRect& from, QImage& destination, QPoint to) {
    QRect area(to, from.size());
    area = area.intersected(destination.rect());
    if (area.isEmpty()) return;
    const QPoint shift = area.topLeft() - to;
    const QRect taken(from.topLeft() + shift, area.size());
    const auto rowBytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    const bool sameImage = source.constBits() == destination.constBits();
    // Rows go in the order that reads every source row before it is overwritten.
    const bool upward = sameImage && area.top() > taken.top();
    for (int i = 0; i < area.height(); ++i) {
        const int row = upward ? area.height() - 1 - i : i;
        const auto* fromRow =
            reinterpret_cast<const QRgb*>(source.constScanLine(taken.top() + row)) + taken.left();
        auto* toRow = reinterpret_cast<QRgb*>(destination.scanLine(area.top() + row)) + area.left();
        std::memmove(toRow, fromRow, rowBytes);
    }
}

}  // namespace

Canvas CreateCanvas(const Component& container, const CanvasDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        return detail::GiveToParent(std::make_unique<detail::CanvasWidget>(parent, design));
    };
    return Canvas(detail::AddComponent(container, std::move(make)));
}

void SetCanvasPicture(const Canvas& canvas, const ByteSet& picture) {
    if (auto* w = CanvasOf(canvas)) w->setPicture(picture);
}

ByteSet GetCanvasPicture(const Canvas& canvas) {
    auto* w = CanvasOf(canvas);
    return w ? w->picture() : ByteSet();
}

ByteSet CaptureCanvasImage(const Canvas& canvas) {
    auto* w = CanvasOf(canvas);
    if (!w) return {};
    const QImage& image = w->image();
    if (image.isNull()) return {};
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) return {};
    return ByteSet(std::vector<std::uint8_t>(file.begin(), file.end()));
}

PictureHandle LoadPicture(const ByteSet& bytes) {
    return detail::StorePicture(detail::DecodePicture(bytes));
}

void FreePicture(PictureHandle picture) {
    detail::ReleasePicture(picture);
}

void DrawPicture(const Canvas& canvas, PictureHandle picture, int x, int y, std::optional<int> width,
                 std::optional<int> height) {
    auto* w = CanvasOf(canvas);
    const QImage source = detail::StoredPicture(picture);
    if (!w || source.isNull()) return;
    const int drawnWidth = width.value_or(-1) == -1 ? source.width() : *width;
    const int drawnHeight = height.value_or(-1) == -1 ? source.height() : *height;
    if (drawnWidth == 0 || drawnHeight == 0) return;
    // The rectangle between (x, y) and (x + width, y + height); a negative side lies left of x or above y.
    // Reckoned in 64 bits and kept within a range no canvas reaches, so that no size can overflow.
    const auto edge = [](long long value) {
        return static_cast<int>(std::clamp(value, -(1LL << 30), 1LL << 30));
    };
    const long long right = static_cast<long long>(x) + drawnWidth;
    const long long bottom = static_cast<long long>(y) + drawnHeight;
    const QRect target(
        QPoint(edge(std::min<long long>(x, right)), edge(std::min<long long>(y, bottom))),
        QPoint(edge(std::max<long long>(x, right)) - 1, edge(std::max<long long>(y, bottom)) - 1));
    QImage& image = w->imageToDraw();
    if (image.isNull()) return;
    const QRect changed = target.intersected(image.rect());
    if (changed.isEmpty()) return;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (drawnWidth == source.width() && drawnHeight == source.height()) {
        painter.drawImage(x, y, source);
    } else if (std::abs(drawnWidth) == source.width() && std::abs(drawnHeight) == source.height()) {
        painter.drawImage(target.topLeft(), source.mirrored(drawnWidth < 0, drawnHeight < 0));
    } else {
        // Stretched (and mirrored where a side is negative): the picture's edges map onto the rectangle's.
        // Only the part of the picture that lands on the canvas is drawn, so that no stretch is too large to
        // draw.
        const auto part = [](int from, int to, int origin, int length, int size) {
            double a = (static_cast<double>(from) - origin) * size / length;
            double b = (static_cast<double>(to) - origin) * size / length;
            if (a > b) std::swap(a, b);
            if (b - a < 1) {  // a stretch beyond any sense: a hair of the picture fills the canvas
                const double middle = std::clamp((a + b) / 2, 0.5, size - 0.5);
                a = middle - 0.5;
                b = middle + 0.5;
            }
            return std::pair{a, b - a};
        };
        const auto [u, uLength] = part(changed.left(), changed.right() + 1, x, drawnWidth, source.width());
        const auto [v, vLength] = part(changed.top(), changed.bottom() + 1, y, drawnHeight, source.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(drawnWidth < 0 ? changed.right() + 1 : changed.left(),
                          drawnHeight < 0 ? changed.bottom() + 1 : changed.top());
        painter.scale(drawnWidth < 0 ? -1 : 1, drawnHeight < 0 ? -1 : 1);
        painter.drawImage(QRectF(0, 0, changed.width(), changed.height()), source,
                          QRectF(u, v, uLength, vLength));
    }
    painter.end();
    w->showDrawn(changed);
}

void CopyCanvasArea(const Canvas& source, int x, int y, int width, int height, const Canvas& destination,
                    int dx, int dy) {
    auto* from = CanvasOf(source);
    auto* to = CanvasOf(destination);
    if (!from || !to || width <= 0 || height <= 0) return;
    const QImage& sourceImage = from->image();
    // Reckoned in 64 bits: only the part that lies on the source matters, and it is small.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, sourceImage.width());
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, sourceImage.height());
    if (left >= right || top >= bottom) return;
    const QRect taken(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top));
    // Only the pixels that lie on the source are copied, each to its own place relative to (dx, dy).
    const long long placeLeft = static_cast<long long>(dx) + (left - x);
    const long long placeTop = static_cast<long long>(dy) + (top - y);
    if (placeLeft > (1LL << 30) || placeTop > (1LL << 30) || placeLeft < -(1LL << 30) ||
        placeTop < -(1LL << 30)) {
        return;  // far off any destination
    }
    const QPoint place(static_cast<int>(placeLeft), static_cast<int>(placeTop));
    QImage& destinationImage = to->imageToDraw();
    if (destinationImage.isNull()) return;
    CopyPixels(sourceImage, taken, destinationImage, place);
    to->showDrawn(QRect(place, taken.size()));
}

}  // namespace platform
