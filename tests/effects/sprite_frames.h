#pragma once
// Records what an effect on the animation box shows at every pacing step: the step itself, the box's objects,
// and whether the box and the canvas are visible. The recorder paces the stage while it lives: its sleeps
// return at once.
#include <functional>
#include <vector>

#include "effects/stage.h"
#include "platform/animation_box.h"
#include "platform/component.h"
#include "support/recording_pacer.h"

struct SpriteFrame {
    PacingKind kind = PacingKind::Sleep;
    int ms = 0;
    std::vector<platform::SpriteState> sprites;
    bool boxVisible = false;
    bool canvasVisible = false;
};

class SpriteFrameRecorder {
  public:
    // `afterStep` runs after each step has been recorded, with the number of steps so far.
    explicit SpriteFrameRecorder(const effects::Stage& stage, std::function<void(int)> afterStep = {})
        : stage_(stage),
          afterStep_(std::move(afterStep)),
          pacer_([this](PacingKind kind, int ms) {
              steps_.push_back({kind, ms, platform::GetSpriteStates(stage_.box),
                                platform::IsVisible(stage_.box), platform::IsVisible(stage_.canvas)});
              if (afterStep_) afterStep_(static_cast<int>(steps_.size()));
          }),
          inUse_(stage.window, pacer_) {}
    SpriteFrameRecorder(const SpriteFrameRecorder&) = delete;
    SpriteFrameRecorder& operator=(const SpriteFrameRecorder&) = delete;

    const std::vector<SpriteFrame>& steps() const { return steps_; }
    // The steps that show a frame (every step but the sleeps).
    std::vector<SpriteFrame> shown() const {
        std::vector<SpriteFrame> frames;
        for (const SpriteFrame& step : steps_) {
            if (step.kind != PacingKind::Sleep) frames.push_back(step);
        }
        return frames;
    }

  private:
    effects::Stage stage_;
    std::function<void(int)> afterStep_;
    std::vector<SpriteFrame> steps_;
    RecordingPacer pacer_;
    PacerInUse inUse_;
};
