// The X server goes away under the running program: the program ends with a plain non-zero exit status, not
// by a signal, and its Config.ini is left exactly as it was (no closing handler stores anything). The program
// runs on an X server of the test's own, which the test kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "e2e/maker_steps.h"
#include "e2e/program_under_test.h"
#include "e2e/x_driver.h"

extern char** environ;

namespace e2e {
namespace {

// An Xvfb of the test's own, on a display number it picks itself.
class OwnXServer {
  public:
    OwnXServer() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        const std::string fd = std::to_string(ends[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",   fd,          "-screen",
                                         "0",    "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(ends[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~OwnXServer() { Kill(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

struct GoneCase {
    const char* name;
    // Brings the program to the state in which the server goes away.
    bool (*prepare)(XDriver& x, WindowId player);
};

const GoneCase kCases[] = {
    {"player_paused", [](XDriver&, WindowId) { return true; }},
    // The maker stores the music and the effect letters when its window is destroyed.
    {"maker_open", [](XDriver& x, WindowId player) { return OpenMaker(x, player).has_value(); }},
};

void PrintTo(const GoneCase& c, std::ostream* out) {
    *out << c.name;
}

class XServerGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(XServerGone, TheProgramEndsWithAPlainStatusAndLeavesConfigIniAlone) {
    OwnXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    ProgramUnderTest program;
    const std::string config = ConfigIni({{"随机效果", "abc"}, {"背景音乐文件", ""}, {"相片数目", "7"}});
    program.folder().write("Config.ini", config);
    // No key of the test's own X server goes with it to the other one.
    program.start({"DISPLAY=" + server.display(), "XAUTHORITY=/dev/null"});
    {
        XDriver x(server.display());
        const auto player = x.waitForWindow("播放相册", 20s);
        ASSERT_TRUE(player) << program.log();
        ASSERT_TRUE(GetParam().prepare(x, *player)) << program.log();
        std::this_thread::sleep_for(500ms);
    }  // the test's own connection ends before the server does

    server.Kill();
    const std::optional<int> status = program.waitForExit(20s);
    ASSERT_TRUE(status) << "the program still runs without its X server";
    EXPECT_EQ(program.endingSignal(), 0) << "ended by signal " << strsignal(program.endingSignal()) << "\n"
                                         << program.log();
    EXPECT_NE(*status, 0) << "a broken X connection reported as success";
    const platform::ByteSet after = program.folder().read("Config.ini");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data()), after.size()), config);
}

INSTANTIATE_TEST_SUITE_P(States, XServerGone, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoneCase>& param) { return param.param.name; });

}  // namespace
}  // namespace e2e
