#pragma once
// The real program, started as a user starts it, from a folder of its own (so that its Config.ini and music/
// are the test's), on the test's X server through Qt's xcb platform, with its sound written to a file by
// SDL's disk driver.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

class ProgramUnderTest {
  public:
    // Copies the program into a new folder; files put there with `folder().write(...)` before `start()`
    // (music, Config.ini) are the program's own.
    ProgramUnderTest();
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // Starts the program; `environment` holds NAME=value entries that replace or add to the test's own
    // (DISPLAY=:5 puts it on another X server).
    void start(const std::vector<std::string>& environment = {});
    const TempFolder& folder() const { return folder_; }
    // The exit code once the program has ended within the time (128 + the signal when a signal ended it);
    // nothing while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // The signal that ended the program, 0 when it exited by itself (or still runs).
    int endingSignal() const { return endingSignal_; }
    // What the program has said on its standard output and error so far.
    std::string log() const;
    // The samples the program has sent to the sound device so far (16-bit, as SDL's disk driver writes them).
    std::string soundWritten() const;

  private:
    TempFolder folder_;
    pid_t pid_ = -1;
    int endingSignal_ = 0;
};

// Config.ini bytes for section "album" with these keys and values, keys in GB18030 as the program stores
// them.
std::string ConfigIni(const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace e2e
