/*
 * Starts each test with a freshly loaded player. SetUp points the run directory at the test's
 * folder, resets the player and maker state, sets up and connects the program state, and loads the
 * player window. TearDown closes that window, stops the sound and frees the program state.
 * ChooseFromPopup drives the player's context menu as a user would.
 */
#include "support/player_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "app/program_state.h"
#include "app/window_wiring.h"
#include "maker/maker_state.h"
#include "platform/files.h"
#include "platform/qt/component_record.h"
#include "platform/sound/sound.h"
#include "player/player_state.h"
#include "player/player_window.h"

void PlayerTest::SetUp() {
    platform::SetRunDirectory(runFolder.path());
    Playback() = PlayerState();
    MakerChoices() = MakerState();
    InitProgramState();
    ConnectWindows();
    LoadPlayerWindow();
    // Both checks run before any test body: the window must exist and be shown before events are
    // sent to it.
    ASSERT_TRUE(Player().window.Exists());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Widget(Player().window)));
}

void PlayerTest::TearDown() {
    ClosePlayer();
    platform::StopAllSound();
    FreeProgramState();
}

QWidget* PlayerTest::Widget(const platform::Component& component) {
    return platform::detail::WidgetOf(component);
}

void PlayerTest::ClosePlayer() {
    QWidget* window = Widget(Player().window);
    if (!window) return;
    QPointer<QWidget> guard(window);
    window->close();
    // The QPointer becomes null once the window is deleted. Up to 100 rounds of flushing deferred
    // deletions and other events wait for that, and the method returns either way.
    for (int i = 0; i < 100 && guard; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool PlayerTest::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

void ChooseFromPopup(const std::string& caption) {
    QWidget* canvas = platform::detail::WidgetOf(Player().canvas);
    ASSERT_NE(canvas, nullptr);
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    // The menu is looked up right after the right click at (100, 100), as the application's active
    // popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no popup menu after a right click";
    for (QAction* action : menu->actions()) {
        // Only the text before the first tab is compared, so an item "Open\tCtrl+O" matches
        // "Open".
        if (action->text().section('\t', 0, 0).toStdString() == caption) {
            ASSERT_TRUE(action->isEnabled()) << caption << " is disabled";
            // The menu is closed before the action is triggered, so the action's handler runs with
            // no popup open.
            menu->close();
            action->trigger();
            return;
        }
    }
    FAIL() << "no item " << caption;
}
