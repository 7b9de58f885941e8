#include "platform/events.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "platform/qt/component_record.h"
#include "platform/qt/pointer.h"

namespace platform {
namespace {

// Watches one widget's mouse events and runs the program's handlers for them.
class MouseHandlers : public QObject {
  public:
    explicit MouseHandlers(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    std::function<void()> leftUp;
    std::function<void()> rightUp;
    std::function<void()> doubleClick;

    static MouseHandlers& Of(QWidget* widget) {
        if (auto* existing = widget->findChild<MouseHandlers*>(QString(), Qt::FindDirectChildrenOnly)) {
            return *existing;
        }
        return *GiveToParentHandlers(widget);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled component (its window disabled while a modal window is shown) takes no clicks; Qt hands
        // the events to the filters all the same.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->isEnabled()) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return true;  // the component takes the press; its release is what the program handles
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                detail::RememberPointer(mouse->globalPosition().toPoint());
                const auto& handler = mouse->button() == Qt::LeftButton    ? leftUp
                                      : mouse->button() == Qt::RightButton ? rightUp
                                                                           : none_;
                if (handler) {
                    auto run = handler;  // the handler may replace the bindings
                    run();
                }
                return true;
            }
            case QEvent::MouseButtonDblClick: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton && doubleClick) {
                    auto run = doubleClick;
                    run();
                }
                return true;
            }
            default:
                return false;
        }
    }

  private:
    static MouseHandlers* GiveToParentHandlers(QWidget* widget) {
        return detail::GiveToParent(std::make_unique<MouseHandlers>(widget));
    }
    std::function<void()> none_;
};

}  // namespace

void OnMouseButtonUp(const Component& component, MouseButton button, std::function<void()> handler) {
    QWidget* widget = detail::WidgetOf(component);
    if (!widget) return;
    auto& handlers = MouseHandlers::Of(widget);
    (button == MouseButton::Left ? handlers.leftUp : handlers.rightUp) = std::move(handler);
}

void OnDoubleClick(const Component& component, std::function<void()> handler) {
    if (QWidget* widget = detail::WidgetOf(component))
        MouseHandlers::Of(widget).doubleClick = std::move(handler);
}

}  // namespace platform
