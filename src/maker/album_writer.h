#pragma once
// The album writer: "浏览…" chooses the picture folder, "开始制作" joins the folder's pictures into an album
// file, shows its progress over the canvas, checks the result, saves it under a name the user chooses and
// offers to play it.

// "浏览…": the picture folder becomes the folder chosen in the folder browser, or empty when it is cancelled.
void OnBrowseClicked();

// "开始制作": makes the album of the picture folder with the chosen effects.
void OnMakeClicked();
