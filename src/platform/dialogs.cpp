#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>

#include "platform/qt/caption_buttons.h"
#include "platform/qt/component_record.h"

namespace platform {
namespace {

using detail::FromQString;
using detail::ToQString;

// "description|pattern|description|pattern" becomes Qt's "description (pattern)" entries. "*.*" lists every
// file.
QStringList NameFilters(const Text& filter) {
    QStringList filters;
    const QStringList parts = ToQString(filter).split('|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == "*.*") pattern = "*";
        }
        filters << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

// The program's window that takes input now: the active one, or, while the keyboard is between windows (a
// dialog has just closed and the window system has not yet given it on), the one program window that is
// enabled (the others are disabled while a modal window is shown).
QWidget* WindowTakingInput() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* found = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isEnabled() || qobject_cast<QDialog*>(window) ||
            window->windowType() == Qt::Popup) {
            continue;
        }
        if (found) return nullptr;  // more than one: leave the choice to the window system
        found = window;
    }
    return found;
}

// Gives the keyboard back to the window that had it when a dialog opened, once the dialog has closed, as the
// desktop does for the window a dialog belongs to: after loading an album the space key pauses the player at
// once. Without a window manager nobody else would give it back.
class ActiveWindowRestored {
  public:
    ActiveWindowRestored() : window_(WindowTakingInput()) {}
    ActiveWindowRestored(const ActiveWindowRestored&) = delete;
    ActiveWindowRestored& operator=(const ActiveWindowRestored&) = delete;
    ~ActiveWindowRestored() {
        if (window_ && window_->isVisible() && window_->isEnabled()) window_->activateWindow();
    }

  private:
    QPointer<QWidget> window_;
};

}  // namespace

int ShowMessageBox(const Text& text, int flags, const Text& caption) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & 0xF0) {
        case 16:
            icon = QMessageBox::Critical;
            break;
        case 32:
            icon = QMessageBox::Question;
            break;
        case 48:
            icon = QMessageBox::Warning;
            break;
        case 64:
            icon = QMessageBox::Information;
            break;
        default:
            break;
    }
    const bool yesNo = (flags & 0x0F) == 4;
    QMessageBox box(icon, ToQString(caption), ToQString(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // A message box offers only the close button: no minimise, no maximise (Qt gives it a fixed size).
    box.setWindowFlags(detail::CaptionFlags(Qt::Dialog, false, false));
    const detail::MinimisingRefused keptShown(box);
    box.setWindowModality(Qt::ApplicationModal);
    const ActiveWindowRestored restore;
    const int answer = box.exec();
    if (!yesNo) return kAnswerOk;
    return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

bool ShowFileDialog(const FileDialog& dialog) {
    FileDialogSettings& settings = dialog.settings();
    QFileDialog box(nullptr, ToQString(settings.title));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setWindowFlags(detail::CaptionFlags(Qt::Dialog, false, false));
    const detail::MinimisingRefused keptShown(box);
    box.setWindowModality(Qt::ApplicationModal);
    const bool save = settings.kind == FileDialogKind::Save;
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save || !settings.fileMustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!settings.overwritePrompt) box.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(settings.filter);
    if (!filters.isEmpty()) box.setNameFilters(filters);
    if (!settings.defaultExtension.empty()) box.setDefaultSuffix(ToQString(settings.defaultExtension));
    const QString proposed = ToQString(settings.fileName);
    const QString initial = ToQString(settings.initialDirectory);
    if (!initial.isEmpty() && QDir(initial).exists()) box.setDirectory(initial);
    if (!proposed.isEmpty()) box.selectFile(proposed);
    const ActiveWindowRestored restore;
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    settings.fileName = FromQString(box.selectedFiles().constFirst());
    return true;
}

Text BrowseForFolder(const Text& title) {
    QFileDialog box(nullptr, ToQString(title));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setWindowFlags(detail::CaptionFlags(Qt::Dialog, false, false));
    const detail::MinimisingRefused keptShown(box);
    box.setOption(QFileDialog::ShowDirsOnly);
    box.setFileMode(QFileDialog::Directory);
    // The browser starts at the desktop, not wherever an earlier dialog was left.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    box.setDirectory(QDir(desktop).exists() ? desktop : QDir::homePath());
    // The browser has no owner: the program's windows stay usable while it is open.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    loop.exec();
    if (box.result() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
    QString folder = box.selectedFiles().constFirst();
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    return FromQString(folder);
}

}  // namespace platform
