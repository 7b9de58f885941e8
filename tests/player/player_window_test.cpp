// The player window as a user meets it: its design, start-up state, layout, full screen, popup menu, Esc.
#include "player/player_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "maker/maker_state.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "support/player_fixture.h"

using namespace platform;

namespace {

// The player window's outer rectangle, read anew on each call so that a test can compare it before
// and after a move, a toggle or a resize.
Rect Outer() {
    return GetRect(Player().window);
}

}  // namespace

// The window is centred by integer division: on a 1920 x 1080 screen, left is (1920 - 660) / 2 =
// 630 and top is (1080 - 470) / 2 = 305. The border starts Fixed, unlike the Resizable border that
// leaving full screen gives.
TEST_F(PlayerTest, StartsCentredWithItsDesignSizeAndCaption) {
    EXPECT_EQ(GetWindowCaption(Player().window), "播放相册");
    const Rect outer = Outer();
    EXPECT_EQ(outer.width, 660);
    EXPECT_EQ(outer.height, 470);
    EXPECT_EQ(outer.left, (GetScreenWidth() - 660) / 2);
    EXPECT_EQ(outer.top, (GetScreenHeight() - 470) / 2);
    EXPECT_EQ(GetWindowBorder(Player().window), Border::Fixed);
}

// At start-up there are no pictures, no effect letters and no picture folder. The saved rectangle,
// ordered {left, top, width, height}, already equals the window's own rectangle before any resize.
TEST_F(PlayerTest, StateRightAfterStartUp) {
    const PlayerState& state = Playback();
    EXPECT_TRUE(state.pictures.empty());
    EXPECT_EQ(state.currentIndex, 0);
    EXPECT_EQ(state.playState, 1);
    EXPECT_TRUE(MakerChoices().effectLetters.empty());
    EXPECT_TRUE(MakerChoices().pictureFolder.empty());
    const Rect outer = GetRect(Player().window);
    EXPECT_EQ(state.windowRect, (std::array<int, 4>{outer.left, outer.top, outer.width, outer.height}));
}

// Canvas and box share one rectangle, 15 above the client top and 5 narrower than the outer width
// (660 - 5 = 655). Only the canvas shows at start-up.
TEST_F(PlayerTest, CanvasAndAnimationBoxAreLaidOutOverTheWindow) {
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, -15, 655, 470}));
    EXPECT_EQ(GetRect(Player().box), (Rect{0, -15, 655, 470}));
    EXPECT_TRUE(IsVisible(Player().canvas));
    EXPECT_FALSE(IsVisible(Player().box));
    EXPECT_FALSE(IsVisible(Player().coverTemplate));
}

TEST_F(PlayerTest, CoverTemplateLiesInFrontOfTheCanvasAndTheBoxBehindIt) {
    QWidget* window = Widget(Player().window);
    const QObjectList& children = window->children();
    // Qt paints later children on top: the stacking order is the reverse of the child order.
    const auto position = [&](const Component& c) { return children.indexOf(Widget(c)); };
    // Only the relative order of the three widgets is checked, so other children may lie between
    // them in the list.
    EXPECT_GT(position(Player().coverTemplate), position(Player().canvas));
    EXPECT_GT(position(Player().canvas), position(Player().box));
}

TEST_F(PlayerTest, PopupShowsTheSevenItemsWithShortcutNamesAndPlayItemsDisabled) {
    QWidget* canvas = Widget(Player().canvas);
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, QPoint(50, 60));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The popup's top-left corner is the click point in screen coordinates plus 3 in each
    // direction.
    const QPoint expectedCorner = canvas->mapToGlobal(QPoint(50, 60)) + QPoint(3, 3);
    EXPECT_EQ(menu->pos(), expectedCorner);

    struct Row {
        const char* text;
        bool enabled;
    };
    const Row rows[] = {{"载入文件\tCtrl+F1", true},  {"暂停播放\tCtrl+F2", false},
                        {"继续播放\tCtrl+F3", false}, {"重新制作\tCtrl+N", true},
                        {"全屏\tCtrl+F4", true},      {"隐藏\tCtrl+F5", true},
                        {"退出\tCtrl+Q", true}};
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(actions[i]->text().toStdString(), rows[i].text);
        EXPECT_EQ(actions[i]->isEnabled(), rows[i].enabled) << rows[i].text;
        EXPECT_FALSE(actions[i]->isChecked()) << rows[i].text;
        EXPECT_TRUE(actions[i]->shortcut().isEmpty()) << rows[i].text;
    }
    // The popup is closed so that it does not stay open as the active popup after this test.
    menu->close();
}

// Since the menu items hold no shortcuts, Ctrl+F1 to Ctrl+F5 and Ctrl+Q change nothing. The window
// stays, playState stays 1, full screen stays off, the width stays 660, and no modal widget opens.
TEST_F(PlayerTest, ShortcutKeysOfTheHiddenMenuDoNothing) {
    QWidget* window = Widget(Player().window);
    for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) {
        QTest::keyClick(window, static_cast<Qt::Key>(key), Qt::ControlModifier);
    }
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // Whatever the keys posted has been handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Player().window.Exists());
    EXPECT_EQ(Playback().playState, 1);
    EXPECT_FALSE(IsMenuItemChecked(Player().fullScreen));
    EXPECT_EQ(Outer().width, 660);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PlayerTest, FullScreenAndBackReturnsToTheExactRectangle) {
    // A resize saves the window's rectangle.
    MoveComponent(Player().window, 40, 50, 680, 480);
    const Rect before = Outer();
    ASSERT_EQ(before, (Rect{40, 50, 680, 480}));

    ChooseFromPopup("全屏");
    EXPECT_TRUE(IsMenuItemChecked(Player().fullScreen));
    EXPECT_EQ(GetWindowBorder(Player().window), Border::None);
    const Rect full = Outer();
    // In full screen the canvas fills the whole screen from 0, 0, with neither the -15 offset nor
    // the 5-pixel margin. The saved rectangle keeps the one from before.
    EXPECT_EQ(full, (Rect{0, 0, GetScreenWidth(), GetScreenHeight()}));
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, 0, full.width, full.height}));
    EXPECT_EQ(Playback().windowRect,
              (std::array<int, 4>{before.left, before.top, before.width, before.height}));

    ChooseFromPopup("全屏");
    EXPECT_FALSE(IsMenuItemChecked(Player().fullScreen));
    EXPECT_EQ(Outer(), before);
    // Coming back gives a Resizable border, not the Fixed one of start-up. The canvas is 680 x 480
    // at 0, 0 until the next resize.
    EXPECT_EQ(GetWindowBorder(Player().window), Border::Resizable);
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, 0, before.width, before.height}));

    // The next resize lays the canvas out again.
    MoveComponent(Player().window, kOmit, kOmit, 700, 500);
    // A resize to 700 x 500 lays the canvas out as at start-up: 700 - 5 = 695 wide, 15 above the
    // client top. windowRect[2] is the saved width.
    EXPECT_EQ(GetRect(Player().canvas), (Rect{0, -15, 695, 500}));
    EXPECT_EQ(GetRect(Player().box), (Rect{0, -15, 695, 500}));
    EXPECT_EQ(Playback().windowRect[2], 700);
}

TEST_F(PlayerTest, MaximisedThenFullScreenTwiceReturnsToTheMaximisedRectangle) {
    SetWindowState(Player().window, WindowState::Maximised);
    // Maximising takes effect later, so the test waits until the saved width is no longer the
    // design 660 before reading the rectangle.
    ASSERT_TRUE(WaitFor([] { return Playback().windowRect[2] != 660; }));
    const Rect maximised = Outer();
    ASSERT_NE(maximised.width, 660);
    EXPECT_EQ(Playback().windowRect,
              (std::array<int, 4>{maximised.left, maximised.top, maximised.width, maximised.height}));
    ChooseFromPopup("全屏");
    ChooseFromPopup("全屏");
    EXPECT_EQ(Outer(), maximised);
}

TEST_F(PlayerTest, DoubleClickOnTheCanvasTogglesFullScreen) {
    QWidget* canvas = Widget(Player().canvas);
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_TRUE(IsMenuItemChecked(Player().fullScreen));
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_FALSE(IsMenuItemChecked(Player().fullScreen));
    // After two double-clicks the window is back to the 660 design width.
    EXPECT_EQ(Outer().width, 660);
}

TEST_F(PlayerTest, HideMinimisesTheWindow) {
    ChooseFromPopup("隐藏");
    EXPECT_TRUE(WaitFor([] { return GetWindowState(Player().window) == WindowState::Minimised; }));
    // While minimised the client width reads 0. Unlike Esc, hiding keeps the window in existence.
    EXPECT_EQ(GetClientWidth(Player().window), 0);
    EXPECT_TRUE(Player().window.Exists());
}

TEST_F(PlayerTest, EscClosesTheWindow) {
    QTest::keyClick(Widget(Player().window), Qt::Key_Escape);
    EXPECT_FALSE(Player().window.Exists());
}

TEST_F(PlayerTest, LeftPressOnTheClientAreaDragsTheWindow) {
    QWidget* window = Widget(Player().window);
    const Rect before = Outer();
    // A press on the client area outside every component: the canvas (outer width - 5 wide) leaves the
    // rightmost column of the client area free.
    ASSERT_EQ(window->childAt(window->width() - 1, 100), nullptr);
    const QPoint start(window->width() - 1, 100);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // The move is built by hand with the left button held, 30 right and 20 down of the press, in
    // both local and global coordinates. The window is expected to move by the same 30, 20.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 20)),
                     QPointF(window->mapToGlobal(start + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 20));
    const Rect after = Outer();
    EXPECT_EQ(after.left, before.left + 30);
    EXPECT_EQ(after.top, before.top + 20);
}

TEST_F(PlayerTest, LeftPressOnACoverLabelDragsTheWindow) {
    const Label cover = CopyComponent(Player().coverTemplate);
    MoveComponent(cover, 100, 100, 200, 50);
    SetVisible(cover, true);
    QWidget* label = Widget(cover);
    QWidget* window = Widget(Player().window);
    const Rect before = Outer();
    const QPoint start(10, 10);
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, start);
    // The press lands on the label, but the move goes to the window, in window coordinates 25 left
    // and 15 down of the press point.
    const QPoint to = label->mapTo(window, start) + QPoint(-25, 15);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(window->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Outer().left, before.left - 25);
    EXPECT_EQ(Outer().top, before.top + 15);
    // The copied label is destroyed so that the window keeps no extra child after the test.
    DestroyComponent(cover);
}
