#include "platform/qt/canvas_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/qt/picture_decoder.h"

namespace platform::detail {
namespace {

// The shortest time between two direct updates of the screen; shorter than a display frame.
constexpr qint64 kScreenUpdateSpacingMs = 8;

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
    waitingForScreen_ += visibleArea;
    if (sinceScreenUpdate_.isValid() && sinceScreenUpdate_.elapsed() < kScreenUpdateSpacingMs) {
        update(visibleArea);  // painted with the next gathered update, or at the next painting
        return;
    }
    const QRegion region = waitingForScreen_;
    waitingForScreen_ = QRegion();
    repaint(region);
    sinceScreenUpdate_.start();
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    ensureImageSize();
    waitingForScreen_ -= event->region();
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
