/*
 * Hands each window the routine that the other window's command runs.
 */
#include "app/window_wiring.h"

#include "maker/album_writer.h"
#include "maker/maker_window.h"
#include "player/player_window.h"

void ConnectWindows() {
    SetRemakeCommand(OnMenuRemake);
    SetPlayAlbumCommand(LoadPlayerWindow);
}
