/*
 * Holds the last remembered pointer position. Until one is remembered, it falls back on the
 * cursor's current position.
 */
#include "platform/qt/pointer.h"

#include <QCursor>
#include <optional>

namespace platform::detail {
namespace {
std::optional<QPoint> g_lastPointer;
}

void RememberPointer(QPoint globalPosition) {
    g_lastPointer = globalPosition;
}

QPoint PointerPosition() {
    return g_lastPointer.value_or(QCursor::pos());
}

}  // namespace platform::detail
