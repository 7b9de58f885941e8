#pragma once
// Mouse events of components.
#include <functional>

#include "platform/component.h"

namespace platform {

enum class MouseButton { Left, Right };

// The button was released over the component.
void OnMouseButtonUp(const Component& component, MouseButton button, std::function<void()> handler);
// A double click of the left button on the component (between its two releases).
void OnDoubleClick(const Component& component, std::function<void()> handler);

}  // namespace platform
