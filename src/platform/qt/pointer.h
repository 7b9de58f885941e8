#pragma once
#include <QPoint>

namespace platform::detail {

// The screen position of the last mouse button event that reached a component: where a popup opened by that
// event's handler belongs.
void RememberPointer(QPoint globalPosition);
QPoint PointerPosition();

}  // namespace platform::detail
