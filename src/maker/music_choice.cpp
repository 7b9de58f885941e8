#include "maker/music_choice.h"

#include "maker/maker_window.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/sound/sound.h"
#include "platform/text.h"

using namespace platform;

namespace {

const Text kIdleCaption = "试听";
const Text kAuditioningCaption = "停止";

Text SelectedMusic() {
    const MakerWindow& m = Maker();
    return GetComboItemText(m.musicList, GetComboCurrent(m.musicList));
}

}  // namespace

void OnMusicSelected() {
    OnAuditionClicked();
}

void OnAuditionClicked() {
    const MakerWindow& m = Maker();
    // Only a lower-case "mp3" ending goes to the MP3 player; every other file is tried as WAV or MIDI.
    if (RightText(SelectedMusic(), 3) == "mp3") {
        StopAllSound();
        if (GetButtonCaption(m.audition) == kIdleCaption) {
            SetButtonCaption(m.audition, kAuditioningCaption);
            PlayMp3(SelectedMusic());
        } else {
            SetButtonCaption(m.audition, kIdleCaption);
            PauseMp3();
        }
    } else {
        PauseMp3();
        if (GetButtonCaption(m.audition) == kIdleCaption) {
            SetButtonCaption(m.audition, kAuditioningCaption);
            // A file that is neither WAV nor MIDI plays nothing; the caption says "停止" all the same.
            PlayMusic(SelectedMusic(), false);
        } else {
            SetButtonCaption(m.audition, kIdleCaption);
            StopAllSound();
        }
    }
}

void OnAddMusicClicked() {
    const MakerWindow& m = Maker();
    // Held here, so that the settings outlive the dialog's modal loop whatever happens meanwhile.
    const FileDialog common = m.dialog;
    FileDialogSettings& dialog = common.settings();
    dialog.kind = FileDialogKind::Open;
    dialog.filter = "音乐格式文件（*.mid *.wav *.mp3）|*.*";
    if (ShowFileDialog(common)) {
        const int added = AddComboItem(m.musicList, dialog.fileName);
        SetComboCurrent(m.musicList, added);
    }
    // Back to saving albums; the file name stays, so the next album save proposes the music file's path.
    dialog.kind = FileDialogKind::Save;
    dialog.filter.clear();
    OnAuditionClicked();
}
