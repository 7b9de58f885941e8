#include "platform/pacing.h"

#include <QCoreApplication>
#include <QWidget>
#include <chrono>
#include <thread>

#include "platform/qt/component_record.h"
#include "platform/qt/screen_flush.h"

namespace platform {

void SleepMs(int ms) {
    ms = std::max(0, ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RepaintNow(const Window& window) {
    if (QWidget* w = detail::WidgetOf(window)) {
        // A component just shown (the album writer's progress group) is painted only once Qt has taken in
        // its pending update requests; the rest of the posted events (input, queued calls) waits for the
        // loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        w->repaint();
        detail::FlushPaintingToScreen();
    }
}

}  // namespace platform
