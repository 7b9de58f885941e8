#include "platform/qt/canvas_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "platform/qt/picture_decoder.h"

namespace platform::detail {
namespace {

// X11's shared-memory backing store keeps a list of every area it has sent to the display and not yet seen
// read, and scans that list at each painting; it empties the list only when a painting touches an area on
// it, by waiting for the display once. Thousands of scattered small paintings (the dissolve's blocks) would
// make each scan longer than the last. Every this many paintings, a pixel of the area shown just before is
// painted again with the new area: the same pixel, and the list is emptied.
constexpr int kPaintingsBetweenWaits = 32;

}  // namespace

CanvasWidget::CanvasWidget(QWidget* parent, const CanvasDesign& design) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(design.place.left, design.place.top, design.place.width, design.place.height);
    if (design.handCursor) setCursor(Qt::PointingHandCursor);
    setPicture(design.picture);
    setVisible(design.visible);
}

void CanvasWidget::setPicture(const ByteSet& bytes) {
    picture_ = bytes;
    fitted_ = QImage();
    pictureSize_ = QSize();
    rebuild();
    if (!bytes.empty() && fitted_.isNull()) {
        // An empty canvas shows nothing, but whether the bytes decode still decides what reads back.
        const bool decodes = size().isEmpty() && !DecodeFittedPicture(bytes, QSize(1, 1)).image.isNull();
        if (!decodes) picture_ = ByteSet();
    }
    update();
}

const QImage& CanvasWidget::image() {
    ensureImageSize();
    return image_;
}

QImage& CanvasWidget::imageToDraw() {
    ensureImageSize();
    return image_;
}

void CanvasWidget::showDrawn(const QRect& area) {
    const QRect visibleArea = area.intersected(rect());
    if (visibleArea.isEmpty() || !isVisible()) return;
    // Painted and sent to the display before this returns (Qt's X11 backing store flushes its connection
    // after each painting).
    if (++shownSinceWait_ >= kPaintingsBetweenWaits && !lastShown_.isEmpty()) {
        shownSinceWait_ = 0;
        repaint(QRegion(visibleArea) + QRect(lastShown_.topLeft(), QSize(1, 1)).intersected(rect()));
    } else {
        repaint(visibleArea);
    }
    lastShown_ = visibleArea;
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    ensureImageSize();
    QPainter painter(this);
    for (const QRect& area : event->region()) painter.drawImage(area.topLeft(), image_, area);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CanvasWidget::ensureImageSize() {
    const bool emptyAsBefore = image_.isNull() && size().isEmpty();
    if (image_.size() != size() && !emptyAsBefore) rebuild();
}

void CanvasWidget::rebuild() {
    const QSize canvasSize = size();
    if (canvasSize.isEmpty()) {
        image_ = QImage();  // nothing to hold
        return;
    }
    if (!picture_.empty() && (fitted_.isNull() || FitInside(pictureSize_, canvasSize) != fitted_.size())) {
        auto decoded = DecodeFittedPicture(picture_, canvasSize);
        fitted_ = std::move(decoded.image);
        pictureSize_ = decoded.fullSize;
    }
    // The image keeps its memory while its size stays: every pixel is written again below.
    if (image_.size() != canvasSize) image_ = QImage(canvasSize, QImage::Format_RGB32);
    if (image_.isNull()) return;
    if (picture_.empty() || fitted_.isNull()) {
        image_.fill(Qt::white);
        return;
    }
    const QRect placed(
        QPoint((canvasSize.width() - fitted_.width()) / 2, (canvasSize.height() - fitted_.height()) / 2),
        fitted_.size());
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& margin : QRegion(image_.rect()).subtracted(placed)) painter.fillRect(margin, Qt::white);
    painter.drawImage(placed.topLeft(), fitted_);
}

}  // namespace platform::detail
