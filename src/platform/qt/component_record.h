#pragma once
// What a component handle holds inside the platform: the widget, the life of the window that holds it, and
// how to make another component from the same design (for CopyComponent).
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/component.h"
#include "platform/text.h"

namespace platform::detail {

// Shared by a window and every component on it: set once the window has been closed.
struct WindowLife {
    bool closed = false;
};

struct ComponentRecord {
    QPointer<QWidget> widget;
    std::shared_ptr<WindowLife> life;
    // Makes a new widget of this component's design inside the given parent.
    std::function<QWidget*(QWidget* parent)> makeFromDesign;
    bool isWindow = false;
};

// The live widget of a component, or nullptr when it no longer exists.
QWidget* WidgetOf(const Component& component);

// Creates a component on a container (a window or a group box) from its design: the widget is made, placed in
// design order (each component lies in front of every one added after it) and recorded.
std::shared_ptr<ComponentRecord> AddComponent(const Component& container,
                                              std::function<QWidget*(QWidget* parent)> makeFromDesign);

// Adopts a widget made elsewhere into Qt's ownership: its parent deletes it. The unique_ptr makes the
// creation exception-safe until the hand-over.
template <class W>
W* GiveToParent(std::unique_ptr<W> widget) {
    return widget.release();
}

inline QString ToQString(const Text& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline Text FromQString(const QString& text) {
    return text.toStdString();
}

}  // namespace platform::detail
