#pragma once
// The player window's created handler and the handlers of its layout and window state: the canvas and the
// animation box laid out after every resize, full screen and back, minimising, and the popup menu.

void OnPlayerCreated();
void OnPlayerResized();
void OnMenuFullScreen();
void OnCanvasDoubleClick();
void OnMenuMinimise();
void OnCanvasRightButtonUp();
