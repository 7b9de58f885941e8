#pragma once
// The effect stage: one window with the four components every effect works on. The player stage is the player
// window, the preview stage the maker window.
#include "platform/animation_box.h"
#include "platform/canvas.h"
#include "platform/label.h"
#include "platform/window.h"

namespace effects {

enum class StageKind { Player, Preview };

struct Stage {
    StageKind kind = StageKind::Player;
    platform::Window window;
    platform::Canvas canvas;                  // 画板相片
    platform::Label coverTemplate;            // 标签1
    platform::AnimationBox box;               // 动画框1
    platform::SpriteTemplate objectTemplate;  // 动画物体1
};

Stage PlayerStage();
Stage PreviewStage();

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

// Pacing steps. Each gives false when the stage's window has been closed meanwhile (possible only where
// events are processed, in the player): the effect must then end at once without touching the stage again.
bool PaceSleep(const Stage& stage, int ms);
bool PaceProcessEvents(const Stage& stage);
bool PaceRepaint(const Stage& stage);
bool PaceFrameStep(const Stage& stage, FrameStep step);

}  // namespace effects
