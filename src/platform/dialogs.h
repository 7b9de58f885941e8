#pragma once
// Message boxes, the common open/save file dialog and the folder browser. All are modal for every window of
// the program; the other windows' timers keep firing meanwhile.
#include <memory>

#include "platform/component.h"
#include "platform/text.h"

namespace platform {

// Flags: 16 OK button and error icon; 36 Yes and No buttons and question icon; 64 OK button and information
// icon. Answers: Yes 5, No 6, OK 0.
inline constexpr int kMessageError = 16;
inline constexpr int kMessageQuestion = 36;
inline constexpr int kMessageInformation = 64;
inline constexpr int kAnswerYes = 5;
inline constexpr int kAnswerNo = 6;
inline constexpr int kAnswerOk = 0;
inline const Text kDefaultMessageCaption = "信息：";

int ShowMessageBox(const Text& text, int flags, const Text& caption = kDefaultMessageCaption);

enum class FileDialogKind { Open, Save };

struct FileDialogSettings {
    FileDialogKind kind = FileDialogKind::Open;
    Text filter;  // "description|pattern"
    Text initialDirectory;
    Text defaultExtension;
    Text fileName;  // proposed when the dialog opens; receives the chosen path
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool overwritePrompt = false;
    Text title;
};

// A window's common dialog: its settings live as long as the window's design does.
class FileDialog {
  public:
    FileDialog() = default;
    explicit FileDialog(FileDialogSettings settings)
        : settings_(std::make_shared<FileDialogSettings>(std::move(settings))) {}
    FileDialogSettings& settings() const { return *settings_; }

  private:
    std::shared_ptr<FileDialogSettings> settings_;
};

// Shows the dialog with its current settings; on OK the chosen full path becomes its file name and the result
// is true; on cancel nothing changes and the result is false.
bool ShowFileDialog(const FileDialog& dialog);

// The folder browser: the chosen folder's path, or the empty text when the user cancels.
Text BrowseForFolder(const Text& title);

}  // namespace platform
