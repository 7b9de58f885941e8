/*
 * Builds the window flags that a caption's buttons are read from, and filters one window's events
 * to undo minimising. The filter is installed for the object's whole life and removed in its
 * destructor when the window still exists. The restore goes through a zero-delay timer, so it runs
 * only after Qt has finished handling the state change.
 */
#include "platform/qt/caption_buttons.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace platform::detail {

Qt::WindowFlags CaptionFlags(Qt::WindowType type, bool minimiseButton, bool maximiseButton) {
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimiseButton) flags |= Qt::WindowMinimizeButtonHint;
    if (maximiseButton) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

MinimisingRefused::MinimisingRefused(QWidget& window) : window_(&window) {
    window.installEventFilter(this);
}

MinimisingRefused::~MinimisingRefused() {
    if (window_) window_->removeEventFilter(this);
}

bool MinimisingRefused::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && window_->isMinimized()) {
        // After the state change has been handled: mapping the window again asks the window manager to
        // restore it.
        QTimer::singleShot(0, window_, [window = window_] {
            // The QPointer copy is null once the window is deleted, and a window already restored
            // elsewhere is left alone.
            if (!window || !window->isMinimized()) return;
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->raise();
            window->activateWindow();
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform::detail
