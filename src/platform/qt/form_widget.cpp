#include "platform/qt/form_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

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

QMargins FrameMargins(const FormWidget& w) {
    const QRect outer = w.outerGeometry();
    const QRect inner = w.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QSize Shrink(QSize outer, const QMargins& m) {
    return {std::max(0, outer.width() - m.left() - m.right()),
            std::max(0, outer.height() - m.top() - m.bottom())};
}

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
    applyFlags();
    intendedOuterSize_ = QSize(design.outerWidth, design.outerHeight);
    resize(intendedOuterSize_);
    if (border_ == Border::Fixed) setFixedSize(intendedOuterSize_);
    lastReportedSize_ = intendedOuterSize_;
}

void FormWidget::applyFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimiseButton_) flags |= Qt::WindowMinimizeButtonHint;
    if (maximiseButton_) flags |= Qt::WindowMaximizeButtonHint;
    if (border_ == Border::None) flags = Qt::Window | Qt::FramelessWindowHint;
    const bool wasVisible = isVisible();
    const Qt::WindowStates states = windowState();
    setWindowFlags(flags);
    if (wasVisible) {
        setWindowState(states);
        show();
    }
}

void FormWidget::applyBorder(Border border) {
    if (border == border_) return;
    const QSize outer = outerGeometry().size();
    const bool frameChanges = (border == Border::None) != (border_ == Border::None);
    border_ = border;
    if (border_ == Border::Fixed) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (frameChanges) {
        applyFlags();
        if (!isMaximized() && !isFullScreen() && !isMinimized()) setOuterSize(outer);
    }
    notifySizeIfChanged();
}

void FormWidget::setOuterSize(QSize outer) {
    intendedOuterSize_ = outer;
    const QSize client = Shrink(outer, FrameMargins(*this));
    if (border_ == Border::Fixed) {
        setFixedSize(client);
    } else {
        resize(client);
    }
    lastMargins_ = FrameMargins(*this);
    notifySizeIfChanged();
}

void FormWidget::fillScreen() {
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 800, 600);
    setWindowState(Qt::WindowFullScreen);
    setGeometry(screenRect);
    intendedOuterSize_ = screenRect.size();
    show();
    notifySizeIfChanged();
}

QRect FormWidget::outerGeometry() const {
    // A window without a border has no frame, whatever the window system reports.
    return border_ == Border::None ? geometry() : frameGeometry();
}

void FormWidget::notifyShown() {
    // The first showing reports the window's size to the size-changed handler, as every later resize does.
    lastReportedSize_ = outerGeometry().size();
    if (onResized) onResized();
}

void FormWidget::notifySizeLater() {
    // The window system reports a new size and a new place in separate events; the handler runs once both
    // have arrived.
    if (notifyPending_) return;
    notifyPending_ = true;
    QTimer::singleShot(0, this, [this] {
        notifyPending_ = false;
        notifySizeIfChanged();
    });
}

void FormWidget::notifySizeIfChanged() {
    const QSize now = outerGeometry().size();
    if (now == lastReportedSize_) return;
    lastReportedSize_ = now;
    if (onResized) onResized();
}

void FormWidget::keepOuterSizeAfterFrameChange() {
    // Window managers add their frame after the window is shown; the window's outer size stays as designed.
    const QMargins margins = FrameMargins(*this);
    if (margins == lastMargins_) return;
    lastMargins_ = margins;
    if (windowState() != Qt::WindowNoState) return;
    setOuterSize(intendedOuterSize_);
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

void FormWidget::mousePressEvent(QMouseEvent* event) {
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
    QWidget::mouseReleaseEvent(event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepOuterSizeAfterFrameChange();
    notifySizeLater();
}

void FormWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepOuterSizeAfterFrameChange();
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
    auto& form = static_cast<FormWidget&>(window);
    if (form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        form.setWindowState(Qt::WindowNoState);
    }
    // The place first, so that the size-changed handler sees the new place as well as the new size.
    const QRect outer = form.outerGeometry();
    const QPoint place(left.value_or(outer.left()), top.value_or(outer.top()));
    if (place != outer.topLeft()) form.move(place);
    const QSize size(width.value_or(outer.width()), height.value_or(outer.height()));
    if (size != outer.size()) form.setOuterSize(size);
    form.notifySizeIfChanged();
}

}  // namespace platform::detail
