#pragma once
// Play control: starting and pausing the slide show and its music, loading albums, ending the program.

void OnMenuResume();
void OnMenuPause();
void OnPlayerKeyUp(int keyCode);
void OnCanvasLeftButtonUp();
void OnMenuLoadFile();
void OnMenuExit();
