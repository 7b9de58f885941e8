#pragma once
// Counting what a stage window holds, to see that an effect leaves nothing of its own behind.
#include <QWidget>

#include "platform/component.h"
#include "platform/qt/component_record.h"

// Every widget the window holds, at any depth: its components, the widgets inside them, and copies.
inline int WidgetsInWindow(const platform::Window& window) {
    QWidget* widget = platform::detail::WidgetOf(window);
    return widget ? static_cast<int>(widget->findChildren<QWidget*>().size()) : -1;
}

// The window's direct child widgets: its components and the copies made of them.
inline int ComponentsOnWindow(const platform::Window& window) {
    QWidget* widget = platform::detail::WidgetOf(window);
    return widget ? static_cast<int>(widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size()) : -1;
}
