// Every caption of the maker's design fits the box its design gives it, in the font the program uses: a
// label's text within its width, a button's text within its width less the button's bevel, a check box's mark
// and text within its width.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "maker/maker_window.h"
#include "support/maker_fixture.h"

namespace {

// The room a caption takes in its component, in pixels.
int NeededWidth(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        const int mark = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box);
        const int spacing = box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
        return mark + spacing + box->fontMetrics().horizontalAdvance(box->text());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const int bevel = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        return button->fontMetrics().horizontalAdvance(button->text()) + bevel;
    }
    return 0;
}

TEST_F(MakerTest, EveryCaptionFitsItsDesignBox) {
    RunMaker([] {
        const MakerWindow& m = Maker();
        // The progress texts at their widest: three dots, and a full bar's percentage.
        SetLabelCaption(m.progressText, "正在生成文件，请稍等 ...");
        SetLabelCaption(m.progressPercent, "100%");
        std::vector<platform::Component> captioned = {
            m.progressText, m.progressPercent, m.addMusic,   m.audition, m.musicHint, m.effectHint,
            m.make,         m.browse,          m.folderHint, m.selectAll};
        captioned.insert(captioned.end(), m.effectBoxes.begin(), m.effectBoxes.end());
        for (const platform::Component& component : captioned) {
            const QWidget* widget = Widget(component);
            ASSERT_NE(widget, nullptr);
            const QString caption = qobject_cast<const QLabel*>(widget)
                                        ? qobject_cast<const QLabel*>(widget)->text()
                                        : qobject_cast<const QAbstractButton*>(widget)->text();
            EXPECT_LE(NeededWidth(*widget), widget->width())
                << caption.toStdString() << " needs " << NeededWidth(*widget) << " of " << widget->width();
        }
    });
}

}  // namespace
