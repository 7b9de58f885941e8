#include "platform/pacing.h"

#include <QCoreApplication>
#include <QWidget>
#include <chrono>
#include <thread>

#include "platform/qt/component_record.h"

namespace platform {

void SleepMs(int ms) {
    ms = std::max(0, ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RepaintNow(const Window& window) {
    if (QWidget* w = detail::WidgetOf(window)) w->repaint();
}

}  // namespace platform
