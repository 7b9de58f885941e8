#pragma once
// A loaded player window on the offscreen platform, with the program-wide state made afresh and the program's
// directory pointed at a temporary folder (so Config.ini and music/ are the test's own).
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "platform/component.h"
#include "support/temp_folder.h"

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The widget behind a component of the program.
    static QWidget* Widget(const platform::Component& component);
    // Closes the player window the way the message loop would, and waits until it is gone.
    static void ClosePlayer();
    // Lets the event loop run until the condition holds (true) or the time is up (false); generous by
    // default, so that a loaded machine does not fail a test that only waits for a timer.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000);

    TempFolder runFolder;
};

// Opens the player's popup menu with a right click on the canvas and chooses the item with that caption.
void ChooseFromPopup(const std::string& caption);
