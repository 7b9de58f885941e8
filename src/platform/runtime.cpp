#include "platform/runtime.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "platform/files.h"
#include "platform/qt/component_record.h"
#include "platform/sound/sound.h"

namespace platform {
namespace {

std::unique_ptr<QApplication> g_application;
std::unique_ptr<QTranslator> g_translator;
std::function<void()> g_exitRoutine;

// The windows' designs size every label, button and check box for the Chinese desktop face, whose digits and
// signs are narrow ("100%" in bold 16-pixel characters fits 40 pixels). Left to itself Qt takes Latin letters
// and digits from the default sans-serif face, which is a quarter wider, and clips them; WenQuanYi Micro Hei
// draws the Chinese characters and the Latin ones in the designed widths.
void UseDesignFont() {
    QFont font = QApplication::font();
    font.setFamilies({"WenQuanYi Micro Hei"});
    QApplication::setFont(font);
}

// Runs when the process ends through exit() while the platform is still up: Qt ends the process that way
// when the connection to the X server breaks. The application object and its windows are then left to the
// end of the process, not destroyed: their destruction would talk to a display that is gone (and crashes
// inside Qt), and the windows' closing handlers would store settings at the end of a run that never ended
// properly. The exit status stays the one given to exit().
void LeaveTheApplicationAtExit() {
    if (!g_application) return;
    static_cast<void>(g_application.release());
    static_cast<void>(g_translator.release());
}

}  // namespace

void InitRuntime(int& argc, char** argv) {
    if (!QApplication::instance()) {
        g_application = std::make_unique<QApplication>(argc, argv);
        // The pointer's own destructor was registered before main; this routine, registered later, runs
        // first.
        std::atexit(LeaveTheApplicationAtExit);
    }
    // Qt's own dialog buttons speak the program's language ("确定", "是", "否", "取消").
    g_translator = std::make_unique<QTranslator>();
    if (g_translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(g_translator.get());
    }
    UseDesignFont();
    QDir::setCurrent(detail::ToQString(GetRunDirectory()));
    InitSound();
}

void RegisterExitRoutine(std::function<void()> routine) {
    g_exitRoutine = std::move(routine);
}

void RunMessageLoop() {
    QApplication::exec();
}

void ShutdownRuntime() {
    if (g_exitRoutine) {
        auto routine = std::move(g_exitRoutine);
        routine();
    }
    ShutdownSound();
    // Qt's worker threads (smooth picture scaling uses them) end here, not while the process exits.
    QThreadPool::globalInstance()->waitForDone();
    // The application object must go before main's argc, which it refers to, goes out of scope.
    if (g_translator) QCoreApplication::removeTranslator(g_translator.get());
    g_translator.reset();
    g_application.reset();
}

}  // namespace platform
