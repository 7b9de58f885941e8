#include "support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace {

void Poll(std::shared_ptr<std::function<void(QWidget*)>> answer, int triesLeft) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
        (*answer)(modal);
        return;
    }
    if (triesLeft > 0) QTimer::singleShot(10, [answer, triesLeft] { Poll(answer, triesLeft - 1); });
}

}  // namespace

void AnswerNextModal(std::function<void(QWidget*)> answer) {
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(answer));
    QTimer::singleShot(0, [shared] { Poll(shared, 1000); });
}

void PressMessageBoxButton(QWidget* box, const std::string& buttonText) {
    auto* message = qobject_cast<QMessageBox*>(box);
    if (!message) return;
    for (QAbstractButton* button : message->buttons()) {
        if (button->text().remove('&').toStdString() == buttonText) {
            button->click();
            return;
        }
    }
}

MessageBoxSeen ReadMessageBox(QWidget* box) {
    MessageBoxSeen seen;
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
        seen.text = message->text().toStdString();
        seen.caption = message->windowTitle().toStdString();
        for (QAbstractButton* button : message->buttons()) seen.buttons.push_back(button->text().remove('&').toStdString());
    }
    return seen;
}

void AcceptFileDialog(QWidget* dialog, const std::string& path) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!files) return;
    files->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
}

void CancelDialog(QWidget* dialog) {
    if (auto* box = qobject_cast<QDialog*>(dialog)) box->reject();
}
