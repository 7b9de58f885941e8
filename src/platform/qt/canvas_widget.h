#pragma once
// The widget behind a canvas: an off-screen image of the widget's size holds everything drawn on it, and
// painting blits that image. The image is rebuilt from white and the background picture whenever the widget's
// size differs from it (checked at every use, so also while the widget is hidden) and whenever the background
// picture is written.
#include <QImage>
#include <QWidget>

#include "platform/bytes.h"
#include "platform/canvas.h"

namespace platform::detail {

class CanvasWidget : public QWidget {
  public:
    CanvasWidget(QWidget* parent, const CanvasDesign& design);

    // Rebuilds the image from white and the picture, discarding every drawing. Bytes that do not decode are
    // forgotten: the image is plain white and the picture reads back as empty.
    void setPicture(const ByteSet& bytes);
    const ByteSet& picture() const { return picture_; }

    // The off-screen image, of the widget's size.
    const QImage& image();
    // The off-screen image for drawing on; call showDrawn with what was changed.
    QImage& imageToDraw();
    // Puts a changed area of the image on the screen at once when the widget is visible: only that area is
    // painted and sent to the display before this returns, so the work does not depend on the canvas's size
    // or on what was shown before.
    void showDrawn(const QRect& area);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on the canvas is its own (no dragging of the window); the event filters that bind the program's
    // handlers see every mouse event before these.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void ensureImageSize();
    void rebuild();

    ByteSet picture_;
    QImage image_;
    // The background picture as last laid out and its own size; kept while the fitted size stays the same.
    QImage fitted_;
    QSize pictureSize_;
    // The area last put on the screen by showDrawn, and how many were put there since the display was last
    // waited for.
    QRect lastShown_;
    int shownSinceWait_ = 0;
};

}  // namespace platform::detail
