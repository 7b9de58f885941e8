// The audio device runs only while something sounds and for a few seconds after: it opens when a sound starts
// and closes a while after the last one stops, however it stops, unless another sound starts meanwhile.
// Observed through SDL's own state of the device and of its audio subsystem.
#include <SDL.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/sound/sound.h"
#include "support/sound_fixtures.h"

using namespace sound_test;

namespace {

// The status of the mixer's device as SDL reports it: playing when any open device plays. (The mixer opens
// its device by number, not as SDL's legacy device 1, so every number is asked.)
SDL_AudioStatus DeviceStatus() {
    SDL_AudioStatus status = SDL_AUDIO_STOPPED;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return status;
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
        const SDL_AudioStatus one = SDL_GetAudioDeviceStatus(id);
        if (one == SDL_AUDIO_PLAYING) return one;
        if (one == SDL_AUDIO_PAUSED) status = one;
    }
    return status;
}

bool DeviceRuns() {
    return DeviceStatus() == SDL_AUDIO_PLAYING;
}

// Closed: no device, and SDL's audio subsystem (with its threads) shut down.
bool DeviceClosed() {
    return SDL_WasInit(SDL_INIT_AUDIO) == 0 && DeviceStatus() == SDL_AUDIO_STOPPED;
}

// Turns the GUI thread's message loop, as the program does, until `done` holds (at most a minute).
bool EventuallyWithEvents(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Turns the message loop for the time given.
void TurnEventsFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The thread id of SDL's audio thread for playback ("SDLAudioP<device>"), or an empty text when there is
// none. An opened device starts a new thread, so a new id means the device was opened anew.
std::string AudioThread() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudioP", 0) == 0) return task.path().filename().string();
    }
    return {};
}

class SoundIdle : public ::testing::Test {
  protected:
    void SetUp() override {
        // Sound as the program starts it.
        platform::ShutdownSound();
        platform::InitSound();
    }
    void TearDown() override { platform::StopAllSound(); }

    TempFolder folder_;
};

struct StopCase {
    const char* name;
    // Starts a sound and gives true when it started.
    std::function<bool(const TempFolder&)> start;
    // Makes it stop.
    std::function<void()> stop;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

const StopCase kStops[] = {
    {"wav_then_StopAllSound",
     [](const TempFolder& f) { return platform::PlayMusic(WriteSineWav(f, "a.wav", 441.0, 44100), true); },
     [] { platform::StopAllSound(); }},
    {"midi_then_StopAllSound",
     [](const TempFolder& f) { return platform::PlayMusic(WriteMidi(f, "a.mid", {60}, 960), true); },
     [] { platform::StopAllSound(); }},
    {"mp3_then_StopAllSound",
     [](const TempFolder& f) {
         platform::PlayMp3(WriteSineMp3(f, "a.mp3", 441.0, 44100), -1);
         return platform::GetSoundActivity().mp3Sounding;
     },
     [] { platform::StopAllSound(); }},
    // A paused MP3 is never resumed: it holds no device.
    {"mp3_then_PauseMp3",
     [](const TempFolder& f) {
         platform::PlayMp3(WriteSineMp3(f, "a.mp3", 441.0, 44100), -1);
         return platform::GetSoundActivity().mp3Sounding;
     },
     [] { platform::PauseMp3(); }},
    {"mp3_replaced_by_nothing",
     [](const TempFolder& f) {
         platform::PlayMp3(WriteSineMp3(f, "a.mp3", 441.0, 44100), -1);
         return platform::GetSoundActivity().mp3Sounding;
     },
     [] { platform::PlayMp3("", 1); }},
};

class SoundStops : public SoundIdle, public ::testing::WithParamInterface<StopCase> {};

}  // namespace

TEST_F(SoundIdle, NothingRunsUntilASoundStarts) {
    EXPECT_TRUE(DeviceClosed());
    // Files that play nothing do not open the device either.
    EXPECT_FALSE(platform::PlayMusic(folder_.write("junk.mid", std::string("MThd\0\0\0\6", 8)), true));
    platform::PlayMp3(folder_.write("junk.mp3", std::string(3000, 'x')), -1);
    platform::PauseMp3();
    platform::StopAllSound();
    EXPECT_TRUE(DeviceClosed());
    EXPECT_FALSE(platform::GetSoundActivity().deviceRunning);
}

TEST_P(SoundStops, TheDeviceRunsWhileItSoundsAndClosesAWhileAfterItStops) {
    ASSERT_TRUE(GetParam().start(folder_)) << "the sound did not start";
    EXPECT_TRUE(DeviceRuns());
    GetParam().stop();
    // Still open a second later, so that a resume soon after a pause costs no opening...
    TurnEventsFor(std::chrono::milliseconds(1000));
    EXPECT_TRUE(DeviceRuns());
    // ...and closed a few seconds later.
    EXPECT_TRUE(EventuallyWithEvents(DeviceClosed));
    // And it opens again for the next sound.
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "b.wav", 441.0, 4410), true));
    EXPECT_TRUE(DeviceRuns());
}

INSTANTIATE_TEST_SUITE_P(Ways, SoundStops, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return param.param.name; });

// Pieces played once end by themselves; when the last has ended the device closes (at the next turn of the
// message loop), while one sound left keeps it running.
TEST_F(SoundIdle, TheDeviceClosesWhenTheLastPieceEndsByItself) {
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 2205);
    ASSERT_FALSE(mp3.empty());
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "a.wav", 441.0, 2205), false));
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "a.mid", {60}, 48), false));
    platform::PlayMp3(mp3, 1);
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "long.wav", 441.0, 4410), true));
    ASSERT_TRUE(EventuallyWithEvents([] {
        const platform::SoundActivity a = platform::GetSoundActivity();
        return a.wavsSounding == 1 && !a.midiSounding && !a.mp3Sounding;
    }));
    EXPECT_TRUE(DeviceRuns()) << "the looping WAV still sounds";
    platform::StopAllSound();
    EXPECT_TRUE(EventuallyWithEvents(DeviceClosed));

    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "b.wav", 441.0, 2205), false));
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "b.mid", {60}, 48), false));
    platform::PlayMp3(mp3, 1);
    EXPECT_TRUE(DeviceRuns());
    EXPECT_TRUE(EventuallyWithEvents(DeviceClosed));
    // The MP3 player that played to its end is still there, as before; only the device has gone.
    EXPECT_TRUE(platform::GetSoundActivity().mp3Player);
}

// Two players sound; pausing one leaves the device running for the other.
TEST_F(SoundIdle, OneSoundLeftKeepsTheDeviceRunning) {
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 44100);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, -1);
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "a.mid", {60}, 960), true));
    platform::PauseMp3();
    EXPECT_TRUE(DeviceRuns());
    EXPECT_TRUE(platform::GetSoundActivity().midiSounding);
    EXPECT_TRUE(platform::GetSoundActivity().mp3Paused);
    platform::StopAllSound();
    EXPECT_TRUE(EventuallyWithEvents(DeviceClosed));
    EXPECT_TRUE(AudioThread().empty());
}

// Pause and resume as the player does them, again and again: the device opened by the first sound carries
// every one after it, and closes a while after the last pause. Each stop and start costs no opening or
// closing.
TEST_F(SoundIdle, PausesAndResumesKeepTheDeviceThatIsOpen) {
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 44100);
    const std::string wav = WriteSineWav(folder_, "a.wav", 441.0, 44100);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, -1);
    // The thread names itself once it runs.
    ASSERT_TRUE(EventuallyWithEvents([] { return !AudioThread().empty(); }));
    const std::string first = AudioThread();
    for (int i = 0; i < 20; ++i) {
        platform::StopAllSound();
        TurnEventsFor(std::chrono::milliseconds(20));
        if (i % 2 == 0) {
            platform::PlayMp3(mp3, -1);
            EXPECT_TRUE(platform::GetSoundActivity().mp3Sounding);
        } else {
            ASSERT_TRUE(platform::PlayMusic(wav, true));
        }
        EXPECT_EQ(AudioThread(), first) << "the device was opened anew at round " << i;
        EXPECT_TRUE(DeviceRuns());
    }
    platform::StopAllSound();
    EXPECT_TRUE(EventuallyWithEvents(DeviceClosed));
    EXPECT_TRUE(AudioThread().empty());
}

// A machine without sound hears of it only when something is asked to sound: starting the sound tries no
// driver at all.
TEST_F(SoundIdle, WithoutADeviceStartingTriesNothing) {
    platform::ShutdownSound();
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    SDL_ClearError();
    platform::InitSound();
    EXPECT_STREQ(SDL_GetError(), "");
    EXPECT_TRUE(DeviceClosed());
    EXPECT_FALSE(platform::PlayMusic(WriteSineWav(folder_, "a.wav", 441.0, 4410), true));
    EXPECT_STRNE(SDL_GetError(), "") << "the failure to open is SDL's to tell, when asked to sound";
    EXPECT_TRUE(DeviceClosed());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}
