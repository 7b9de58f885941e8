#include "player/play_control.h"

#include "platform/component.h"
#include "player/player_window.h"

void OnMenuResume() {}
void OnMenuPause() {}
void OnPlayerKeyUp(int) {}
void OnCanvasLeftButtonUp() {}
void OnMenuLoadFile() {}
void OnMenuExit() {
    OnMenuPause();
    platform::DestroyComponent(Player().window);
}
