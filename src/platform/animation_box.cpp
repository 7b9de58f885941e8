/*
 * Maps the animation-box functions onto their widgets. Each function finds the component's widget
 * by dynamic_cast and forwards the call, so a handle whose widget is missing or of another kind
 * does nothing; its getters then return zero, an empty byte set, no state or an empty list.
 * Templates and boxes are made by handing a widget factory to AddComponent. Sprite objects are
 * made from a template's widget and then addressed by id within their box.
 */
#include "platform/animation_box.h"

#include "platform/qt/animation_box_widget.h"
#include "platform/qt/component_record.h"

namespace platform {
namespace {

// Null when the component has no widget or its widget is not a sprite template.
detail::SpriteTemplateWidget* TemplateOf(const SpriteTemplate& objectTemplate) {
    return dynamic_cast<detail::SpriteTemplateWidget*>(detail::WidgetOf(objectTemplate));
}

detail::AnimationBoxWidget* BoxOf(const AnimationBox& box) {
    return dynamic_cast<detail::AnimationBoxWidget*>(detail::WidgetOf(box));
}

// Width and height are the displayed image's size, made from zoom and angle, not the template's
// place.
SpriteState StateOf(const detail::SpriteObject& object) {
    return {.id = object.id,
            .x = object.x,
            .y = object.y,
            .angle = object.angle,
            .zoom = object.zoom,
            .width = object.shownSize.width(),
            .height = object.shownSize.height()};
}

}  // namespace

SpriteTemplate CreateSpriteTemplate(const Component& container, const SpriteTemplateDesign& design) {
    // The factory captures the design by value, so it does not depend on the caller's design
    // object.
    auto make = [design](QWidget* parent) -> QWidget* {
        return detail::GiveToParent(std::make_unique<detail::SpriteTemplateWidget>(parent, design));
    };
    return SpriteTemplate(detail::AddComponent(container, std::move(make)));
}

void SetTemplateZoom(const SpriteTemplate& objectTemplate, int perMille) {
    if (auto* w = TemplateOf(objectTemplate)) w->zoom = perMille;
}

void SetTemplatePicture(const SpriteTemplate& objectTemplate, const ByteSet& picture) {
    if (auto* w = TemplateOf(objectTemplate)) w->setPicture(picture);
}

int GetTemplateZoom(const SpriteTemplate& objectTemplate) {
    auto* w = TemplateOf(objectTemplate);
    return w ? w->zoom : 0;
}

ByteSet GetTemplatePicture(const SpriteTemplate& objectTemplate) {
    auto* w = TemplateOf(objectTemplate);
    return w ? w->pictureBytes() : ByteSet();
}

AnimationBox CreateAnimationBox(const Component& container, const AnimationBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        return detail::GiveToParent(std::make_unique<detail::AnimationBoxWidget>(parent, design));
    };
    return AnimationBox(detail::AddComponent(container, std::move(make)));
}

int CreateSpriteObject(const AnimationBox& box, const SpriteTemplate& objectTemplate, double x, double y) {
    auto* w = BoxOf(box);
    auto* t = TemplateOf(objectTemplate);
    // Both the box and the template must resolve; otherwise no object is made and 0 is returned,
    // an id the box never hands out.
    return w && t ? w->create(*t, x, y) : 0;
}

void DestroySpriteObjects(const AnimationBox& box, int id) {
    if (auto* w = BoxOf(box)) w->destroy(id);
}

void SetSpriteAngle(const AnimationBox& box, int id, int degrees) {
    if (auto* w = BoxOf(box)) w->turn(id, degrees);
}

void MoveSpriteForward(const AnimationBox& box, int id, double step) {
    if (auto* w = BoxOf(box)) w->moveForward(id, step);
}

std::optional<SpriteState> GetSpriteState(const AnimationBox& box, int id) {
    auto* w = BoxOf(box);
    // A missing box and an unknown id both yield nullopt.
    const detail::SpriteObject* object = w ? w->find(id) : nullptr;
    if (!object) return std::nullopt;
    return StateOf(*object);
}

std::vector<SpriteState> GetSpriteStates(const AnimationBox& box) {
    std::vector<SpriteState> states;
    if (auto* w = BoxOf(box)) {
        for (const auto& object : w->objects()) states.push_back(StateOf(object));
    }
    return states;
}

}  // namespace platform
