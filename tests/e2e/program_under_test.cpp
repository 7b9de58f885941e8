/*
 * Copies the program into the test's own folder, then starts it with an environment built from the
 * test process's own, with stdout and stderr going to `program.log`. Sound goes through SDL's disk
 * driver into `sound.raw` and settings go to a config directory inside the folder, so the test can
 * read both back later. `waitForExit` polls the child and reaps it; the destructor kills and reaps
 * a child that is still running. `ConfigIni` writes the program's settings file as GB18030 text.
 */
#include "e2e/program_under_test.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStringEncoder>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

ProgramUnderTest::ProgramUnderTest() {
    // The program built with the tests; E2E_PROGRAM names another build of it (to see a road on an older
    // one).
    const char* other = std::getenv("E2E_PROGRAM");
    // An empty E2E_PROGRAM counts as unset.
    const QString program = QString::fromUtf8(other && *other ? other : PHOTOALBUM_PROGRAM);
    if (!QFile::copy(program, QString::fromStdString(folder_.file("photoalbum")))) {
        throw std::runtime_error("cannot copy the program");
    }
}

ProgramUnderTest::~ProgramUnderTest() {
    // A zero timeout checks the child once: a child that has already ended is only reaped, while a
    // running one is killed and reaped so it does not outlive the test.
    if (pid_ > 0 && !waitForExit(std::chrono::milliseconds(0))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

void ProgramUnderTest::start(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    // An inherited entry is dropped when it starts with the "NAME=" part of an extra entry; for
    // example, "LANG=C" in `extra` drops an inherited "LANG=en_US.UTF-8".
    const auto replaced = [&extra](const std::string& item) {
        for (const std::string& mine : extra) {
            if (item.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0) return true;
        }
        return false;
    };
    for (char** entry = environ; *entry; ++entry) {
        const std::string item(*entry);
        // Both are set below, so inherited values are dropped to keep each name once.
        if (item.rfind("QT_QPA_PLATFORM=", 0) == 0 || item.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        if (replaced(item)) continue;
        environment.push_back(item);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("SDL_AUDIODRIVER=disk");
    environment.push_back("SDL_DISKAUDIOFILE=" + folder_.file("sound.raw"));
    environment.push_back("XDG_CONFIG_HOME=" + folder_.path() + "/config");
    std::vector<char*> envp;
    // These pointers point into `environment`'s strings, so `environment` must stay unchanged
    // until `posix_spawn` returns.
    for (std::string& item : environment) envp.push_back(item.data());
    envp.push_back(nullptr);

    std::string program = folder_.file("photoalbum");
    std::string logPath = folder_.file("program.log");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log is truncated on each start, and stderr is then made a copy of this descriptor.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv = {program.data(), nullptr};
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start the program");
}

std::optional<int> ProgramUnderTest::waitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        // With WNOHANG this returns 0 while the child still runs; the loop then sleeps 20 ms until
        // the timeout passes.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            // A child ended by a signal reports 128 plus the signal, so SIGKILL (9) gives 137.
            // Setting `pid_` to -1 makes later waits return nothing and the destructor kill
            // nothing.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ProgramUnderTest::log() const {
    const platform::ByteSet bytes = folder_.read("program.log");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string ProgramUnderTest::soundWritten() const {
    const platform::ByteSet bytes = folder_.read("sound.raw");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string ConfigIni(const std::vector<std::pair<std::string, std::string>>& keys) {
    // Every key goes under one [album] section, and each line ends in CRLF.
    QString text = "[album]\r\n";
    for (const auto& [key, value] : keys) {
        text += QString::fromStdString(key) + "=" + QString::fromStdString(value) + "\r\n";
    }
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

}  // namespace e2e
