#include "platform/qt/form_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "platform/qt/deferred_input.h"
#include "platform/qt/server_geometry.h"

namespace platform::detail {
namespace {

// The key codes the program's handlers take: space 32, Return 13, Esc 27, letters and digits their ASCII
// codes.
int VirtualKeyCode(int qtKey) {
    if (qtKey == Qt::Key_Space) return 32;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return 13;
    if (qtKey == Qt::Key_Escape) return 27;
    return qtKey & 0xFFFF;
}

QMargins FrameMargins(const QWidget& w) {
    const QRect outer = w.frameGeometry();
    const QRect inner = w.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// How long a geometry change may take the window manager before the program goes on with what it has.
constexpr int kSettleLimitMs = 1000;

}  // namespace

FormWidget::FormWidget(const WindowDesign& design, std::shared_ptr<WindowLife> life)
    : life_(std::move(life)),
      border_(design.border),
      minimiseButton_(design.minimiseButton),
      maximiseButton_(design.maximiseButton),
      dragAnywhere_(design.dragAnywhere) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ToQString(design.caption));
    // Only the controls take the focus: the window is no Tab stop, and the first control in tab order has the
    // focus when the window opens. Keys reach the window when no control takes them (or when it has none).
    setFocusPolicy(Qt::NoFocus);
    if (design.whiteBackground) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    setWindowFlags(flagsFor(border_));
    if (!minimiseButton_) minimisingRefused_.emplace(*this);
    intendedOuterSize_ = QSize(design.outerWidth, design.outerHeight);
    resize(intendedOuterSize_);
    applySizeLimits();
    lastReportedSize_ = intendedOuterSize_;
}

Qt::WindowFlags FormWidget::flagsFor(Border border) const {
    if (border == Border::None) return Qt::Window | Qt::FramelessWindowHint;
    return CaptionFlags(Qt::Window, minimiseButton_, maximiseButton_);
}

void FormWidget::applySizeLimits() {
    if (border_ == Border::Fixed && !maximiseButton_) {
        // A minimum size equal to the maximum size: window managers offer neither resizing nor maximising.
        setFixedSize(size());
        return;
    }
    // A window that can be maximised must let the window manager resize it; a fixed border then undoes the
    // user's drags on the frame (restoreFixedSize).
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FormWidget::applyBorder(Border border) {
    if (border == border_) return;
    border_ = border;
    const Qt::WindowFlags flags = flagsFor(border);
    if (QWindow* handle = windowHandle()) {
        // In place: QWidget::setWindowFlags would make a new native window, which loses the window manager's
        // state of the old one and the input on its way to it.
        overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    applySizeLimits();
}

void FormWidget::applyState(WindowState state) {
    switch (state) {
        case WindowState::Normal:
            setWindowState(Qt::WindowNoState);
            break;
        case WindowState::Minimised:
            setWindowState(windowState() | Qt::WindowMinimized);
            return;
        case WindowState::Maximised:
            if (border_ != Border::None) {
                setWindowState(Qt::WindowMaximized);
                break;
            }
            {
                // Maximised without a border covers the whole screen: the window manager's full screen, and
                // without a window manager a window of the screen's size at its top left.
                const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 800, 600);
                setWindowState(Qt::WindowFullScreen);
                if (ServerGeometryOf(*this)) {
                    // Through the native window: QWidget::setGeometry would drop the widget's full-screen
                    // state while the window manager keeps it.
                    windowHandle()->setGeometry(screenRect);
                    settle([&](const ServerGeometry& now) { return now.outer() == screenRect; });
                } else {
                    // Without an X server (the offscreen platform) the widget takes the size at once.
                    setGeometry(screenRect);
                    setWindowState(Qt::WindowFullScreen);
                }
            }
            break;
    }
    reportSizeIfChanged();
    repaintWhenPlaced();
}

void FormWidget::placeOuter(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                            std::optional<int> height) {
    Qt::WindowStates states = windowState();
    if (const QWindow* handle = windowHandle()) states |= handle->windowStates();
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        // Out of full screen (or maximised) first: the window manager puts the window back where it had it,
        // and only then takes the new place.
        setWindowState(Qt::WindowNoState);
        if (QWindow* handle = windowHandle()) handle->setWindowStates(Qt::WindowNoState);
        settle([](const ServerGeometry& now) { return !now.fullScreen && !now.maximised; });
    }
    const QRect before = outerGeometry();
    const QRect target(left.value_or(before.left()), top.value_or(before.top()),
                       width.value_or(before.width()), height.value_or(before.height()));
    intendedOuterSize_ = target.size();
    const auto reached = [&](const ServerGeometry& now) { return now.outer() == target; };
    // A window manager that gives back another frame than it took away, or that restores its own idea of the
    // window's place late, gets the request once more.
    for (int attempt = 0; attempt < 3; ++attempt) {
        requestOuter(target);
        settle(reached);
        const std::optional<ServerGeometry> server = ServerGeometryOf(*this);
        // A window the user has meanwhile maximised stays so.
        if (!server || reached(*server) || server->maximised || server->fullScreen) break;
        if (border_ != Border::None && !server->frame.isNull()) framedMargins_ = server->frame;
    }
    reportSizeIfChanged();
    repaintWhenPlaced();
}

void FormWidget::repaintWhenPlaced() {
    // Painting done while the server was still resizing the window can miss the part it added; once the
    // handler that asked for the change has laid out its components, the whole window is painted again.
    QTimer::singleShot(0, this, [this] { update(); });
}

void FormWidget::requestOuter(const QRect& outer) {
    const QRect client = outer.marginsRemoved(border_ == Border::None ? QMargins() : framedMargins_);
    if (border_ == Border::Fixed && !maximiseButton_) setFixedSize(client.size());
    setGeometry(client);
}

void FormWidget::settle(const std::function<bool(const ServerGeometry&)>& reached) {
    // Without an X server (the offscreen platform) a geometry change is done when it is asked for.
    if (!isVisible() || settling_) return;
    const std::optional<ServerGeometry> first = ServerGeometryOf(*this);
    if (!first) return;
    if (!first->windowManager) {
        // Without a window manager the server carries a request out as it comes: its answer to a question
        // sent after the request is the new geometry.
        shown_ = *first;
        adoptNativeGeometry();
        return;
    }
    settling_ = true;
    QElapsedTimer clock;
    clock.start();
    int agreeing = 0;
    while (agreeing < 2 && clock.elapsed() < kSettleLimitMs) {
        // The window system's events, painting and posted events; no input and no timers, so that no other
        // handler starts in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
        const std::optional<ServerGeometry> server = ServerGeometryOf(*this);
        if (!server) break;
        // The window manager may still be on its way (a new frame, then the place): its answer must hold a
        // moment.
        agreeing = reached(*server) && server->client == geometry() ? agreeing + 1 : 0;
        if (agreeing < 2) QThread::msleep(2);
    }
    takeShownGeometry();
    settling_ = false;
    adoptNativeGeometry();
    HandOutDeferredInput(*this);
}

void FormWidget::adoptNativeGeometry() {
    // Qt drops a report of the native window's geometry when a newer one is already on its way, and takes
    // the newer one for no change if it matches what was reported before: after two quick changes (full
    // screen, back, and full screen again) the widget would keep the size of the one between, and clicks
    // outside it would find no component. The widget takes the native window's geometry as Qt does on a
    // report.
    QWindow* handle = windowHandle();
    if (!handle) return;
    const QRect native = handle->geometry();
    if (native.size() != size()) {
        QResizeEvent resize(native.size(), size());
        QCoreApplication::sendEvent(handle, &resize);
    }
    if (native.topLeft() != geometry().topLeft()) {
        QMoveEvent move(native.topLeft(), geometry().topLeft());
        QCoreApplication::sendEvent(handle, &move);
    }
}

QRect FormWidget::outerGeometry() const {
    // As the screen showed it when Qt last agreed with the X server: Qt learns of the window manager's
    // changes (a frame, a new place) only some events later, and a drag changes the server's geometry between
    // two reads of one handler. A window without a border has no frame, whatever the window system reports.
    if (shown_) return border_ == Border::None ? shown_->client : shown_->outer();
    return border_ == Border::None ? geometry() : frameGeometry();
}

void FormWidget::takeShownGeometry() {
    if (std::optional<ServerGeometry> server = ServerGeometryOf(*this)) shown_ = *server;
}

bool FormWidget::inNormalState() const {
    return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void FormWidget::placeShown(const QRect& outer) {
    // A window manager frames a window some moments after it is shown; the outer rectangle is the window's
    // once that frame is known.
    settle([](const ServerGeometry& now) { return now.managed; });
    adoptFrame();
    requestOuter(outer);
    settle([&](const ServerGeometry& placed) { return placed.outer() == outer; });
}

void FormWidget::notifyShown() {
    // The first showing reports the window's size to the size-changed handler, as every later resize does.
    lastReportedSize_ = outerGeometry().size();
    if (onResized) onResized();
}

void FormWidget::reportSizeLater() {
    // The window system reports a new size, a new place and a new frame in separate events; the handler runs
    // once those that have arrived are handled, with the geometry the server has then.
    if (reportPending_) return;
    reportPending_ = true;
    QTimer::singleShot(0, this, [this] {
        reportPending_ = false;
        if (settling_) return;
        takeShownGeometry();
        adoptFrame();
        if (!restoreFixedSize()) reportSizeIfChanged();
    });
}

void FormWidget::adoptFrame() {
    if (border_ == Border::None || !inNormalState()) return;
    const QMargins frame = shown_ ? shown_->frame : FrameMargins(*this);
    if (!frame.isNull()) framedMargins_ = frame;
}

bool FormWidget::restoreFixedSize() {
    if (border_ != Border::Fixed || !inNormalState() || !isVisible()) return false;
    const QRect outer = outerGeometry();
    if (outer.size() == intendedOuterSize_) return false;
    requestOuter(QRect(outer.topLeft(), intendedOuterSize_));
    return true;
}

void FormWidget::reportSizeIfChanged() {
    const QSize now = outerGeometry().size();
    if (now == lastReportedSize_) return;
    lastReportedSize_ = now;
    if (onResized) onResized();
}

bool FormWidget::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The focused control shows its focus from the start, not only once Tab has been pressed; a window
        // activated for the first time gives the focus to its first control in tab order.
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (!focusWidget()) focusNextPrevChild(true);
        if (QWidget* focused = focusWidget()) focused->update();
    }
    return QWidget::event(event);
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return;
    if (onKeyUp) onKeyUp(VirtualKeyCode(event->key()));
}

bool FormWidget::handOnToComponentUnderPointer(QMouseEvent* event) {
    // A click whose place in the window is not where the pointer is over the window now was made before the
    // window changed its place or size (full screen and back) and handed out afterwards by the old layout:
    // it belongs to the component under the pointer now.
    const QPoint now = mapFromGlobal(event->globalPosition().toPoint());
    if ((now - event->position().toPoint()).manhattanLength() <= 1) return false;
    QWidget* component = childAt(now);
    if (!component) return false;
    QMouseEvent handed(event->type(), component->mapFrom(this, QPointF(now)), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    // With its own time: Qt keeps the time of the last press of the pointer from every press event made, and
    // finds double clicks by it.
    handed.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(component, &handed);
    return true;
}

void FormWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (handOnToComponentUnderPointer(event)) return;
    QWidget::mouseDoubleClickEvent(event);
}

void FormWidget::mousePressEvent(QMouseEvent* event) {
    if (handOnToComponentUnderPointer(event)) return;
    if (dragAnywhere_ && event->button() == Qt::LeftButton) {
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void FormWidget::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *dragOffset_);
    QWidget::mouseMoveEvent(event);
}

void FormWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragOffset_.reset();
    if (handOnToComponentUnderPointer(event)) return;
    QWidget::mouseReleaseEvent(event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepFrameWithoutServer();
    reportSizeLater();
}

void FormWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A window manager's frame arrives as a move of the client area.
    keepFrameWithoutServer();
    reportSizeLater();
}

void FormWidget::keepFrameWithoutServer() {
    // Where no X server lies behind the window (the offscreen platform), Qt's geometry is the truth and is
    // up to date in its events: a frame is taken into account at once.
    if (shown_ || settling_ || border_ == Border::None || !inNormalState()) return;
    const QMargins frame = FrameMargins(*this);
    if (frame.isNull() || frame == framedMargins_) return;
    framedMargins_ = frame;
    restoreFixedSize();
}

void FormWidget::closeEvent(QCloseEvent* event) {
    if (!life_->closed) {
        if (onClosing) onClosing();
        life_->closed = true;
        const auto listeners = closedListeners;
        for (const auto& listener : listeners) listener();
    }
    event->accept();
}

QRect OuterGeometry(const QWidget& window) {
    return static_cast<const FormWidget&>(window).outerGeometry();
}

void MoveWindow(QWidget& window, std::optional<int> left, std::optional<int> top, std::optional<int> width,
                std::optional<int> height) {
    static_cast<FormWidget&>(window).placeOuter(left, top, width, height);
}

}  // namespace platform::detail
