// Progress bars: range 0 to 100, positions outside it held at the nearer end.
#include <QProgressBar>
#include <algorithm>

#include "platform/controls.h"
#include "platform/qt/control_support.h"

namespace platform {
namespace {

using namespace detail;

class ProgressBarWidget : public QProgressBar, public ControlSelf {
  public:
    explicit ProgressBarWidget(QWidget* parent) : QProgressBar(parent) {}
};

}  // namespace

ProgressBar CreateProgressBar(const Component& container, const ProgressBarDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto bar = std::make_unique<ProgressBarWidget>(parent);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setValue(std::clamp(design.position, 0, 100));
        ApplyPlace(*bar, design.place, design.visible);
        return GiveToParent(std::move(bar));
    };
    return ProgressBar(AddControl(container, std::move(make)));
}

void SetProgressPosition(const ProgressBar& bar, int position) {
    auto* w = ControlOf<ProgressBarWidget>(bar);
    if (!w) return;
    // The bar shows the new position at its next painting, together with whatever else changed meanwhile
    // (the percentage written over it). Left to itself Qt paints a bar at once, and only when the position
    // has moved by a few of its pixels: the screen would show it ahead of the percentage at some steps and
    // behind it at others.
    w->setUpdatesEnabled(false);
    w->setValue(std::clamp(position, 0, 100));
    w->setUpdatesEnabled(true);
    w->update();
}

int GetProgressPosition(const ProgressBar& bar) {
    auto* w = ControlOf<ProgressBarWidget>(bar);
    return w ? w->value() : 0;
}

}  // namespace platform
