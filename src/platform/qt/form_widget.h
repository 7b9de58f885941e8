#pragma once
// The widget behind a program window: outer (frame-included) geometry, border styles, the Esc key, dragging
// by the client area, and the window's events.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/component_record.h"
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
    void applyBorder(Border border);
    // Gives the window the outer size, keeping the frame that the window system draws around it.
    void setOuterSize(QSize outer);
    // Runs the size-changed handler when the outer size differs from the size last reported.
    void notifySizeIfChanged();
    // Runs the size-changed handler once the window system's pending geometry events have arrived.
    void notifySizeLater();
    // Runs the size-changed handler for the first showing of the window.
    void notifyShown();
    QRect outerGeometry() const;
    void fillScreen();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void applyFlags();
    void keepOuterSizeAfterFrameChange();

    std::shared_ptr<WindowLife> life_;
    Border border_;
    bool minimiseButton_;
    bool maximiseButton_;
    bool dragAnywhere_;
    std::optional<QPoint> dragOffset_;
    QSize lastReportedSize_;
    QSize intendedOuterSize_;
    QMargins lastMargins_;
    bool notifyPending_ = false;
};

QRect OuterGeometry(const QWidget& window);
void MoveWindow(QWidget& window, std::optional<int> left, std::optional<int> top, std::optional<int> width,
                std::optional<int> height);

}  // namespace platform::detail
