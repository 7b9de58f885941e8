// The main routine of every test executable: the GUI toolkit on the offscreen platform (unless a display is
// chosen), sound through SDL's dummy driver (unless another is chosen), and the platform started as the
// program starts it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdlib>

#include "platform/runtime.h"

namespace {

QtMessageHandler g_standardHandler = nullptr;

// The offscreen platform says at every window operation that it cannot raise windows or grab the keyboard;
// those lines carry no information for the tests.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("This plugin does not support")) return;
    if (g_standardHandler) g_standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    g_standardHandler = qInstallMessageHandler(QuietMessages);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const QString runtimeDir = QDir::tempPath() + "/album-tests-xdg";
    QDir().mkpath(runtimeDir);
    QFile::setPermissions(runtimeDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit().constData(), 0);
    // Qt keeps file dialog state (the last folder visited) in the user's configuration: each test run gets a
    // configuration folder of its own, so no run depends on what an earlier one left there.
    QTemporaryDir configDir;
    setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    platform::InitRuntime(argc, argv);
    const int result = RUN_ALL_TESTS();
    platform::ShutdownRuntime();
    return result;
}
