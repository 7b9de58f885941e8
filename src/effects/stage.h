#pragma once
// The effect stage: one window with the four components every effect works on, and the pacer of its frames.
// The player runs its effects on the player window's stage, the maker its previews on the maker window's.
#include "effects/pacer.h"
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/label.h"
#include "platform/window.h"

namespace effects {

struct Stage {
    platform::Window window;
    platform::Canvas canvas;                  // 画板相片
    platform::Label coverTemplate;            // 标签1
    platform::AnimationBox box;               // 动画框1
    platform::SpriteTemplate objectTemplate;  // 动画物体1
    Pacer* pacer = &RealPacer();
};

// Measures read from the stage at the moment an effect asks for them.
int CanvasWidth(const Stage& stage);
int CanvasHeight(const Stage& stage);
int CanvasLeft(const Stage& stage);
int CanvasTop(const Stage& stage);
// The stage window's outer width, frame included.
int WindowWidth(const Stage& stage);

// The step between two frames besides a sleep: effects that let the user act meanwhile handle the window's
// events; the others only paint the window.
enum class FrameStep { ProcessEvents, Repaint };

// A measure named in an effect's variant table, read from the stage when the step uses it (Zero reads
// nothing).
enum class Measure { Zero, CanvasLeft, CanvasTop, CanvasWidth, CanvasHeight, WindowWidth };
double ReadMeasure(const Stage& stage, Measure measure);

// Pacing through the stage's pacer. Each gives false when the stage's window has been closed meanwhile
// (possible only where events are handled, in the player): the effect must then end at once without touching
// the stage again. A pause of 0 ms (or less) is no pause at all.
bool PaceSleep(const Stage& stage, int pauseMs);
bool PaceFrameStep(const Stage& stage, FrameStep step);
// The two shapes of the pacing between frames: a pause, then the frame step; the frame step, then a pause.
bool PauseThenStep(const Stage& stage, int pauseMs, FrameStep step);
bool StepThenPause(const Stage& stage, FrameStep step, int pauseMs);

}  // namespace effects
