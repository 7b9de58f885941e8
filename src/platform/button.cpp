// Buttons: a caption shown centred, a click event.
#include <QPushButton>

#include "platform/controls.h"
#include "platform/qt/control_support.h"

namespace platform {
namespace {

using namespace detail;

class ButtonWidget : public QPushButton, public ControlSelf {
  public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {
        QObject::connect(this, &QPushButton::clicked, this, [this] { RunHandler(onClicked); });
    }
    std::function<void()> onClicked;
};

}  // namespace

Button CreateButton(const Component& container, const ButtonDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto button = std::make_unique<ButtonWidget>(parent);
        button->setText(ToQString(design.caption));
        button->setFocusPolicy(Qt::StrongFocus);
        ApplyFont(*button, design.font);
        ApplyPlace(*button, design.place, design.visible);
        return GiveToParent(std::move(button));
    };
    return Button(AddControl(container, std::move(make)));
}

void OnButtonClicked(const Button& button, std::function<void()> handler) {
    if (auto* w = ControlOf<ButtonWidget>(button)) w->onClicked = std::move(handler);
}

void SetButtonCaption(const Button& button, const Text& caption) {
    if (auto* w = ControlOf<ButtonWidget>(button)) w->setText(ToQString(caption));
}

Text GetButtonCaption(const Button& button) {
    auto* w = ControlOf<ButtonWidget>(button);
    return w ? FromQString(w->text()) : Text();
}

}  // namespace platform
