#pragma once
// Answering modal message boxes and dialogs through the real widgets, as a user would.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// Once the next modal widget (message box, file dialog) is shown, runs `answer` on it from inside its loop.
// The modal widget is found as the application's active modal widget.
void AnswerNextModal(std::function<void(QWidget* modal)> answer);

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
