/*
 * Answers modal widgets from inside their own event loops. Each Answer function queues a zero
 * timer. Once the code under test blocks in a dialog's loop, that timer starts polling every 10 ms
 * for the wanted widget and then hands it to the answer. The answer is held in a shared pointer,
 * so every rescheduled poll shares one callable. The other functions are such answers: they press
 * a message box button by its visible text, read a box, fill or cancel a file dialog, or choose a
 * folder. When they cannot, they fail the test rather than leave a dialog open.
 */
#include "support/modal.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {

// A button's text as the user reads it: without its keyboard mnemonic ("是(&Y)" reads "是", "&Yes" reads
// "Yes").
std::string ButtonText(const QAbstractButton* button) {
    // The trailing parenthesised mnemonic goes first. Removing the ampersand first would leave
    // "是(Y)", which the pattern no longer matches.
    QString text = button->text();
    text.remove(QRegularExpression("\\(&.\\)$"));
    return text.remove('&').toStdString();
}

// Answers whichever modal widget is active and visible, rescheduling itself every 10 ms. With 1000
// tries left that is up to 1001 checks, about ten seconds, after which it gives up without
// failing.
void Poll(std::shared_ptr<std::function<void(QWidget*)>> answer, int triesLeft) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
        (*answer)(modal);
        return;
    }
    if (triesLeft > 0) QTimer::singleShot(10, [answer, triesLeft] { Poll(answer, triesLeft - 1); });
}

// Polls for a widget that `find` gives, then answers it.
void PollFor(std::function<QWidget*()> find, std::shared_ptr<std::function<void(QWidget*)>> answer,
             int triesLeft) {
    // Works like Poll, but the find callback decides which widget counts.
    if (QWidget* found = find()) {
        (*answer)(found);
        return;
    }
    // The finder is moved into the next timer's lambda and the answer pointer is copied, so the
    // chain keeps both alive until an answer runs or the tries run out.
    if (triesLeft > 0) {
        QTimer::singleShot(
            10, [find = std::move(find), answer, triesLeft] { PollFor(find, answer, triesLeft - 1); });
    }
}

}  // namespace

void AnswerNextDialog(std::function<void(QWidget*)> answer) {
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(answer));
    auto find = []() -> QWidget* {
        QWidget* modal = QApplication::activeModalWidget();
        // The qobject_cast makes modal widgets that are not a QDialog fail the check, so polling
        // goes on until a dialog is active.
        return modal && modal->isVisible() && qobject_cast<QDialog*>(modal) ? modal : nullptr;
    };
    QTimer::singleShot(0, [find, shared] { PollFor(find, shared, 1000); });
}

void AnswerNextFolderBrowser(std::function<void(QWidget*)> answer) {
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(answer));
    auto find = []() -> QWidget* {
        // The browser is not modal, so it is looked for among the top-level widgets. The first
        // visible file dialog in directory mode is taken.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* files = qobject_cast<QFileDialog*>(widget);
            if (files && files->isVisible() && files->fileMode() == QFileDialog::Directory) return files;
        }
        return nullptr;
    };
    QTimer::singleShot(0, [find, shared] { PollFor(find, shared, 1000); });
}

void ChooseFolderInBrowser(QWidget* browser, const std::string& folder) {
    auto* files = qobject_cast<QFileDialog*>(browser);
    if (!files) return;
    files->setDirectory(QString::fromStdString(folder));
    // accept is invoked directly, so the dialog ends before this returns.
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
}

void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(answer));
    QTimer::singleShot(0, [shared] { Poll(shared, 1000); });
}

void PressMessageBoxButton(QWidget* box, const std::string& buttonText) {
    auto* message = qobject_cast<QMessageBox*>(box);
    if (!message) return;
    // Buttons are compared by their text without the mnemonic, so the caller passes the text as it
    // is shown.
    for (QAbstractButton* button : message->buttons()) {
        if (ButtonText(button) == buttonText) {
            button->click();
            return;
        }
    }
    // A box the test cannot answer must not leave the test waiting forever.
    ADD_FAILURE() << "the message box has no button " << buttonText;
    // Ends the box's loop with result -1.
    message->done(-1);
}

MessageBoxSeen ReadMessageBox(QWidget* box) {
    MessageBoxSeen seen;
    // A widget that is no message box gives an empty record.
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
        seen.text = message->text().toStdString();
        seen.caption = message->windowTitle().toStdString();
        for (QAbstractButton* button : message->buttons()) seen.buttons.push_back(ButtonText(button));
    }
    return seen;
}

void AcceptFileDialog(QWidget* dialog, const std::string& path) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) return;
    // selectFile fills the name field and accept then runs synchronously, so visibility right
    // after it tells whether the dialog took the path.
    files->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
    if (files->isVisible()) {
        // The dialog refused the name (or asks a question of its own): fail instead of waiting forever.
        ADD_FAILURE() << "the file dialog did not accept " << path;
        files->reject();
    }
}

void CancelDialog(QWidget* dialog) {
    // Any QDialog is rejected; other widgets are left alone.
    if (auto* box = qobject_cast<QDialog*>(dialog)) box->reject();
}
