#pragma once
// Components: windows and the things on them. A handle names one component; copies of a handle share it.
// Once the component is destroyed (or its window closed) the handle reports !Exists() and every operation on
// it does nothing and reads 0.
#include <memory>
#include <optional>

namespace platform {

namespace detail {
struct ComponentRecord;
}

class Component {
  public:
    Component() = default;
    explicit Component(std::shared_ptr<detail::ComponentRecord> record) : record_(std::move(record)) {}
    bool Exists() const;
    const std::shared_ptr<detail::ComponentRecord>& record() const { return record_; }
    friend bool operator==(const Component& a, const Component& b) { return a.record_ == b.record_; }

  private:
    std::shared_ptr<detail::ComponentRecord> record_;
};

// Typed handles, so that a routine says what kind of component it expects.
class Window : public Component {
    using Component::Component;
};
class Label : public Component {
    using Component::Component;
};
class Canvas : public Component {
    using Component::Component;
};
class AnimationBox : public Component {
    using Component::Component;
};
class Button : public Component {
    using Component::Component;
};
class CheckBox : public Component {
    using Component::Component;
};
class ComboBox : public Component {
    using Component::Component;
};
class GroupBox : public Component {
    using Component::Component;
};
class ProgressBar : public Component {
    using Component::Component;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An argument left out of a call (MoveComponent's place or size).
inline constexpr std::nullopt_t kOmit = std::nullopt;

// Moves and sizes a component at once. An omitted left or top keeps the current value; an omitted width or
// height, or -1, keeps the current size; 0 is a valid size; positions may be negative. For a window the place
// is its outer top-left corner on the screen and the size its outer size, frame included; for any other
// component the place is relative to its container's client area.
void MoveComponent(const Component& component, std::optional<int> left, std::optional<int> top = kOmit,
                   std::optional<int> width = kOmit, std::optional<int> height = kOmit);

int GetLeft(const Component& component);
int GetTop(const Component& component);
int GetWidth(const Component& component);
int GetHeight(const Component& component);
Rect GetRect(const Component& component);

// Hides or shows a component at once; a shown component is painted at the next painting.
void SetVisible(const Component& component, bool visible);
bool IsVisible(const Component& component);

// A copy of a component made from the template's design (place, size, properties), in the same window and
// container, hidden, stacked directly behind the template. The handle does not exist when the copy fails.
Component CopyComponentOf(const Component& templateComponent);
template <class T>
T CopyComponent(const T& templateComponent) {
    return T(CopyComponentOf(templateComponent).record());
}

// Destroys a component made by CopyComponent at once; asks a window to close (it is destroyed by the message
// loop after the running handler has returned, and its closing event runs then).
void DestroyComponent(const Component& component);

}  // namespace platform
