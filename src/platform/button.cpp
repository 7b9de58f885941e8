// Buttons: a caption shown centred, a click event; a focused button is pressed by Space, Return and Enter.
#include <QKeyEvent>
#include <QPushButton>

#include "platform/controls.h"
#include "platform/qt/control_support.h"

namespace platform {
namespace {

using namespace detail;

// The clicked signal runs onClicked through RunHandler. The lambda reads the member at click time,
// so OnButtonClicked can replace the handler after the button is made.
class ButtonWidget : public QPushButton, public ControlSelf {
  public:
    explicit ButtonWidget(QWidget* parent) : QPushButton(parent) {
        QObject::connect(this, &QPushButton::clicked, this, [this] { RunHandler(onClicked); });
    }
    std::function<void()> onClicked;

  protected:
    // Return and Enter press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override {
        // click() emits clicked as a mouse click would, so Return and Enter reach onClicked the
        // same way; every other key, Space included, keeps the base class's handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

Button CreateButton(const Component& container, const ButtonDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto button = std::make_unique<ButtonWidget>(parent);
        button->setText(ToQString(design.caption));
        // Strong focus lets the button take focus by Tab and by click, which the key handling
        // above relies on.
        button->setFocusPolicy(Qt::StrongFocus);
        ApplyFont(*button, design.font);
        ApplyPlace(*button, design.place, design.visible);
        return GiveToParent(std::move(button));
    };
    return Button(AddControl(container, std::move(make)));
}

void OnButtonClicked(const Button& button, std::function<void()> handler) {
    // The handler is dropped when the button has no widget of this kind.
    if (auto* w = ControlOf<ButtonWidget>(button)) w->onClicked = std::move(handler);
}

void SetButtonCaption(const Button& button, const Text& caption) {
    if (auto* w = ControlOf<ButtonWidget>(button)) w->setText(ToQString(caption));
}

Text GetButtonCaption(const Button& button) {
    auto* w = ControlOf<ButtonWidget>(button);
    // An empty caption when the button has no widget.
    return w ? FromQString(w->text()) : Text();
}

}  // namespace platform
