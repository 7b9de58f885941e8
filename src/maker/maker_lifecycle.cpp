// The maker window's created and closing handlers: the music list is filled from the music folder when the
// window is created, and the chosen music and the effect letters are stored when it closes.
#include "maker/maker_lifecycle.h"

#include "album/settings_keys.h"
#include "maker/maker_state.h"
#include "maker/maker_window.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/sound/sound.h"

using namespace platform;

void OnMakerCreated() {
    MakerWindow& m = Maker();
    SeedRandom();
    // The hidden animation box lies exactly over the canvas, where the previews draw.
    const Rect stage = GetRect(m.canvas);
    MoveComponent(m.box, stage.left, stage.top, stage.width, stage.height);

    // Every file of the music folder, whatever its extension, in the file system's order.
    const Text pattern = GetRunDirectory() + "/music/*.*";
    for (Text name = FindFile(pattern); !name.empty(); name = FindFile(Text())) {
        AddComboItem(m.musicList, GetRunDirectory() + "/music/" + name);
    }
    // The first file, or none for an empty list; no selection event, so no audition starts.
    SetComboCurrent(m.musicList, 0);
    CloseFind();
}

void OnMakerClosing() {
    MakerWindow& m = Maker();
    StopAllSound();
    WriteSetting(kKeyMusicFile, GetComboItemText(m.musicList, GetComboCurrent(m.musicList)));
    WriteSetting(kKeyEffects, MakerChoices().effectLetters);
}
