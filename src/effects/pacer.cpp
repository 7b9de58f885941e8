/*
 * Supplies the real pacer, with each override passing straight to the matching platform call.
 */
#include "effects/pacer.h"

#include "platform/pacing.h"

namespace effects {
namespace {

class PlatformPacer final : public Pacer {
  public:
    void Sleep(int ms) override { platform::SleepMs(ms); }
    void ProcessEvents() override { platform::ProcessPendingEvents(); }
    void Repaint(const platform::Window& window) override { platform::RepaintNow(window); }
};

}  // namespace

Pacer& RealPacer() {
    // Built on the first call; every stage that keeps its default pacer shares this one.
    static PlatformPacer pacer;
    return pacer;
}

}  // namespace effects
