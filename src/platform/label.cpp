/*
 * Builds a QLabel from a LabelDesign, covering its text, place, colours, font and cursor, and
 * hands it to the container through AddComponent, which calls the make lambda with the parent
 * widget. The caption setter and getter find the QLabel again through WidgetOf. When the component
 * holds no QLabel, the setter does nothing and the getter gives empty text.
 */
#include "platform/label.h"

#include <QLabel>

#include "platform/qt/colours.h"
#include "platform/qt/component_record.h"

namespace platform {

Label CreateLabel(const Component& container, const LabelDesign& design) {
    auto make = [design](QWidget* parent) -> QWidget* {
        // The lambda holds its own copy of design, so the label is built from the values given at
        // creation time.
        auto label = std::make_unique<QLabel>(detail::ToQString(design.caption), parent);
        label->setGeometry(design.place.left, design.place.top, design.place.width, design.place.height);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        // Design colours are 0xBBGGRR, so FromBgr reorders them before Qt uses them.
        palette.setColor(QPalette::Window, detail::FromBgr(design.backgroundColour));
        palette.setColor(QPalette::WindowText, detail::FromBgr(design.textColour));
        label->setPalette(palette);
        // The font is touched only when a size or bold is asked for; a pixelHeight of 0 keeps the
        // platform's default size.
        if (design.font.pixelHeight > 0 || design.font.bold) {
            QFont font = label->font();
            if (design.font.pixelHeight > 0) font.setPixelSize(design.font.pixelHeight);
            font.setBold(design.font.bold);
            label->setFont(font);
        }
        if (design.handCursor) label->setCursor(Qt::PointingHandCursor);
        label->setVisible(design.visible);
        return detail::GiveToParent(std::move(label));
    };
    return Label(detail::AddComponent(container, std::move(make)));
}

void SetLabelCaption(const Label& label, const Text& caption) {
    if (auto* w = qobject_cast<QLabel*>(detail::WidgetOf(label))) w->setText(detail::ToQString(caption));
}

Text GetLabelCaption(const Label& label) {
    auto* w = qobject_cast<QLabel*>(detail::WidgetOf(label));
    return w ? detail::FromQString(w->text()) : Text();
}

}  // namespace platform
