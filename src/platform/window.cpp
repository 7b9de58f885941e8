#include "platform/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <vector>

#include "platform/qt/component_record.h"
#include "platform/qt/form_widget.h"

namespace platform {
namespace {

detail::FormWidget* FormOf(const Window& window) {
    return static_cast<detail::FormWidget*>(detail::WidgetOf(window));
}

// Disables every other window of the program while a modal window is shown, and enables them again when it
// has closed. Only the windows that exist now are disabled: a window opened later by the modal one (the
// folder browser, which has no owner) takes input, and so does the modal window itself. Qt's own application
// modality would block such a window too. A disabled window that the window manager activates (a click on
// it raises it) hands the front place back to the modal window, which is the one the user can work with.
class OtherWindowsDisabled : public QObject {
  public:
    explicit OtherWindowsDisabled(QWidget& modal) : modal_(&modal), active_(QApplication::activeWindow()) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == &modal || !window->isEnabled() || !window->isVisible()) continue;
            window->setEnabled(false);
            window->installEventFilter(this);
            disabled_.emplace_back(window);
        }
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;
    ~OtherWindowsDisabled() override {
        for (const QPointer<QWidget>& window : disabled_) {
            if (!window) continue;
            window->removeEventFilter(this);
            window->setEnabled(true);
        }
        // The window that had the keyboard before gets it back, as when an owned window closes.
        if (active_ && active_->isVisible() && active_->isEnabled()) active_->activateWindow();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && modal_) {
            QTimer::singleShot(0, modal_, [modal = modal_] {
                // A dialog shown over the modal window meanwhile (a message box, the save dialog) keeps the
                // front place and the keyboard.
                QWidget* front = QApplication::activeModalWidget();
                if (!front) front = modal;
                if (!front) return;
                front->raise();
                front->activateWindow();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> modal_;
    std::vector<QPointer<QWidget>> disabled_;
    QPointer<QWidget> active_;
};

QRect ScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

}  // namespace

Window CreateWindowFromDesign(const WindowDesign& design) {
    auto record = std::make_shared<detail::ComponentRecord>();
    record->life = std::make_shared<detail::WindowLife>();
    record->isWindow = true;
    auto form = std::make_unique<detail::FormWidget>(design, record->life);
    // The window deletes itself when it is closed (WA_DeleteOnClose); the record only watches it.
    record->widget = detail::GiveToParent(std::move(form));
    return Window(std::move(record));
}

void OnWindowResized(const Window& window, std::function<void()> handler) {
    if (auto* form = FormOf(window)) form->onResized = std::move(handler);
}

void OnWindowKeyUp(const Window& window, std::function<void(int)> handler) {
    if (auto* form = FormOf(window)) form->onKeyUp = std::move(handler);
}

void OnWindowClosing(const Window& window, std::function<void()> handler) {
    if (auto* form = FormOf(window)) form->onClosing = std::move(handler);
}

void ShowLoadedWindow(const Window& window, bool modal) {
    auto* form = FormOf(window);
    if (!form) return;
    const QSize outer = form->intendedOuterSize();
    const QRect screen = ScreenRect();
    const QRect centred(screen.left() + (screen.width() - outer.width()) / 2,
                        screen.top() + (screen.height() - outer.height()) / 2, outer.width(), outer.height());
    form->move(centred.topLeft());
    std::optional<OtherWindowsDisabled> othersDisabled;
    if (modal) othersDisabled.emplace(*form);
    form->show();
    form->raise();
    form->activateWindow();
    form->placeShown(centred);
    form->notifyShown();
    if (!modal) return;
    QEventLoop loop;
    const auto life = window.record()->life;
    form->closedListeners.push_back([&loop] { loop.quit(); });
    if (!life->closed) loop.exec();
}

void BringToFront(const Window& window) {
    auto* form = FormOf(window);
    if (!form) return;
    if (form->isMinimized()) form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    form->raise();
    form->activateWindow();
}

void SetWindowBorder(const Window& window, Border border) {
    if (auto* form = FormOf(window)) form->applyBorder(border);
}

Border GetWindowBorder(const Window& window) {
    auto* form = FormOf(window);
    return form ? form->border() : Border::None;
}

void SetWindowState(const Window& window, WindowState state) {
    if (auto* form = FormOf(window)) form->applyState(state);
}

WindowState GetWindowState(const Window& window) {
    auto* form = FormOf(window);
    if (!form) return WindowState::Normal;
    if (form->isMinimized()) return WindowState::Minimised;
    if (form->isMaximized() || form->isFullScreen()) return WindowState::Maximised;
    return WindowState::Normal;
}

Text GetWindowCaption(const Window& window) {
    auto* form = FormOf(window);
    return form ? detail::FromQString(form->windowTitle()) : Text();
}

int GetClientWidth(const Window& window) {
    auto* form = FormOf(window);
    return form && !form->isMinimized() ? form->width() : 0;
}

int GetClientHeight(const Window& window) {
    auto* form = FormOf(window);
    return form && !form->isMinimized() ? form->height() : 0;
}

int GetScreenWidth() {
    return ScreenRect().width();
}
int GetScreenHeight() {
    return ScreenRect().height();
}

}  // namespace platform
