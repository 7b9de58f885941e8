#pragma once
// Answering modal message boxes and dialogs through the real widgets, as a user would.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// Once the next modal widget (message box, file dialog) is shown, runs `answer` on it from inside its loop.
// The modal widget is found as the application's active modal widget.
void AnswerNextModal(std::function<void(QWidget* modal)> answer);

// Like AnswerNextModal, but waits for a dialog (message box or file dialog): a modal window that is no
// dialog, such as the maker window, is passed over. Lets a test queue the answer to a dialog that a handler
// shows only after an earlier dialog has closed.
void AnswerNextDialog(std::function<void(QWidget* dialog)> answer);

// The folder browser has no owner and is not modal: once it is shown, runs `answer` on it from inside its
// loop.
void AnswerNextFolderBrowser(std::function<void(QWidget* browser)> answer);
// Chooses `folder` in the folder browser and accepts it.
void ChooseFolderInBrowser(QWidget* browser, const std::string& folder);

// Presses the button of a message box whose text is `buttonText` ("确定", "是", "否" or their English forms).
void PressMessageBoxButton(QWidget* box, const std::string& buttonText);

// The text, caption and button texts of a message box, as seen by the user.
struct MessageBoxSeen {
    std::string text;
    std::string caption;
    std::vector<std::string> buttons;
};
MessageBoxSeen ReadMessageBox(QWidget* box);

// Fills a file dialog's file name field with `path` and accepts it.
void AcceptFileDialog(QWidget* dialog, const std::string& path);
// Cancels a file dialog.
void CancelDialog(QWidget* dialog);
