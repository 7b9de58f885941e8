// Play control: resume and pause (with the background music), the space key, the left click on the canvas,
// loading an album from the open dialog, and the exit command.
#include "player/play_control.h"

#include "album/album_file.h"
#include "album/settings_keys.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/sound/sound.h"
#include "player/player_state.h"
#include "player/player_window.h"

using namespace platform;

namespace {

constexpr int kSpaceKey = 32;

// The album at path becomes the Picture list. The old pictures go first: nothing reads them while the new
// album loads, and the memory of the two albums is never needed at once.
void LoadAlbum(const Text& path) {
    Playback().pictures = PictureList();
    Playback().pictures = ReadAlbumFile(path);
}

}  // namespace

void OnMenuResume() {
    PlayerWindow& p = Player();
    const Text music = ReadSetting(kKeyMusicFile);
    // Only a lower-case "mp3" ending goes to the MP3 player; anything else is tried as WAV or MIDI.
    if (RightText(music, 3) == "mp3") {
        PlayMp3(music, -1);
    } else {
        PlayMusic(music, true);
    }
    Playback().playState = 0;
    SetTimerPeriod(p.playTimer, 1);
    SetMenuItemDisabled(p.resume, true);
    SetMenuItemDisabled(p.pause, false);
}

void OnMenuPause() {
    PlayerWindow& p = Player();
    Playback().playState = 1;
    SetMenuItemDisabled(p.resume, false);
    SetMenuItemDisabled(p.pause, true);
    StopAllSound();
}

void OnPlayerKeyUp(int keyCode) {
    if (keyCode != kSpaceKey) return;
    if (Playback().playState != 0) {
        OnMenuResume();
    } else {
        OnMenuPause();
    }
}

void OnCanvasLeftButtonUp() {
    if (Playback().playState != 1) {
        OnMenuPause();
        return;
    }
    if (!Playback().pictures.empty()) {
        OnMenuResume();
        return;
    }
    const Text stored = ReadSetting(kKeyAlbumFile);
    if (FileExists(stored)) {
        LoadAlbum(stored);
        OnMenuResume();
        return;
    }
    ShowMessageBox("未载入*.tvq文件，请右键点击制作相册。", kMessageInformation);
}

void OnMenuLoadFile() {
    PlayerWindow& p = Player();
    if (!ShowFileDialog(p.dialog)) return;
    LoadAlbum(p.dialog.settings().fileName);
    OnMenuResume();
    WriteSetting(kKeyAlbumFile, p.dialog.settings().fileName);
}

void OnMenuExit() {
    OnMenuPause();
    DestroyComponent(Player().window);
}
