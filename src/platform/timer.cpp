/*
 * Wraps a precise QTimer, owned by the window's widget, in a shared record that every copy of the
 * Timer points to. The record keeps the period as last set, clamped to 0 or more. SetTimerPeriod
 * starts, restarts or stops the timer from that value.
 */
#include "platform/timer.h"

#include <QPointer>
#include <QTimer>

#include "platform/qt/component_record.h"

namespace platform {
namespace detail {

struct TimerRecord {
    QPointer<QTimer> timer;
    int period = 0;
};

}  // namespace detail

Timer CreateTimer(const Window& window, int periodMs, std::function<void()> handler) {
    QWidget* form = detail::WidgetOf(window);
    auto record = std::make_shared<detail::TimerRecord>();
    // Without a widget the Timer still gets a record but no QTimer, so every later SetTimerPeriod
    // returns at once.
    if (!form) return Timer(record);
    auto timer = std::make_unique<QTimer>(form);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(handler));
    record->timer = detail::GiveToParent(std::move(timer));
    // This must come after the timer is stored in the record. A first period of 0 equals the
    // record's 0, so the timer is left unstarted.
    SetTimerPeriod(Timer(record), periodMs);
    return Timer(record);
}

void SetTimerPeriod(const Timer& timer, int periodMs) {
    const auto& record = timer.record();
    if (!record || !record->timer || periodMs == record->period) return;
    record->period = std::max(0, periodMs);
    if (record->period == 0) {
        record->timer->stop();
    } else {
        record->timer->start(record->period);
    }
}

int GetTimerPeriod(const Timer& timer) {
    return timer.record() ? timer.record()->period : 0;
}

}  // namespace platform
