#pragma once
// Timers with a period in milliseconds; 0 is stopped.
#include <functional>
#include <memory>

#include "platform/component.h"

namespace platform {

namespace detail {
struct TimerRecord;
}

class Timer {
  public:
    Timer() = default;
    explicit Timer(std::shared_ptr<detail::TimerRecord> record) : record_(std::move(record)) {}
    const std::shared_ptr<detail::TimerRecord>& record() const { return record_; }

  private:
    std::shared_ptr<detail::TimerRecord> record_;
};

// A timer of the window, with its design period; the handler runs at each expiry of the period.
Timer CreateTimer(const Window& window, int periodMs, std::function<void()> handler);
// Writing the period the timer already has changes nothing; another value restarts it; 0 stops it.
void SetTimerPeriod(const Timer& timer, int periodMs);
int GetTimerPeriod(const Timer& timer);

}  // namespace platform
