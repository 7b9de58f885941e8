#include "maker/album_writer.h"

#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "album/album_codec.h"
#include "album/album_data.h"
#include "album/settings_keys.h"
#include "maker/album_progress.h"
#include "maker/maker_state.h"
#include "maker/maker_window.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/label.h"
#include "platform/text.h"

using namespace platform;

namespace {

// The kinds of picture the album takes, searched in this order (letters compared without regard to case).
const std::array<Text, 5> kPicturePatterns = {"/*.JPG", "/*.PNG", "/*.GIF", "/*.BMP", "/*.ICO"};

const Text kErrorCaption = "错误！";

std::function<void()> g_playAlbumCommand;

// The file search is closed on every way out of a make.
class FileSearchGuard {
  public:
    FileSearchGuard() = default;
    FileSearchGuard(const FileSearchGuard&) = delete;
    FileSearchGuard& operator=(const FileSearchGuard&) = delete;
    ~FileSearchGuard() { CloseFind(); }
};

// The keys a make stores. A key that cannot be stored (a full disk, a folder that cannot be written) is
// reported once, before the question after a successful make and otherwise when the make ends: without it the
// player would not find the new album and nothing would say why. Config.ini itself stays as it was.
class MakeSettings {
  public:
    MakeSettings() = default;
    MakeSettings(const MakeSettings&) = delete;
    MakeSettings& operator=(const MakeSettings&) = delete;
    ~MakeSettings() { ReportFailure(); }

    void Store(const Text& key, const Text& value) {
        if (!WriteSetting(key, value)) failed_ = true;
    }
    void ReportFailure() {
        if (!failed_) return;
        failed_ = false;
        ShowMessageBox("无法写入设置文件：" + SettingsPath(), kMessageError, kErrorCaption);
    }

  private:
    bool failed_ = false;
};

int CountPictureFiles(const Text& folder) {
    int count = 0;
    for (const Text& pattern : kPicturePatterns) {
        for (Text name = FindFile(folder + pattern); !name.empty(); name = FindFile(Text())) ++count;
    }
    return count;
}

// Shows the progress after `collected` of `counted` files and paints it at once: no event is handled
// meanwhile.
void ShowProgress(const MakerWindow& maker, int collected, int counted) {
    if (collected == 1) SetVisible(maker.progressGroup, true);
    SetLabelCaption(maker.progressText, ProgressWorkingText(collected));
    SetProgressPosition(maker.progressBar, ProgressPercent(collected, counted));
    SetLabelCaption(maker.progressPercent, FormatAsText(GetProgressPosition(maker.progressBar)) + "%");
    maker.pacer->Repaint(maker.window);
}

// The album data: every picture file's bytes followed by the album separator, the files in the order of the
// patterns and, within a pattern, in the order of the file search. A file that cannot be read adds the
// separator alone. Nothing when the memory for the data cannot be had.
std::optional<ByteSet> CollectPictureFiles(const MakerWindow& maker, const Text& folder, int counted) {
    try {
        AlbumDataBuilder data;
        int collected = 0;
        for (const Text& pattern : kPicturePatterns) {
            Text name = FindFile(folder + pattern);
            while (!name.empty()) {
                data.AddFile(folder + "/" + name);
                name = FindFile(Text());
                ++collected;
                ShowProgress(maker, collected, counted);
            }
        }
        return std::move(data).Take();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

}  // namespace

void SetPlayAlbumCommand(std::function<void()> command) {
    g_playAlbumCommand = std::move(command);
}

void OnBrowseClicked() {
    // A cancelled browse empties the picture folder too.
    MakerChoices().pictureFolder = BrowseForFolder("请选择目录");
}

void OnMakeClicked() {
    // Handles, not references: the save dialog and the message boxes run loops of their own.
    const MakerWindow maker = Maker();
    const FileSearchGuard closeSearch;

    const Text folder = MakerChoices().pictureFolder;
    if (folder.empty()) {
        ShowMessageBox("请先浏览选择一个文件夹！", kMessageError, kErrorCaption);
        return;
    }
    if (MakerChoices().effectLetters.empty()) {
        ShowMessageBox("请至少选择一个效果！", kMessageError, kErrorCaption);
        return;
    }

    // From here to the end of the pause no event is handled; only the maker window is painted.
    const int counted = CountPictureFiles(folder);
    MakeSettings settings;
    settings.Store(kKeyPictureCount, FormatAsText(counted));
    const std::optional<ByteSet> data = CollectPictureFiles(maker, folder, counted);
    const AlbumPieces album = data ? CompressAlbum(*data) : AlbumPieces();
    // The progress display goes on showing the last file's state for a while.
    maker.pacer->Sleep(2000);
    SetVisible(maker.progressGroup, false);

    if (data && data->empty()) {
        ShowMessageBox("请把图片放在指定文件夹里面！", kMessageError, kErrorCaption);
        return;
    }
    // Data that does not read back is never written: a file no player can open is worth nothing, and the
    // user learns it now rather than at the next show. (Compression fails for want of memory, and the reader
    // refuses data of 2^30 bytes or more.)
    if (!data || !AlbumReadsBack(album, *data)) {
        ShowMessageBox("相册数据校验失败（图片太多或内存不足），没有写入文件！", kMessageError,
                       kErrorCaption);
        return;
    }

    // Proposes the name chosen last in this window (an album's or a music file's); a cancel ends the make.
    const FileDialog dialog = maker.dialog;
    if (!ShowFileDialog(dialog)) return;
    const Text path = dialog.settings().fileName;
    // The file is written beside its target and renamed over it, so a failed write leaves an older album as
    // it was; it is reported, and the older file is not taken for the new album.
    if (!WriteFileBytes(path, album)) {
        ShowMessageBox("无法写入相册文件：" + path, kMessageError, kErrorCaption);
        return;
    }

    settings.Store(kKeyAlbumFile, path);
    settings.ReportFailure();
    if (ShowMessageBox("是否现在播放？", kMessageQuestion, "恭喜你，相册已经制作完成！") == kAnswerYes) {
        // The player is loaded while the maker runs: it only comes to the front with the album it holds; the
        // new album reaches it through the stored path.
        if (g_playAlbumCommand) g_playAlbumCommand();
        DestroyComponent(maker.window);
    }
}
