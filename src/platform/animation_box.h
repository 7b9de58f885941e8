#pragma once
// The animation box and its sprite objects. An object is made from the object template (picture, zoom in per
// mille, RotateFollow); it is placed at x, y (the top-left corner of its displayed image, shown at truncated
// values), turned to an angle in degrees (0 up, clockwise) about its centre, and moved forward along its
// direction. Its displayed image is made once whenever its zoom or angle changes.
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/component.h"

namespace platform {

class SpriteTemplate : public Component {
    using Component::Component;
};

struct SpriteTemplateDesign {
    Rect place;
    bool rotateFollow = true;
    int zoom = 0;  // per mille; 0 is the natural size
    int layer = 0;
    int angle = 0;
};

struct AnimationBoxDesign {
    Rect place;
    bool visible = false;
};

// The template is a hidden component; its width and height (MoveComponent) size the template only.
SpriteTemplate CreateSpriteTemplate(const Component& container, const SpriteTemplateDesign& design);
void SetTemplateZoom(const SpriteTemplate& objectTemplate, int perMille);
void SetTemplatePicture(const SpriteTemplate& objectTemplate, const ByteSet& picture);
int GetTemplateZoom(const SpriteTemplate& objectTemplate);
ByteSet GetTemplatePicture(const SpriteTemplate& objectTemplate);

AnimationBox CreateAnimationBox(const Component& container, const AnimationBoxDesign& design);

// A new object holding a snapshot of the template; its id, counted from 1 upward by the box.
int CreateSpriteObject(const AnimationBox& box, const SpriteTemplate& objectTemplate, double x, double y);
void DestroySpriteObjects(const AnimationBox& box, int id);
// Angle modulo 360 (negative remainder plus 360); with RotateFollow the image turns and its centre stays.
void SetSpriteAngle(const AnimationBox& box, int id, int degrees);
// x += step * sin(angle * k), y -= step * cos(angle * k), accumulated as reals.
void MoveSpriteForward(const AnimationBox& box, int id, double step);

// What a sprite object is now (for tests and the stage's observers).
struct SpriteState {
    int id = 0;
    double x = 0;
    double y = 0;
    int angle = 0;
    int zoom = 0;
    int width = 0;  // displayed image
    int height = 0;
};
std::optional<SpriteState> GetSpriteState(const AnimationBox& box, int id);
std::vector<SpriteState> GetSpriteStates(const AnimationBox& box);

}  // namespace platform
