#pragma once
// The album writer: "浏览…" chooses the picture folder, "开始制作" joins the folder's pictures into an album
// file, shows its progress over the canvas, checks the result, saves it under a name the user chooses and
// offers to play it.
#include <functional>

// "浏览…": the picture folder becomes the folder chosen in the folder browser, or empty when it is cancelled.
void OnBrowseClicked();

// "开始制作": makes the album of the picture folder with the chosen effects.
void OnMakeClicked();

// What "是否现在播放？" answered with yes does besides closing the maker, given by the program at start-up
// (it loads the player window); nothing until then.
void SetPlayAlbumCommand(std::function<void()> command);
