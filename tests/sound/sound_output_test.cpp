// What the players really mix, read back from SDL's disk driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/sound/sound.h"
#include "support/sound_fixtures.h"

using namespace sound_test;

namespace {

constexpr std::size_t kSettle = 8192;  // frames between an action and the output that surely shows it
constexpr std::size_t kWindow = 22050;
constexpr int kSilent = 328;       // 1 % of full scale
constexpr double kPresent = 0.05;  // a tone at least this strong is heard
constexpr double kAbsent = 0.005;  // a tone at most this strong is gone

class SoundOutput : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(capture_.opened()) << "the disk driver did not open"; }

    // Lets the action's sound settle, then marks the window of output that follows it.
    std::size_t Window() {
        capture_.Advance(kSettle);
        const std::size_t from = capture_.FramesWritten();
        capture_.Advance(kWindow);
        return from;
    }

    TempFolder folder_;
    DiskCapture capture_;
};

struct PieceCase {
    const char* name;
    double frequency;
    std::size_t passFrames;
    // Starts the piece endlessly; false when it did not start.
    std::function<bool(const TempFolder&)> start;
};

// Names the case in test listings instead of printing its bytes.
void PrintTo(const PieceCase& c, std::ostream* out) {
    *out << c.name;
}

const PieceCase kPieces[] = {
    {"wav", 441.0, 11000,
     [](const TempFolder& f) {
         return platform::PlayMusic(WriteSineWav(f, "tone.wav", 441.0, 11000), true);
     }},
    {"midi", KeyFrequency(69), 3 * 11025,
     [](const TempFolder& f) {
         return platform::PlayMusic(WriteMidi(f, "tone.mid", {69, 69, 69}, 240), true);
     }},
    {"mp3", 441.0, 44100,
     [](const TempFolder& f) {
         const std::string mp3 = WriteSineMp3(f, "tone.mp3", 441.0, 44100);
         if (mp3.empty()) return false;
         platform::PlayMp3(mp3, -1);
         return platform::GetSoundActivity().mp3Sounding;
     }},
};

class LoopedPiece : public SoundOutput, public ::testing::WithParamInterface<PieceCase> {};

}  // namespace

// Each kind of music really sounds, at its own pitch, and repeats without a gap at the loop seam.
TEST_P(LoopedPiece, SoundsAndLoopsWithoutGap) {
    const PieceCase& piece = GetParam();
    const std::size_t start = capture_.FramesWritten();
    ASSERT_TRUE(piece.start(folder_));
    capture_.Advance(piece.passFrames * 4 + kSettle);
    platform::StopAllSound();
    const std::size_t stop = capture_.FramesWritten();
    const Output out = capture_.Finish();

    const std::size_t first = out.FirstSound(start, kSilent);
    std::size_t last = std::min(stop, out.frames());
    while (last > first && out.Level(last - 1) <= kSilent) --last;
    ASSERT_GT(last, first + 3 * piece.passFrames) << "fewer than three passes sounded";
    EXPECT_GT(out.Peak(first, last), 4000) << "too quiet";
    EXPECT_GT(out.Tone(first, first + kWindow, piece.frequency), kPresent);
    // The source itself never falls silent, so every silence in the output lies at a seam.
    const std::size_t silence = out.LongestSilence(first, last, kSilent);
    const double silenceMs = static_cast<double>(silence) * 1000.0 / kRate;
    std::printf("[ figures ] %s loop: longest silence %zu frames (%.2f ms) over %zu frames, peak %d\n",
                piece.name, silence, silenceMs, last - first, out.Peak(first, last));
    RecordProperty("longest_silence_frames", static_cast<int>(silence));
    EXPECT_LT(silenceMs, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoopedPiece, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<PieceCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(SoundOutput, StopAllSoundSilencesEveryPlayer) {
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "a.wav", 441.0, 11000), true));
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "a.mid", {60}, 960), true));
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 882.0, 44100);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, -1);
    const std::size_t playing = Window();
    platform::StopAllSound();
    // Nothing sounds any more: no player is left sounding, and what the device writes after the stop (it
    // stays open a few seconds) is silence.
    const platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_FALSE(activity.mp3Sounding);
    EXPECT_FALSE(activity.midiSounding);
    EXPECT_EQ(activity.wavsSounding, 0);
    const std::size_t stopped = Window();
    const Output out = capture_.Finish();

    EXPECT_GT(out.Tone(playing, playing + kWindow, 441.0), kPresent);
    EXPECT_GT(out.Tone(playing, playing + kWindow, KeyFrequency(60)), kPresent);
    EXPECT_GT(out.Tone(playing, playing + kWindow, 882.0), kPresent);
    EXPECT_EQ(out.Peak(stopped, out.frames()), 0);
}

TEST_F(SoundOutput, NewMidiReplacesTheMidiThatPlays) {
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "low.mid", {60}, 960), true));
    const std::size_t first = Window();
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "high.mid", {67}, 960), true));
    const std::size_t second = Window();
    const Output out = capture_.Finish();

    EXPECT_GT(out.Tone(first, first + kWindow, KeyFrequency(60)), kPresent);
    EXPECT_GT(out.Tone(second, second + kWindow, KeyFrequency(67)), kPresent);
    EXPECT_LT(out.Tone(second, second + kWindow, KeyFrequency(60)), kAbsent);
}

TEST_F(SoundOutput, TwoWavsSoundTogether) {
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "a.wav", 441.0, 11000, 0.3), true));
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "b.wav", 661.5, 11000, 0.3), true));
    const std::size_t both = Window();
    const Output out = capture_.Finish();

    EXPECT_GT(out.Tone(both, both + kWindow, 441.0), kPresent);
    EXPECT_GT(out.Tone(both, both + kWindow, 661.5), kPresent);
}

TEST_F(SoundOutput, PlayMp3ReplacesThePreviousMp3) {
    const std::string low = WriteSineMp3(folder_, "low.mp3", 441.0, 44100);
    const std::string high = WriteSineMp3(folder_, "high.mp3", 882.0, 44100);
    ASSERT_FALSE(low.empty());
    ASSERT_FALSE(high.empty());
    platform::PlayMp3(low, -1);
    const std::size_t first = Window();
    platform::PlayMp3(high, -1);
    const std::size_t second = Window();
    const Output out = capture_.Finish();

    EXPECT_GT(out.Tone(first, first + kWindow, 441.0), kPresent);
    EXPECT_GT(out.Tone(second, second + kWindow, 882.0), kPresent);
    EXPECT_LT(out.Tone(second, second + kWindow, 441.0), kAbsent);
}

// The MP3 and the MIDI are separate players: both sound at once, and pausing the MP3 leaves the MIDI playing.
TEST_F(SoundOutput, PausedMp3FallsSilentWhileMidiGoesOn) {
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 1250.0, 44100);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, -1);
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "a.mid", {57}, 960), true));
    const std::size_t both = Window();
    platform::PauseMp3();
    const std::size_t paused = Window();
    const Output out = capture_.Finish();

    EXPECT_GT(out.Tone(both, both + kWindow, 1250.0), kPresent);
    EXPECT_GT(out.Tone(both, both + kWindow, KeyFrequency(57)), kPresent);
    EXPECT_LT(out.Tone(paused, paused + kWindow, 1250.0), kAbsent);
    EXPECT_GT(out.Tone(paused, paused + kWindow, KeyFrequency(57)), kPresent);
}

// Played once, a piece ends by itself and leaves silence.
TEST_F(SoundOutput, PieceWithoutLoopEndsInSilence) {
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "a.wav", 441.0, 4410), false));
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 882.0, 4410);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, 2);
    capture_.Advance(kRate);
    const std::size_t after = Window();
    const Output out = capture_.Finish();

    EXPECT_GT(out.Peak(0, after), 4000);
    EXPECT_EQ(out.Peak(after, after + kWindow), 0);
}
