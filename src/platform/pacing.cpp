#include "platform/pacing.h"

#include <QCoreApplication>
#include <QWidget>
#include <chrono>
#include <thread>

#include "platform/qt/component_record.h"
#include "platform/qt/screen_flush.h"

namespace platform {
namespace {

PacingObserver g_observer;
bool g_instantSleeps = false;

void Observe(PacingKind kind, int ms) {
    if (g_observer) {
        auto observer = g_observer;  // it may replace itself
        observer(kind, ms);
    }
}

}  // namespace

void SleepMs(int ms) {
    ms = std::max(0, ms);
    if (!g_instantSleeps) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Observe(PacingKind::Sleep, ms);
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Observe(PacingKind::ProcessEvents, 0);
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
    Observe(PacingKind::Repaint, 0);
}

PacingObserver SetPacingObserver(PacingObserver observer) {
    std::swap(g_observer, observer);
    return observer;
}

void SetInstantSleeps(bool instant) {
    g_instantSleeps = instant;
}

}  // namespace platform
