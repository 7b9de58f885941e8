// The plain controls on a window of their own, driven as a user drives them: buttons, check boxes and their
// tags, drop-down list combo boxes, group boxes and progress bars.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <climits>
#include <vector>

#include "platform/label.h"
#include "platform/window.h"
#include "support/maker_fixture.h"

using namespace platform;

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = CreateWindowFromDesign({.caption = "controls", .outerWidth = 400, .outerHeight = 300});
    }
    void TearDown() override {
        // QPointer becomes null once the form is destroyed, for example when a test has already
        // closed the window and flushed deletions, so close is called only on a live widget. Any
        // deletion the close queues then runs before the next test gets its fresh window.
        QPointer<QWidget> form = Widget(window);
        if (form) form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The wait for exposure matters because focus, pixel grabs and popup clicks only behave once
    // the window is on screen. A failed ASSERT here returns from Show only, not from the calling
    // test.
    void Show() {
        ShowLoadedWindow(window, false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget(window)));
    }
    Window window;
};

TEST_F(ControlsTest, ButtonShowsItsCaptionAndRunsItsHandlerOncePerClick) {
    // A place is x, y, width and height, as GetRect reads back {10, 20, 80, 30} below.
    const Button button =
        CreateButton(window, {.place = {10, 20, 80, 30}, .caption = "开始制作", .font = {.pixelHeight = 12}});
    Show();
    int clicks = 0;
    OnButtonClicked(button, [&] { ++clicks; });
    EXPECT_EQ(GetRect(button), (Rect{10, 20, 80, 30}));
    EXPECT_EQ(GetButtonCaption(button), "开始制作");
    EXPECT_EQ(Widget(button)->font().pixelSize(), 12);
    Click(button);
    Click(button);
    // Two clicks giving exactly two calls shows that each click runs the handler once, with no
    // doubled binding.
    EXPECT_EQ(clicks, 2);

    // A handler that changes the caption: the button shows it at once; a new binding replaces the old one.
    OnButtonClicked(button, [&] { SetButtonCaption(button, "停止"); });
    Click(button);
    // The new handler no longer counts, so clicks staying at 2 proves the first binding was
    // dropped rather than kept alongside the second.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(GetButtonCaption(button), "停止");
    // Reading the Qt widget's own text shows the caption change reached the visible button, not
    // only a stored value.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(Widget(button))->text().toStdString(), "停止");
}

// The keys on a focused button: Space, Return and Enter press it, once per key; other keys do not.
TEST_F(ControlsTest, SpaceReturnAndEnterPressTheFocusedButton) {
    const Button button = CreateButton(window, {.place = {10, 20, 80, 30}, .caption = "开始制作"});
    Show();
    int clicks = 0;
    OnButtonClicked(button, [&] { ++clicks; });
    Widget(button)->setFocus();
    // Each row pairs a key with the clicks expected from one press of it. Resetting clicks per row
    // keeps one key's result from leaking into the next.
    const struct {
        Qt::Key key;
        int clicks;
    } rows[] = {
        {Qt::Key_Space, 1}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_A, 0}, {Qt::Key_Down, 0}};
    for (const auto& row : rows) {
        clicks = 0;
        QTest::keyClick(Widget(button), row.key);
        EXPECT_EQ(clicks, row.clicks) << "key " << row.key;
    }
}

// Only the controls take the focus: the first in design order has it once the window is active, and Tab
// goes round the controls without stopping on the window; a label is no stop either.
TEST_F(ControlsTest, FocusGoesRoundTheControlsOnly) {
    const Label label = CreateLabel(window, {.place = {10, 0, 80, 16}, .caption = "说明"});
    const Button first = CreateButton(window, {.place = {10, 20, 80, 30}, .caption = "一"});
    const CheckBox box = CreateCheckBox(window, {.place = {10, 60, 80, 30}, .caption = "二"});
    const Button last = CreateButton(window, {.place = {10, 100, 80, 30}, .caption = "三"});
    Show();
    // The window is made active explicitly, and the initial focus is only checked after activation
    // is confirmed.
    QApplication::setActiveWindow(Widget(window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(window)));
    // The window must refuse focus, or Tab would stop on it between last and first.
    EXPECT_EQ(Widget(window)->focusPolicy(), Qt::NoFocus);
    ASSERT_EQ(QApplication::focusWidget(), Widget(first));
    // Four Tabs from first visit box, last, then wrap to first and box again, so the cycle closes
    // without passing through the window or the label.
    for (const QWidget* expected : {Widget(box), Widget(last), Widget(first), Widget(box)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    // The label comes first in design order, yet it never received focus.
    EXPECT_NE(QApplication::focusWidget(), Widget(label));
}

TEST_F(ControlsTest, CheckBoxHandlerReadsTheStateTheUserHasJustGiven) {
    const CheckBox box = CreateCheckBox(window, {.place = {10, 10, 72, 24}, .caption = "自旋", .tag = "2"});
    Show();
    std::vector<bool> seen;
    // The handler reads the box's state when it runs. Recording true and then false shows the
    // toggle is already applied by the time the handler is called.
    OnCheckBoxClicked(box, [&] { seen.push_back(IsCheckBoxChecked(box)); });
    EXPECT_FALSE(IsCheckBoxChecked(box));
    EXPECT_EQ(GetCheckBoxCaption(box), "自旋");
    EXPECT_EQ(GetComponentTag(box), "2");

    // A mouse click checks the box, then Space on the focused box unchecks it. Both are user
    // actions, so each adds one entry.
    Click(box);
    Widget(box)->setFocus();
    QTest::keyClick(Widget(box), Qt::Key_Space);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    // Set from code: the box changes at once and no handler runs.
    SetCheckBoxChecked(box, true);
    EXPECT_TRUE(IsCheckBoxChecked(box));
    SetCheckBoxChecked(box, false);
    EXPECT_FALSE(IsCheckBoxChecked(box));
    // Still two entries: the two writes from code added none.
    EXPECT_EQ(seen.size(), 2u);
}

// One case for TagToInteger: the tag text and the integer expected from it.
struct TagCase {
    const char* tag;
    int value;
};

class TagToIntegerTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagToIntegerTest, ReadsTheLeadingDecimalNumber) {
    EXPECT_EQ(TagToInteger(GetParam().tag), GetParam().value);
}

// The rows show the rules. Leading whitespace and one sign are skipped, and leading zeros are
// ignored. Digits are read up to the first non-digit, so "12abc" gives 12 and "1 0" gives 1. No
// digit straight after the optional sign gives 0, as for "+" and "- 5". Values past the int range
// clamp to INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P(Tags, TagToIntegerTest,
                         ::testing::Values(TagCase{"", 0}, TagCase{"10", 10}, TagCase{"0010", 10},
                                           TagCase{"  7", 7}, TagCase{"\t\n+3", 3}, TagCase{"-4", -4},
                                           TagCase{"12abc", 12}, TagCase{"1 0", 1}, TagCase{"abc", 0},
                                           TagCase{"+", 0}, TagCase{"-", 0}, TagCase{"- 5", 0},
                                           TagCase{"x7", 0}, TagCase{"99999999999999999999", INT_MAX},
                                           TagCase{"-99999999999999999999", INT_MIN},
                                           TagCase{"2147483647", INT_MAX}, TagCase{"-2147483648", INT_MIN}));

TEST_F(ControlsTest, FindByTagGivesTheFirstMatchInFormOrderWithItsKind) {
    const Label plain = CreateLabel(window, {.place = {0, 0, 50, 20}, .caption = "no tag"});
    const GroupBox group = CreateGroupBox(window, {.place = {0, 30, 300, 100}});
    // " +3" and "3x" both read as 3, so three boxes carry tag 3. The search must return this one,
    // which sits inside the group and comes first in form order, before afterGroup, a later
    // sibling of the group.
    const CheckBox inGroup = CreateCheckBox(group, {.place = {5, 5, 72, 24}, .caption = "a", .tag = " +3"});
    const CheckBox secondInGroup =
        CreateCheckBox(group, {.place = {5, 40, 72, 24}, .caption = "b", .tag = "3"});
    const CheckBox afterGroup =
        CreateCheckBox(window, {.place = {0, 150, 72, 24}, .caption = "c", .tag = "3x"});
    const CheckBox other = CreateCheckBox(window, {.place = {0, 180, 72, 24}, .caption = "d", .tag = "-12"});

    FoundComponent found = FindComponentByTag(window, 3);
    EXPECT_TRUE(found.component == inGroup);
    EXPECT_EQ(found.kind, ComponentKind::CheckBox);
    // The handle found is the component itself: setting its state through it sets the box.
    SetCheckBoxChecked(CheckBox(found.component.record()), true);
    EXPECT_TRUE(IsCheckBoxChecked(inGroup));
    // Only the found box changed, so the handle does not point at the other box with tag 3.
    EXPECT_FALSE(IsCheckBoxChecked(secondInGroup));

    found = FindComponentByTag(window, -12);
    EXPECT_TRUE(found.component == other);

    // Nothing carries tag 4.
    found = FindComponentByTag(window, 4);
    EXPECT_FALSE(found.component.Exists());
    EXPECT_EQ(found.kind, ComponentKind::None);

    // Without a tag a component reads as 0: the first component of the form matches 0, none matches 1.
    found = FindComponentByTag(window, 0);
    // plain is the first component created, so it matches 0 before the untagged group box does.
    EXPECT_EQ(Widget(found.component), Widget(plain));
    EXPECT_EQ(found.kind, ComponentKind::Label);
    EXPECT_FALSE(FindComponentByTag(window, 1).component.Exists());
    (void)afterGroup;
}

TEST_F(ControlsTest, FindByTagFindsNothingOnAClosedWindow) {
    CreateCheckBox(window, {.place = {0, 0, 72, 24}, .tag = "1"});
    Show();
    Widget(window)->close();
    // The box was created with tag 1, but once its window is closed the search finds nothing.
    EXPECT_FALSE(FindComponentByTag(window, 1).component.Exists());
}

TEST_F(ControlsTest, ComboAppendsWithoutChangingTheSelection) {
    const ComboBox combo = CreateComboBox(window, {.place = {10, 10, 200, 20}});
    int events = 0;
    OnComboItemSelected(combo, [&] { ++events; });
    EXPECT_EQ(GetComboCurrent(combo), -1);
    // AddComboItem returns the new item's index. A duplicate text is accepted and gets its own
    // index, 2.
    EXPECT_EQ(AddComboItem(combo, "一.mid"), 0);
    EXPECT_EQ(AddComboItem(combo, "二.mp3"), 1);
    EXPECT_EQ(AddComboItem(combo, "一.mid"), 2);
    EXPECT_EQ(GetComboItemCount(combo), 3);
    EXPECT_EQ(GetComboCurrent(combo), -1);
    EXPECT_EQ(GetComboItemText(combo, 0), "一.mid");
    EXPECT_EQ(GetComboItemText(combo, 2), "一.mid");
    // Indexes out of range on either side give an empty string.
    EXPECT_EQ(GetComboItemText(combo, -1), "");
    EXPECT_EQ(GetComboItemText(combo, 3), "");
    SetComboCurrent(combo, 1);
    EXPECT_EQ(AddComboItem(combo, "三.wav"), 3);
    // Appending puts the new item at the end, so the selected index 1 does not shift.
    EXPECT_EQ(GetComboCurrent(combo), 1);
    // Neither appending nor selecting from code fired the selection handler.
    EXPECT_EQ(events, 0);
}

TEST_F(ControlsTest, ComboCurrentItemWritesFollowTheListRules) {
    const ComboBox combo = CreateComboBox(window, {.place = {10, 10, 200, 20}});
    int events = 0;
    OnComboItemSelected(combo, [&] { ++events; });
    SetComboCurrent(combo, 0);
    EXPECT_EQ(GetComboCurrent(combo), -1) << "0 on an empty list selects none";
    for (const char* item : {"a", "b", "c"}) AddComboItem(combo, item);
    struct Write {
        int written;
        int current;
    };
    // Each pair is the value written and the current index expected after it. In-range values
    // select that item. Values at or above the count select the last item, so 7, 3 and INT_MAX
    // give 2. Values below 0 select none, so -9 and INT_MIN give -1. Writing 0 on the empty list
    // above fits this rule, since the last index of an empty list is -1.
    for (const Write w : {Write{1, 1}, Write{7, 2}, Write{0, 0}, Write{-1, -1}, Write{2, 2}, Write{-9, -1},
                          Write{3, 2}, Write{INT_MAX, 2}, Write{INT_MIN, -1}}) {
        SetComboCurrent(combo, w.written);
        EXPECT_EQ(GetComboCurrent(combo), w.current) << "written " << w.written;
    }
    EXPECT_EQ(events, 0) << "writing the current item raises no selection event";
}

TEST_F(ControlsTest, ComboRaisesItsEventOnlyWhenTheUserPicks) {
    const ComboBox combo = CreateComboBox(window, {.place = {10, 10, 200, 20}});
    for (const char* item : {"a", "b", "c"}) AddComboItem(combo, item);
    SetComboCurrent(combo, 0);
    Show();
    std::vector<int> seen;
    OnComboItemSelected(combo, [&] { seen.push_back(GetComboCurrent(combo)); });
    // qobject_cast yields null if the widget is not a QComboBox, hence the ASSERT before it is
    // used.
    auto* qt = qobject_cast<QComboBox*>(Widget(combo));
    ASSERT_NE(qt, nullptr);
    EXPECT_FALSE(qt->isEditable()) << "a drop-down list: the user cannot type";

    // The real popup list is opened so that the pick goes through Qt's own view, as a user's
    // would.
    qt->showPopup();
    QAbstractItemView* view = qt->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The point is the centre of row 2 in viewport coordinates. The move comes before the click so
    // the row is hovered as a pointer would reach it.
    const QPoint third = view->visualRect(view->model()->index(2, 0)).center();
    QTest::mouseMove(view->viewport(), third);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    // One event, and the handler already reads 2, so the current index is updated before the
    // handler runs.
    EXPECT_EQ(seen, (std::vector<int>{2}));
    SetComboCurrent(combo, 0);
    // Writing 0 from code adds no entry.
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ControlsTest, ShownGroupBoxPaintsWhiteOverWhatLiesBehindIt) {
    const GroupBox group = CreateGroupBox(window, {.place = {20, 20, 200, 120}});
    // The bar is placed relative to its group: 20+10 = 30 and 20+80 = 100 in window coordinates,
    // as checked below.
    const ProgressBar bar = CreateProgressBar(group, {.place = {10, 80, 150, 20}});
    // A red label behind the group box, filling its area and more.
    const Label behind = CreateLabel(window, {.place = {0, 0, 300, 200}, .backgroundColour = 0x0000FF});
    Show();
    EXPECT_EQ(Widget(bar)->parentWidget(), Widget(group));
    EXPECT_EQ(Widget(bar)->mapTo(Widget(window), QPoint(0, 0)), QPoint(30, 100));

    QImage shot = Widget(window)->grab().toImage();
    // (60,40) and (200,70) fall inside the group's area of x 20 to 220 and y 20 to 140. (250,170)
    // falls outside it but within the label's 300 by 200.
    EXPECT_EQ(shot.pixelColor(60, 40), QColor(Qt::white)) << "inside the group box, away from its frame";
    EXPECT_EQ(shot.pixelColor(200, 70), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(250, 170), QColor(Qt::red)) << "outside the group box";

    SetVisible(group, false);
    EXPECT_FALSE(Widget(bar)->isVisible()) << "hiding the group box hides what is in it";
    shot = Widget(window)->grab().toImage();
    // After hiding, a point of the group body and (60,110), which lies under the bar's area of x
    // 30 to 180 and y 100 to 120, both show the label. So neither the group nor its child is
    // painted.
    EXPECT_EQ(shot.pixelColor(60, 40), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(60, 110), QColor(Qt::red));
    (void)behind;
}

TEST_F(ControlsTest, ProgressBarKeepsThePositionWrittenWithinItsRange) {
    const ProgressBar bar = CreateProgressBar(window, {.place = {10, 10, 200, 20}});
    // A new bar starts at 0.
    EXPECT_EQ(GetProgressPosition(bar), 0);
    for (const int position : {33, 66, 100, 0, 28}) {
        SetProgressPosition(bar, position);
        EXPECT_EQ(GetProgressPosition(bar), position);
    }
    // Writes outside the range clamp to its ends, 150 to 100 and -5 to 0, so the range is 0 to
    // 100.
    SetProgressPosition(bar, 150);
    EXPECT_EQ(GetProgressPosition(bar), 100);
    SetProgressPosition(bar, -5);
    EXPECT_EQ(GetProgressPosition(bar), 0);
}

TEST_F(ControlsTest, OperationsOnAClosedWindowDoNothing) {
    const Button button = CreateButton(window, {.place = {0, 0, 50, 20}, .caption = "x"});
    const ComboBox combo = CreateComboBox(window, {.place = {0, 30, 50, 20}});
    const ProgressBar bar = CreateProgressBar(window, {.place = {0, 60, 50, 20}});
    Show();
    Widget(window)->close();
    // Flushing deferred deletes ensures any deletion queued by the close has happened before the
    // calls below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetButtonCaption(button, "y");
    // On the closed window's handles, writes do nothing and reads give defaults: an empty caption,
    // -1 for an add and for the current item, and 0 for the position.
    EXPECT_EQ(GetButtonCaption(button), "");
    EXPECT_EQ(AddComboItem(combo, "a"), -1);
    EXPECT_EQ(GetComboCurrent(combo), -1);
    SetProgressPosition(bar, 50);
    EXPECT_EQ(GetProgressPosition(bar), 0);
}

}  // namespace
