// Which files each player takes, how the players replace one another, and what bad input and a missing
// device do. Sound runs on SDL's dummy driver here: it mixes, but nothing is heard or written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/sound/sound.h"
#include "support/sound_fixtures.h"

using namespace sound_test;

namespace {

class SoundRules : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::GetSoundActivity().deviceOpen); }
    void TearDown() override { platform::StopAllSound(); }

    // Waits (at most ten seconds) until `done` holds.
    static bool Eventually(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    TempFolder folder_;
};

enum class Plays { kNothing, kWav, kMidi };

struct ContentCase {
    const char* name;
    // Makes the file in the folder and gives the path handed to PlayMusic.
    std::function<std::string(const TempFolder&)> make;
    Plays plays;
};

// Names the case in test listings instead of printing its bytes.
void PrintTo(const ContentCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Wav(const TempFolder& f, const std::string& name) {
    return WriteSineWav(f, name, 441.0, 4410);
}

const ContentCase kContents[] = {
    {"wav", [](const TempFolder& f) { return Wav(f, "a.wav"); }, Plays::kWav},
    {"midi",
     [](const TempFolder& f) {
         return WriteMidi(f, "a.mid", {60, 64}, 480);
     },
     Plays::kMidi},
    // The kind comes from the bytes, never from the name.
    {"wav_named_mp3", [](const TempFolder& f) { return Wav(f, "a.mp3"); }, Plays::kWav},
    {"midi_named_wav",
     [](const TempFolder& f) { return f.write("a.wav", platform::ByteSet(MakeMidi({60}, 480))); },
     Plays::kMidi},
    {"mp3", [](const TempFolder& f) { return WriteSineMp3(f, "a.mp3", 441.0, 4410); }, Plays::kNothing},
    {"mp3_named_in_capitals", [](const TempFolder& f) { return WriteSineMp3(f, "a.MP3", 441.0, 4410); },
     Plays::kNothing},
    {"mp3_named_wav", [](const TempFolder& f) { return WriteSineMp3(f, "a.wav", 441.0, 4410); },
     Plays::kNothing},
    {"empty_path", [](const TempFolder&) { return std::string(); }, Plays::kNothing},
    {"missing_file", [](const TempFolder& f) { return f.file("none.wav"); }, Plays::kNothing},
    {"folder", [](const TempFolder& f) { return f.path(); }, Plays::kNothing},
    {"empty_file", [](const TempFolder& f) { return f.write("e.wav", std::string()); }, Plays::kNothing},
    {"text", [](const TempFolder& f) { return f.write("t.mid", std::string("just some words\n")); },
     Plays::kNothing},
    {"riff_but_not_wave",
     [](const TempFolder& f) { return f.write("r.wav", std::string("RIFF\4\0\0\0RMIDxxxx")); },
     Plays::kNothing},
    {"wave_without_fmt",
     [](const TempFolder& f) { return f.write("n.wav", std::string("RIFF\4\0\0\0WAVE")); }, Plays::kNothing},
};

class PlayMusicContent : public SoundRules, public ::testing::WithParamInterface<ContentCase> {};

}  // namespace

TEST_P(PlayMusicContent, PlaysOnlyWavAndMidiBytes) {
    const ContentCase& content = GetParam();
    const std::string path = content.make(folder_);
    if (content.name != std::string("empty_path")) {
        ASSERT_FALSE(path.empty()) << "fixture not made";
    }
    EXPECT_EQ(platform::PlayMusic(path, true), content.plays != Plays::kNothing);
    const platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_EQ(activity.wavsSounding, content.plays == Plays::kWav ? 1 : 0);
    EXPECT_EQ(activity.midiSounding, content.plays == Plays::kMidi);
    EXPECT_FALSE(activity.mp3Player);
}

INSTANTIATE_TEST_SUITE_P(Files, PlayMusicContent, ::testing::ValuesIn(kContents),
                         [](const ::testing::TestParamInfo<ContentCase>& param) { return param.param.name; });

// Loading a second album while playing: the WAV gets a second copy beside the first, the MIDI starts over
// (still one MIDI), the MP3 starts over (still one MP3).
TEST_F(SoundRules, SecondStartAddsAWavButReplacesMidiAndMp3) {
    const std::string wav = Wav(folder_, "a.wav");
    const std::string midi = WriteMidi(folder_, "a.mid", {60}, 480);
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 44100);
    ASSERT_FALSE(mp3.empty());
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(platform::PlayMusic(wav, true));
        ASSERT_TRUE(platform::PlayMusic(midi, true));
        platform::PlayMp3(mp3, -1);
        const platform::SoundActivity activity = platform::GetSoundActivity();
        EXPECT_EQ(activity.wavsSounding, round);
        EXPECT_TRUE(activity.midiSounding);
        EXPECT_TRUE(activity.mp3Sounding);
    }
}

TEST_F(SoundRules, StopAllSoundStopsEveryPlayer) {
    ASSERT_TRUE(platform::PlayMusic(Wav(folder_, "a.wav"), true));
    ASSERT_TRUE(platform::PlayMusic(Wav(folder_, "b.wav"), false));
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "a.mid", {60}, 480), true));
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 44100);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, -1);
    platform::StopAllSound();
    const platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_EQ(activity.wavsSounding, 0);
    EXPECT_FALSE(activity.midiSounding);
    EXPECT_FALSE(activity.mp3Player);
}

// The audition's WAV/MIDI branch pauses the MP3 and plays the piece; a paused MP3 stays paused until it is
// removed, and the next PlayMp3 starts a fresh player.
TEST_F(SoundRules, PausedMp3StaysPausedUntilReplaced) {
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 44100);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, -1);
    platform::PauseMp3();
    ASSERT_TRUE(platform::PlayMusic(Wav(folder_, "a.wav"), false));
    platform::StopAllSound();
    platform::PlayMp3(mp3, -1);
    platform::PauseMp3();
    platform::PauseMp3();
    platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_TRUE(activity.mp3Player);
    EXPECT_TRUE(activity.mp3Paused);
    EXPECT_FALSE(activity.mp3Sounding);
    platform::PlayMp3(mp3, 1);
    activity = platform::GetSoundActivity();
    EXPECT_FALSE(activity.mp3Paused);
    EXPECT_TRUE(activity.mp3Sounding);
}

TEST_F(SoundRules, PlayMp3RemovesThePlayerEvenWhenNothingNewPlays) {
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 44100);
    ASSERT_FALSE(mp3.empty());
    const std::string others[] = {"", folder_.file("missing.mp3"), Wav(folder_, "a.wav"),
                                  folder_.write("junk.mp3", std::string(5000, '\x55'))};
    for (const std::string& other : others) {
        platform::PlayMp3(mp3, -1);
        ASSERT_TRUE(platform::GetSoundActivity().mp3Sounding);
        platform::PlayMp3(other, -1);
        EXPECT_FALSE(platform::GetSoundActivity().mp3Sounding) << other;
    }
    platform::PlayMp3(mp3, 0);
    EXPECT_FALSE(platform::GetSoundActivity().mp3Player) << "a count of 0 plays nothing";
}

// (The MIDI sequencer lets the notes ring for two seconds after the last event before it reports its end.)
TEST_F(SoundRules, PiecesPlayedOnceEndByThemselves) {
    ASSERT_TRUE(platform::PlayMusic(WriteSineWav(folder_, "a.wav", 441.0, 2205), false));
    ASSERT_TRUE(platform::PlayMusic(WriteMidi(folder_, "a.mid", {60}, 48), false));
    const std::string mp3 = WriteSineMp3(folder_, "a.mp3", 441.0, 2205);
    ASSERT_FALSE(mp3.empty());
    platform::PlayMp3(mp3, 2);
    EXPECT_TRUE(Eventually([] {
        const platform::SoundActivity activity = platform::GetSoundActivity();
        return activity.wavsSounding == 0 && !activity.midiSounding && !activity.mp3Sounding;
    }));
    const platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_EQ(activity.wavsSounding, 0);
    EXPECT_FALSE(activity.midiSounding);
    EXPECT_FALSE(activity.mp3Sounding);
}

// Files that would need unbounded memory are refused before anything is read into memory.
TEST_F(SoundRules, OversizedPiecesAreRefused) {
    // A MIDI file far larger than any real one (sparse on disk).
    const std::string bigMidi = folder_.write("big.mid", platform::ByteSet(MakeMidi({60}, 480)));
    std::filesystem::resize_file(bigMidi, 64ull * 1024 * 1024);
    EXPECT_FALSE(platform::PlayMusic(bigMidi, true));
    // A WAV whose header claims 8-bit mono at 100 Hz: 40 MB of it would convert to tens of gigabytes.
    std::string header = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x64\0\0\0\x64\0\0\0\x01\0\x08\0data";
    header += std::string("\0\0\x80\x02", 4);
    const std::string bigWav = folder_.write("big.wav", header);
    std::filesystem::resize_file(bigWav, 40ull * 1024 * 1024);
    EXPECT_FALSE(platform::PlayMusic(bigWav, true));
    EXPECT_EQ(platform::GetSoundActivity().wavsSounding, 0);
}

// Broken files of every kind: no crash, no hang, and the calls stay usable afterwards.
TEST_F(SoundRules, BrokenFilesNeverCrash) {
    Wav(folder_, "good.wav");
    WriteMidi(folder_, "good.mid", {60, 62}, 480);
    const std::string wav(folder_.read("good.wav").chars());
    const std::string midi(folder_.read("good.mid").chars());
    const std::string mp3Path = WriteSineMp3(folder_, "good.mp3", 441.0, 11025);
    ASSERT_FALSE(mp3Path.empty());
    const std::string mp3(folder_.read("good.mp3").chars());
    std::vector<std::string> broken;
    for (const std::string* good : {&wav, &midi, &mp3}) {
        for (std::size_t cut : {4u, 11u, 20u, 40u, 45u, 100u, 1000u}) broken.push_back(good->substr(0, cut));
        std::string flipped = *good;
        for (std::size_t i = 12; i < flipped.size(); i += 7)
            flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
        broken.push_back(flipped);
    }
    // Headers that lie about their sizes and layouts.
    broken.push_back(std::string("RIFF\xff\xff\xff\xffWAVEfmt \xff\xff\xff\xff", 20));
    broken.push_back(std::string(
        "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0data\xff\xff\xff\x7f", 44));
    broken.push_back(std::string("MThd\0\0\0\x06\0\x01\xff\xff\0\x60MTrk\x7f\xff\xff\xff\0\x90\x3c", 25));
    broken.push_back(std::string("MThd\xff\xff\xff\xff", 8));
    std::string noise(20000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u + 13u) >> 3);
    broken.push_back(noise);
    broken.push_back("\xff\xfb" + noise);

    for (std::size_t i = 0; i < broken.size(); ++i) {
        const std::string path = folder_.write("broken" + std::to_string(i) + ".mp3", broken[i]);
        platform::PlayMusic(path, true);
        platform::PlayMusic(path, false);
        platform::PlayMp3(path, -1);
        platform::PlayMp3(path, 3);
        platform::PauseMp3();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the mixer chew on what did start
    platform::StopAllSound();
    EXPECT_TRUE(platform::PlayMusic(folder_.file("good.wav"), false));
    EXPECT_TRUE(platform::PlayMusic(folder_.file("good.mid"), false));
}

// Without an audio device nothing plays: every call returns at once and does nothing, and sound comes back
// when a device can be had again. Turning sound on does not look for the device yet.
TEST(SoundWithoutDevice, EveryCallIsHarmless) {
    TempFolder folder;
    const std::string wav = Wav(folder, "a.wav");
    const std::string midi = WriteMidi(folder, "a.mid", {60}, 480);
    const std::string mp3 = WriteSineMp3(folder, "a.mp3", 441.0, 4410);
    platform::ShutdownSound();
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    EXPECT_TRUE(platform::InitSound());
    EXPECT_FALSE(platform::PlayMusic(wav, true));
    EXPECT_FALSE(platform::PlayMusic(midi, true));
    platform::PlayMp3(mp3, -1);
    platform::PauseMp3();
    platform::StopAllSound();
    const platform::SoundActivity activity = platform::GetSoundActivity();
    EXPECT_FALSE(activity.deviceRunning);
    EXPECT_FALSE(activity.mp3Player);
    EXPECT_FALSE(activity.midiSounding);
    EXPECT_EQ(activity.wavsSounding, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(platform::PlayMusic(wav, false));
    platform::StopAllSound();
}
