#pragma once
// The maker window's created handler (run during the load, before the window is shown), which fills the music
// list, and its closing handler, which stores the chosen music and the effect letters.

void OnMakerCreated();
void OnMakerClosing();
