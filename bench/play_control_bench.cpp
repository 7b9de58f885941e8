// A pause and a resume with background music, as the player's handlers do them on the GUI thread: the space
// key's two halves, OnMenuPause and OnMenuResume, one after the other, on SDL's dummy audio driver. The
// music is a looping WAV, an endless MP3 (lame) or a looping MIDI piece. Target: at most 2 ms a round trip,
// so that a burst of clicks and space presses queued during effects is worked off at once.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "album/settings_keys.h"
#include "app/program_state.h"
#include "app/window_wiring.h"
#include "bench_support.h"
#include "platform/files.h"
#include "platform/sound/sound.h"
#include "player/play_control.h"
#include "player/player_state.h"
#include "player/player_window.h"

namespace {

void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool WriteFile(const QString& path, const std::vector<char>& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// Two seconds of a 441 Hz sine, 16-bit mono at 44.1 kHz.
bool WriteSineWav(const QString& path) {
    constexpr int kRate = 44100;
    constexpr int kFrames = 2 * kRate;
    std::vector<char> bytes;
    const auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    text("RIFF");
    PutLittleEndian(bytes, 36 + kFrames * 2, 4);
    text("WAVE");
    text("fmt ");
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 1, 2);  // mono
    PutLittleEndian(bytes, kRate, 4);
    PutLittleEndian(bytes, kRate * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    text("data");
    PutLittleEndian(bytes, kFrames * 2, 4);
    for (int i = 0; i < kFrames; ++i) {
        const auto sample = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 441.0 * i / kRate));
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return WriteFile(path, bytes);
}

// One middle C a beat long on an ocarina: format 0, 480 ticks a beat.
bool WriteMidi(const QString& path) {
    const std::vector<unsigned char> track = {0x00, 0xC0, 0x4F, 0x00, 0x90, 0x3C, 0x64, 0x83,
                                              0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<char> bytes = {'M',  'T',
                               'h',  'd',
                               0,    0,
                               0,    6,
                               0,    0,
                               0,    1,
                               0x01, static_cast<char>(0xE0),
                               'M',  'T',
                               'r',  'k',
                               0,    0,
                               0,    static_cast<char>(track.size())};
    bytes.insert(bytes.end(), track.begin(), track.end());
    return WriteFile(path, bytes);
}

// The player loaded once, its program's folder a temporary one whose Config.ini names the music.
class PlayerForBench {
  public:
    PlayerForBench() {
        platform::SetRunDirectory(folder_.path().toStdString());
        InitProgramState();
        ConnectWindows();
        LoadPlayerWindow();
    }

    // Writes the music of the kind (0 WAV, 1 MP3, 2 MIDI) and stores it as the background music; false
    // when it cannot be made.
    bool UseMusic(int kind) {
        const QString wav = folder_.filePath("music.wav");
        if (!WriteSineWav(wav)) return false;
        QString music = wav;
        if (kind == 1) {
            music = folder_.filePath("music.mp3");
            QProcess lame;
            lame.start("lame", {"--quiet", "-b", "192", wav, music});
            if (!lame.waitForFinished(30000) || lame.exitCode() != 0) return false;
        } else if (kind == 2) {
            music = folder_.filePath("music.mid");
            if (!WriteMidi(music)) return false;
        }
        WriteSetting(kKeyMusicFile, music.toStdString());
        return true;
    }

  private:
    QTemporaryDir folder_;
};

void PauseAndResumeWithMusic(benchmark::State& state) {
    static PlayerForBench player;
    if (!player.UseMusic(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the music could not be made");
        return;
    }
    OnMenuResume();
    if (!platform::GetSoundActivity().deviceRunning) {
        state.SkipWithError("the music does not sound (no audio device?)");
        return;
    }
    for (auto _ : state) {
        OnMenuPause();
        OnMenuResume();
    }
    OnMenuPause();
    state.counters["target_ms"] = 2;
}
BENCHMARK(PauseAndResumeWithMusic)
    ->ArgNames({"music"})  // 0 WAV, 1 MP3, 2 MIDI
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()  // the GUI thread may wait for the audio thread: the time that passes is what counts
    ->MinTime(1.0);

}  // namespace

ALBUM_BENCHMARK_MAIN();
