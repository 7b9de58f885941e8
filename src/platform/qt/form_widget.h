#pragma once
// The widget behind a program window: outer (frame-included) geometry, border styles and caption buttons,
// full screen, the Esc key, dragging by the client area, and the window's events.
//
// The program expects a geometry change that it asks for to be done when the call returns, and its
// size-changed handler to run inside that call. Under X a geometry change is a request that the window
// manager answers later, so the window waits for the server to have placed it (handling no input and no
// timers meanwhile) and then reports the new size; what the window manager does on its own (maximising, a
// drag on the frame) is reported once its events have arrived.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/caption_buttons.h"
#include "platform/qt/component_record.h"
#include "platform/qt/server_geometry.h"
#include "platform/window.h"

namespace platform::detail {

class FormWidget : public QWidget {
  public:
    FormWidget(const WindowDesign& design, std::shared_ptr<WindowLife> life);

    std::function<void()> onResized;
    std::function<void(int)> onKeyUp;
    std::function<void()> onClosing;
    // Run once the window has closed (after onClosing).
    std::vector<std::function<void()>> closedListeners;

    Border border() const { return border_; }
    // Changes the frame in place: the window manager draws it anew around the same window.
    void applyBorder(Border border);
    // Normal, minimised or maximised; maximised without a border is full screen: the window covers the
    // screen.
    void applyState(WindowState state);
    // Places the window's outer rectangle; a part not given stays as it is. Leaves full screen, maximised and
    // minimised first.
    void placeOuter(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                    std::optional<int> height);
    QRect outerGeometry() const;
    // The outer size the program last gave the window (at first its design's).
    QSize intendedOuterSize() const { return intendedOuterSize_; }
    // Gives a window just shown its outer rectangle, frame included.
    void placeShown(const QRect& outer);
    // Runs the size-changed handler for the first showing of the window.
    void notifyShown();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    Qt::WindowFlags flagsFor(Border border) const;
    bool handOnToComponentUnderPointer(QMouseEvent* event);
    void applySizeLimits();
    // Asks for the outer rectangle, the client area inside the frame the window manager gives.
    void requestOuter(const QRect& outer);
    // Under a window manager, waits up to a second until the server's geometry passes the test and Qt has
    // caught up with it; without one, takes the server's answer at once.
    void settle(const std::function<bool(const ServerGeometry& now)>& reached);
    void reportSizeIfChanged();
    void repaintWhenPlaced();
    void reportSizeLater();
    // A fixed border keeps the size the program gave it: a drag on the frame (which window managers allow to
    // any window they may maximise) is undone.
    bool restoreFixedSize();
    // Takes note of the frame the window manager has given the window.
    void adoptFrame();
    void keepFrameWithoutServer();
    bool inNormalState() const;
    // Takes the server's geometry as the one the program reads.
    void takeShownGeometry();
    // Gives the widget the geometry Qt has for its native window, where Qt's reports left it behind.
    void adoptNativeGeometry();

    std::shared_ptr<WindowLife> life_;
    Border border_;
    bool minimiseButton_;
    bool maximiseButton_;
    bool dragAnywhere_;
    std::optional<MinimisingRefused> minimisingRefused_;
    std::optional<QPoint> dragOffset_;
    QSize lastReportedSize_;
    // The outer size the program last gave the window (a fixed border keeps it).
    QSize intendedOuterSize_;
    // The frame the window manager gave the window while it had one; none without a window manager.
    QMargins framedMargins_;
    // The geometry on the screen when Qt last agreed with the X server; none on the offscreen platform.
    std::optional<ServerGeometry> shown_;
    bool reportPending_ = false;
    bool settling_ = false;
};

QRect OuterGeometry(const QWidget& window);
void MoveWindow(QWidget& window, std::optional<int> left, std::optional<int> top, std::optional<int> width,
                std::optional<int> height);

}  // namespace platform::detail
