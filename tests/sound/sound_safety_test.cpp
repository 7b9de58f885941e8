// Music that a decoder accepts but cannot play: every such file gives silence, and stopping, pausing,
// replacing the music or closing the sound returns promptly, whatever the decoder does meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/sound/sound.h"
#include "support/sound_fixtures.h"

using namespace sound_test;

namespace {

// Ends the test binary with a message when a call that must return promptly has not returned after a
// generous while: a hang shows as a failure naming the call, not as a silent time-out of the whole run.
class Watchdog {
  public:
    explicit Watchdog(std::string what) : what_(std::move(what)), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            returned_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return returned_; })) {
            std::fprintf(stderr, "FAILED: %s never returned (the GUI thread would hang)\n", what_.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool returned_ = false;
    std::thread thread_;
};

void Promptly(const std::string& what, const std::function<void()>& call) {
    const Watchdog watchdog(what);
    call();
}

void PutBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A MIDI header (format 0, one track, 96 ticks a beat) and a track chunk whose length field says `length`,
// followed by `body`.
std::string MidiWithTrack(std::uint32_t length, const std::string& body) {
    std::string file("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    file += "MTrk";
    PutBig32(file, length);
    return file + body;
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

const std::string kNote("\0\x90\x3c\x64\x60\x80\x3c\0\0\xff\x2f\0", 12);

struct BrokenCase {
    const char* name;
    // Makes the file and gives its path.
    std::function<std::string(const TempFolder&)> make;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Noise(std::size_t size, unsigned seed) {
    std::string noise(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        noise[i] = static_cast<char>((i * 7919u + seed) * 2654435761u >> 24);
    return noise;
}

const BrokenCase kBroken[] = {
    {"midi_header_only",
     [](const TempFolder& f) {
         return f.write("h.mid", std::string("MThd\0\0\0\x06\0\x01\0\x01\0\x60", 14));
     }},
    {"midi_track_length_7fffffff",
     [](const TempFolder& f) { return f.write("l.mid", MidiWithTrack(0x7FFFFFFF, kNote)); }},
    {"midi_track_length_ffffffff",
     [](const TempFolder& f) { return f.write("m.mid", MidiWithTrack(0xFFFFFFFF, kNote)); }},
    {"midi_empty_track", [](const TempFolder& f) { return f.write("e.mid", MidiWithTrack(0, "")); }},
    {"midi_track_of_end_only",
     [](const TempFolder& f) { return f.write("o.mid", MidiWithTrack(4, std::string("\0\xff\x2f\0", 4))); }},
    {"midi_truncated",
     [](const TempFolder& f) {
         return f.write("t.mid", Bytes(MakeMidi({60, 62, 64}, 480)).substr(0, 25));
     }},
    {"midi_junk", [](const TempFolder& f) { return f.write("j.mid", "MThd" + Noise(4000, 1)); }},
    {"wav_header_only",
     [](const TempFolder& f) {
         const std::string wav = WriteSineWav(f, "w.wav", 441.0, 4410);
         return f.write("h.wav", std::string(f.read("w.wav").chars()).substr(0, 44));
     }},
    {"wav_without_data_chunk",
     [](const TempFolder& f) {
         WriteSineWav(f, "w.wav", 441.0, 4410);
         return f.write("n.wav", std::string(f.read("w.wav").chars()).substr(0, 36));
     }},
    {"wav_junk",
     [](const TempFolder& f) { return f.write("j.wav", "RIFF\xff\xff\0\0WAVE" + Noise(4000, 2)); }},
    {"mp3_truncated",
     [](const TempFolder& f) {
         const std::string mp3 = WriteSineMp3(f, "s.mp3", 441.0, 44100);
         if (mp3.empty()) return std::string();
         return f.write("t.mp3", std::string(f.read("s.mp3").chars()).substr(0, 200));
     }},
    {"mp3_junk", [](const TempFolder& f) { return f.write("j.mp3", "\xff\xfb\x90\x64" + Noise(20000, 3)); }},
};

class BrokenMusic : public ::testing::TestWithParam<BrokenCase> {
  protected:
    // Lets the audio thread mix for a while if the device runs: long enough for any decoder that was started
    // to have been asked for sound several times.
    void LetTheMixerRun() { capture_.Advance(16384); }

    TempFolder folder_;
    DiskCapture capture_;
};

}  // namespace

TEST_P(BrokenMusic, GivesSilenceAndEveryStopReturnsPromptly) {
    ASSERT_TRUE(capture_.opened());
    const std::string path = GetParam().make(folder_);
    ASSERT_FALSE(path.empty()) << "fixture not made";
    const std::string good = WriteMidi(folder_, "good.mid", {60}, 960);

    // As the player's background music: looping, then paused; as the maker's audition: once, then replaced.
    Promptly("PlayMusic", [&] { EXPECT_FALSE(platform::PlayMusic(path, true)); });
    Promptly("PlayMp3", [&] { platform::PlayMp3(path, -1); });
    EXPECT_FALSE(platform::GetSoundActivity().mp3Sounding);
    LetTheMixerRun();
    Promptly("PauseMp3", [] { platform::PauseMp3(); });
    Promptly("StopAllSound", [] { platform::StopAllSound(); });
    Promptly("PlayMusic once", [&] { EXPECT_FALSE(platform::PlayMusic(path, false)); });
    Promptly("PlayMp3 once", [&] { platform::PlayMp3(path, 1); });
    LetTheMixerRun();
    const std::size_t beforeGood = capture_.FramesWritten();
    Promptly("PlayMp3 replacing it", [&] { platform::PlayMp3("", 1); });
    Promptly("PlayMusic replacing it", [&] { platform::PlayMusic(good, false); });
    Promptly("StopAllSound", [] { platform::StopAllSound(); });
    LetTheMixerRun();
    const platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_FALSE(activity.midiSounding);
    EXPECT_EQ(activity.wavsSounding, 0);
    EXPECT_FALSE(activity.mp3Sounding);

    // Started again and left playing, then the program ends: closing the sound returns too.
    const std::size_t again = capture_.FramesWritten();
    platform::PlayMusic(path, true);
    platform::PlayMp3(path, -1);
    LetTheMixerRun();
    Output out;
    Promptly("closing the sound", [&] { out = capture_.Finish(); });
    EXPECT_EQ(out.Peak(0, beforeGood), 0) << "a broken file sounded";
    EXPECT_EQ(out.Peak(again, out.frames()), 0) << "a broken file sounded";
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenMusic, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

namespace {

// A MIDI file whose one track holds `body` (events), with the header of MidiWithTrack.
std::string MidiOf(const std::string& body) {
    return MidiWithTrack(static_cast<std::uint32_t>(body.size()), body);
}

bool EventuallyMidiEnds() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (platform::GetSoundActivity().midiSounding) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

// A piece that reads well but asks the synthesizer for far more than music does (tens of thousands of notes
// in a loop of one tick): the audio thread gives it up instead of spinning, so it falls silent, and stopping
// returns at once.
TEST(MidiThatMakesNoProgress, IsGivenUpAndSilenced) {
    TempFolder folder;
    DiskCapture capture;
    ASSERT_TRUE(capture.opened());
    std::string body;
    for (int i = 0; i < 30000; ++i) body += std::string("\0\x90\x3c\x64\0\x80\x3c\0", 8);
    body += std::string("\x01\xff\x2f\0", 4);
    ASSERT_TRUE(platform::PlayMusic(folder.write("dense.mid", MidiOf(body)), true)) << "it reads as music";
    EXPECT_TRUE(EventuallyMidiEnds()) << "never given up";
    const std::size_t after = capture.FramesWritten();
    Promptly("StopAllSound", [] { platform::StopAllSound(); });
    const Output out = capture.Finish();
    EXPECT_EQ(out.Peak(after, out.frames()), 0);
}

// A piece whose events all lie at its very start has no length to loop over: it plays once and ends.
TEST(MidiWithoutLength, PlaysOnceEvenWhenLooped) {
    TempFolder folder;
    const std::string path = folder.write(
        "instant.mid", MidiOf(std::string("\0\xc0\x4f\0\x90\x45\x64\0\x80\x45\0\0\xff\x2f\0", 15)));
    ASSERT_TRUE(platform::PlayMusic(path, true));
    EXPECT_TRUE(EventuallyMidiEnds());
    Promptly("StopAllSound", [] { platform::StopAllSound(); });
}

// A FIFO chosen as music (no writer ever comes): every call returns at once, and nothing plays.
TEST(MusicFromAFifo, NeverWaitsForAWriter) {
    TempFolder folder;
    for (const char* name : {"pipe.wav", "pipe.mid", "pipe.mp3"}) {
        const std::string path = folder.file(name);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        Promptly(std::string("PlayMusic ") + name, [&] { EXPECT_FALSE(platform::PlayMusic(path, true)); });
        Promptly(std::string("PlayMp3 ") + name, [&] { platform::PlayMp3(path, -1); });
        EXPECT_FALSE(platform::GetSoundActivity().mp3Player);
    }
}
