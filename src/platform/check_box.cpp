// Check boxes: a caption right of the box, checked or unchecked, a tag, a click event.
#include <QCheckBox>
#include <QVariant>

#include "platform/controls.h"
#include "platform/qt/control_support.h"

namespace platform {
namespace {

using namespace detail;

class CheckBoxWidget : public QCheckBox, public ControlSelf {
  public:
    explicit CheckBoxWidget(QWidget* parent) : QCheckBox(parent) {
        // clicked comes only from the user (after the box has taken its new state), never from setChecked.
        QObject::connect(this, &QCheckBox::clicked, this, [this] { RunHandler(onClicked); });
    }
    std::function<void()> onClicked;
};

}  // namespace

CheckBox CreateCheckBox(const Component& container, const CheckBoxDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        auto box = std::make_unique<CheckBoxWidget>(parent);
        box->setText(ToQString(design.caption));
        box->setChecked(design.checked);
        if (!design.tag.empty()) box->setProperty(kTagProperty, ToQString(design.tag));
        ApplyFont(*box, design.font);
        ApplyPlace(*box, design.place, design.visible);
        return GiveToParent(std::move(box));
    };
    return CheckBox(AddControl(container, std::move(make)));
}

void OnCheckBoxClicked(const CheckBox& box, std::function<void()> handler) {
    if (auto* w = ControlOf<CheckBoxWidget>(box)) w->onClicked = std::move(handler);
}

bool IsCheckBoxChecked(const CheckBox& box) {
    auto* w = ControlOf<CheckBoxWidget>(box);
    return w && w->isChecked();
}

void SetCheckBoxChecked(const CheckBox& box, bool checked) {
    if (auto* w = ControlOf<CheckBoxWidget>(box)) w->setChecked(checked);
}

Text GetCheckBoxCaption(const CheckBox& box) {
    auto* w = ControlOf<CheckBoxWidget>(box);
    return w ? FromQString(w->text()) : Text();
}

}  // namespace platform
