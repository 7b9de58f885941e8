#pragma once
// The steps of the maker's road as a user takes them, shared by the roads with and without a window manager:
// the design places of the maker's components, opening the maker from the player's popup menu, choosing a
// folder in the folder browser, checking an effect while watching its preview on the screen.
#include <QPoint>
#include <QRect>
#include <string>

#include "e2e/program_under_test.h"
#include "e2e/x_driver.h"

namespace e2e {

// Places in the maker's client area, from its design.
inline constexpr QPoint kBrowseButton{348, 22};
inline constexpr QPoint kMakeButton{348, 64};
inline constexpr QPoint kMusicList{160, 444};
inline constexpr QPoint kAuditionButton{388, 444};
inline constexpr QRect kMakerCanvas{30, 175, 390, 220};
inline constexpr QRect kWorkingText{120, 250, 172, 24};
inline constexpr QRect kPercentage{292, 250, 40, 24};
inline constexpr QRect kProgressBar{53, 293, 346, 32};

// An effect's check box: its caption and the place of its mark in the maker's client area.
struct EffectBox {
    const char* caption;
    QPoint mark;
};
// The ten effect boxes in the order of their letters "a" to "j".
extern const EffectBox kEffectBoxes[10];

// Opens the maker through the player's popup menu ("重新制作", while nothing plays) and gives its window.
std::optional<WindowId> OpenMaker(XDriver& x, WindowId player);

// Starts the program and opens the maker from the player: its window once it has the focus and shows the
// sample photo on its canvas; nothing when the player or the maker did not come so.
std::optional<WindowId> StartWithMakerOpen(ProgramUnderTest& program, XDriver& x);

// Presses 浏览…, types the folder into the browser and confirms it; false when no browser came or it did not
// close.
bool ChooseFolder(XDriver& x, WindowId maker, const std::string& folder);

// Checks an effect's box and watches the maker's canvas on the screen meanwhile: the number of different
// pictures the canvas showed while the preview ran.
int CheckEffectWatchingCanvas(XDriver& x, WindowId maker, const EffectBox& box);

// A right click on the player while the maker is shown: the player takes no input, so no popup menu opens.
void ExpectRightClickOpensNoMenu(XDriver& x, WindowId player);

// The caption of the window that takes the keyboard once a dialog has opened over `owner`, or "" when none
// came.
std::string WaitForDialogOver(XDriver& x, const std::string& owner);

// Esc closes the maker, which gives the keyboard back to the player; Esc there ends the program with exit
// code 0.
void CloseMakerAndProgramWithEscape(XDriver& x, ProgramUnderTest& program);

}  // namespace e2e
